#include "probes/counters_win.h"

#include "framework/app.h"
#include "probes/counter_messages.h"
#include "probes/rate_limiter.h"

namespace {

class SystemHost final : public CounterHost {
 public:
  uint32_t TickCount() override { return ::GetTickCount(); }
  // The counter objects are built before the strip exists, so the box has no owner yet.
  void ShowMessage(const std::wstring& text) override { ShowMessageBox(text.c_str()); }
};

// A live query (no data source, user data 0).
PDH_STATUS OpenLiveQuery(PDH_HQUERY& query) {
  return ::PdhOpenQueryW(nullptr, 0, &query);
}

PDH_STATUS AddCounter(PDH_HQUERY query, const wchar_t* path, PDH_HCOUNTER& counter) {
  return ::PdhAddEnglishCounterW(query, path, 0, &counter);
}

// One formatted read as PDH_FMT_LONG into a record cleared beforehand, so that a failed read
// (or the first collection, which has no rate yet) yields 0. The status is not consulted.
int32_t ReadLong(PDH_HCOUNTER counter) {
  PDH_FMT_COUNTERVALUE value{};
  ::PdhGetFormattedCounterValue(counter, PDH_FMT_LONG, nullptr, &value);
  return static_cast<int32_t>(value.longValue);
}

// The same as PDH_FMT_LARGE, a 64-bit value.
int64_t ReadLarge(PDH_HCOUNTER counter) {
  PDH_FMT_COUNTERVALUE value{};
  ::PdhGetFormattedCounterValue(counter, PDH_FMT_LARGE, nullptr, &value);
  return value.largeValue;
}

}  // namespace

CounterHost& SystemCounterHost() {
  static SystemHost host;
  return host;
}

CPUUsage::CPUUsage(uint32_t minInterval, CounterHost& host)
    : CPUUsage(minInterval, host, kCpuCounterPath) {}

CPUUsage::CPUUsage(uint32_t minInterval, CounterHost& host, const wchar_t* counterPath)
    : m_minInterval(minInterval), m_lastRun(host.TickCount()), m_host(host) {
  const PDH_STATUS open = OpenLiveQuery(m_query);
  if (open != ERROR_SUCCESS) {
    m_query = nullptr;
    m_host.ShowMessage(CpuQueryMessage(static_cast<uint32_t>(open)));
    return;
  }
  const PDH_STATUS add = AddCounter(m_query, counterPath, m_counter);
  if (add != ERROR_SUCCESS) {
    m_counter = nullptr;
    m_host.ShowMessage(CpuCounterMessage(static_cast<uint32_t>(add)));
  }
}

CPUUsage::~CPUUsage() {
  if (m_query) ::PdhCloseQuery(m_query);
}

int32_t CPUUsage::GetUsage() {
  if (!BeginCollection(m_lastRun, m_minInterval, m_host.TickCount())) return m_lastValue;
  ::PdhCollectQueryData(m_query);
  m_lastValue = ReadLong(m_counter);
  return m_lastValue;
}

DiskUsage::DiskUsage(uint32_t minInterval, CounterHost& host)
    : DiskUsage(minInterval, host, kDiskReadCounterPath, kDiskWriteCounterPath) {}

DiskUsage::DiskUsage(uint32_t minInterval, CounterHost& host, const wchar_t* readPath,
                     const wchar_t* writePath)
    : m_minInterval(minInterval), m_lastRun(host.TickCount()), m_host(host) {
  const PDH_STATUS open = OpenLiveQuery(m_query);
  if (open != ERROR_SUCCESS) {
    m_query = nullptr;
    // One query only: its status fills both placeholders.
    m_host.ShowMessage(DiskQueryMessage(static_cast<uint32_t>(open), static_cast<uint32_t>(open)));
    return;
  }
  const PDH_STATUS read = AddCounter(m_query, readPath, m_readCounter);
  if (read != ERROR_SUCCESS) {
    m_readCounter = nullptr;
    m_host.ShowMessage(DiskReadCounterMessage(static_cast<uint32_t>(read)));
  }
  const PDH_STATUS write = AddCounter(m_query, writePath, m_writeCounter);
  if (write != ERROR_SUCCESS) {
    m_writeCounter = nullptr;
    m_host.ShowMessage(DiskWriteCounterMessage(static_cast<uint32_t>(write)));
  }
}

DiskUsage::~DiskUsage() {
  if (m_query) ::PdhCloseQuery(m_query);
}

void DiskUsage::GetUsage(int64_t& read, int64_t& write) {
  if (BeginCollection(m_lastRun, m_minInterval, m_host.TickCount())) {
    ::PdhCollectQueryData(m_query);  // one collection for both counters
    m_lastRead = ReadLarge(m_readCounter);
    m_lastWrite = ReadLarge(m_writeCounter);
  }
  read = m_lastRead;
  write = m_lastWrite;
}
