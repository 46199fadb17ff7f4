#include "probes/memory_win.h"

#include <windows.h>

std::optional<MemoryCounts> ReadMemoryCounts() {
  // The same three amounts as the system's performance information, without its count of every
  // process, thread and handle of the system, which walks them all on each call. The commit limit
  // is the process's own where that is lower (a job's limit).
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
  return MemoryCounts{status.ullTotalPhys, status.ullAvailPhys, status.ullTotalPageFile, 1};
}

std::optional<MemoryFigures> ReadMemoryFigures() {
  const std::optional<MemoryCounts> counts = ReadMemoryCounts();
  if (!counts) return std::nullopt;
  return ComputeMemoryFigures(*counts);
}
