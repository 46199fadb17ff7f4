#include "probes/memory_figures.h"

#include <cmath>
#include <cwchar>
#include <iterator>

namespace {

int32_t TruncateSaturated(float value) {
  // 2^31 is exact in float; every float below it truncates into the int32_t range.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);  // truncation toward zero
}

}  // namespace

std::optional<MemoryFigures> ComputeMemoryFigures(const MemoryCounts& counts) {
  const float unitBytes = static_cast<float>(counts.unitBytes);
  const float commitLimit = static_cast<float>(counts.commitLimit);
  const float physicalTotal = static_cast<float>(counts.physicalTotal);
  const float physicalAvailable = static_cast<float>(counts.physicalAvailable);

  const float total = physicalTotal * unitBytes;
  const float available = physicalAvailable * unitBytes;
  const float commit = commitLimit * unitBytes;
  // The load multiplies before it divides; an available amount near the top of single precision
  // would make that product infinite and the load -infinity, even with nothing in use.
  const float availableTimes100 = available * 100.0f;
  if (!(total > 0.0f) || !std::isfinite(total) || !std::isfinite(available) ||
      !std::isfinite(commit) || !std::isfinite(availableTimes100)) {
    return std::nullopt;
  }
  float used = total - available;
  if (used < 0.0f) used = 0.0f;
  const float percent = 100.0f - availableTimes100 / total;

  constexpr float kGb = 1073741824.0f;  // 2^30
  const float usedGb = used / kGb;
  const float totalGb = total / kGb;
  const float commitGb = commit / kGb;
  wchar_t buffer[160];
  const int n = std::swprintf(buffer, std::size(buffer), L"%.1fGb / %.1fGb (%.1fGb virtual)",
                              static_cast<double>(usedGb), static_cast<double>(totalGb),
                              static_cast<double>(commitGb));
  if (n <= 0) return std::nullopt;
  return MemoryFigures{TruncateSaturated(percent), std::wstring(buffer, static_cast<size_t>(n))};
}
