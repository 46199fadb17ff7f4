#pragma once
// CPUUsage and DiskUsage: rate-limited samplers of the pdh performance counters.
// The tick count and the failure messages come through a CounterHost.

#include <windows.h>
#include <pdh.h>

#include <atomic>
#include <cstdint>

#include "probes/counter_host.h"

// English counter paths in their canonical spelling. Windows matches counter names without
// regard to case, but not every implementation does ("% processor time" finds nothing there).
inline constexpr wchar_t kCpuCounterPath[] = L"\\Processor(_Total)\\% Processor Time";
inline constexpr wchar_t kDiskReadCounterPath[] = L"\\PhysicalDisk(_Total)\\Disk Read Bytes/sec";
inline constexpr wchar_t kDiskWriteCounterPath[] = L"\\PhysicalDisk(_Total)\\Disk Write Bytes/sec";

// The host of the running program: GetTickCount and a modal message box with an OK button.
CounterHost& SystemCounterHost();

class CPUUsage {
 public:
  // Opens the query and adds the processor counter; reports failures through the host.
  CPUUsage(uint32_t minInterval, CounterHost& host);
  // The same with another counter path; for tests only (the program uses the published path).
  CPUUsage(uint32_t minInterval, CounterHost& host, const wchar_t* counterPath);
  ~CPUUsage();
  CPUUsage(const CPUUsage&) = delete;
  CPUUsage& operator=(const CPUUsage&) = delete;

  // A fresh percentage when more than minInterval ms passed since the last collection, else
  // the last one (0 before the first collection).
  int32_t GetUsage();

 private:
  PDH_HQUERY m_query = nullptr;
  PDH_HCOUNTER m_counter = nullptr;
  uint32_t m_minInterval;
  std::atomic<uint32_t> m_lastRun;
  int32_t m_lastValue = 0;
  CounterHost& m_host;
};

class DiskUsage {
 public:
  // Opens one query and adds the read and write counters; reports failures through the host.
  DiskUsage(uint32_t minInterval, CounterHost& host);
  // The same with other counter paths; for tests only.
  DiskUsage(uint32_t minInterval, CounterHost& host, const wchar_t* readPath,
            const wchar_t* writePath);
  ~DiskUsage();
  DiskUsage(const DiskUsage&) = delete;
  DiskUsage& operator=(const DiskUsage&) = delete;

  // Read and write bytes per second, both from one collection; fresh when more than
  // minInterval ms passed since the last collection, else the last ones. In 64 bits: fast disks
  // move more than 2 GiB/s.
  void GetUsage(int64_t& read, int64_t& write);

 private:
  PDH_HQUERY m_query = nullptr;
  PDH_HCOUNTER m_readCounter = nullptr;
  PDH_HCOUNTER m_writeCounter = nullptr;
  uint32_t m_minInterval;
  std::atomic<uint32_t> m_lastRun;
  int64_t m_lastRead = 0;
  int64_t m_lastWrite = 0;
  CounterHost& m_host;
};
