#pragma once
// The memory probe's arithmetic and text, in single precision, in a fixed order.

#include <cstdint>
#include <optional>
#include <string>

// The system's memory amounts that the probe uses, as counts of units of unitBytes bytes: byte
// counts (unit 1) as the system gives them, or page counts and the page size. Each amount is the
// count times the unit, multiplied in single precision; with a unit that is a power of two both
// forms of one amount give the same figures to the last bit.
struct MemoryCounts {
  uint64_t physicalTotal = 0;      // the physical memory Windows can use
  uint64_t physicalAvailable = 0;  // of it, what can be reused at once
  uint64_t commitLimit = 0;        // the memory that can be committed
  uint64_t unitBytes = 0;
};

struct MemoryFigures {
  int32_t percent = 0;  // memory load, truncated toward zero
  std::wstring text;    // "%.1fGb / %.1fGb (%.1fGb virtual)": used, total, commit limit
};

// The percentage and the text, or nullopt when the counts cannot give them (a total of 0, which
// would divide by zero, or a product beyond single precision). A percentage beyond the int32_t
// range (only from nonsense counts) saturates.
std::optional<MemoryFigures> ComputeMemoryFigures(const MemoryCounts& counts);
