#pragma once
// The memory probe's arithmetic and text, in single precision, in a fixed order.

#include <cstdint>
#include <optional>
#include <string>

// The fields of PERFORMANCE_INFORMATION that the probe uses (counts in pages, page size in bytes).
struct PerformanceFigures {
  uint64_t physicalTotal = 0;
  uint64_t physicalAvailable = 0;
  uint64_t commitLimit = 0;
  uint64_t pageSize = 0;
};

struct MemoryFigures {
  int32_t percent = 0;  // memory load, truncated toward zero
  std::wstring text;    // "%.1fGb / %.1fGb (%.1fGb virtual)": used, total, commit limit
};

// The percentage and the text, or nullopt when the figures cannot give them (a total of 0,
// which would divide by zero, or a product beyond single precision). A percentage beyond the
// int32_t range (only from nonsense figures) saturates.
std::optional<MemoryFigures> ComputeMemoryFigures(const PerformanceFigures& figures);
