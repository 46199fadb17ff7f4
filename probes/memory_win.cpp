#include "probes/memory_win.h"

#include <windows.h>
#include <psapi.h>

std::optional<PerformanceFigures> ReadPerformanceFigures() {
  PERFORMANCE_INFORMATION info{};
  if (!::GetPerformanceInfo(&info, sizeof(info))) return std::nullopt;
  return PerformanceFigures{info.PhysicalTotal, info.PhysicalAvailable, info.CommitLimit,
                            info.PageSize};
}

std::optional<MemoryFigures> ReadMemoryFigures() {
  const std::optional<PerformanceFigures> figures = ReadPerformanceFigures();
  if (!figures) return std::nullopt;
  return ComputeMemoryFigures(*figures);
}
