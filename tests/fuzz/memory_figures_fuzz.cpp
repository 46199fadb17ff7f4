// The memory probe's figures from any memory counts: counts and a unit of any 64-bit value, and
// counts as a real machine has them, in bytes or in pages. Whenever the amounts are finite in
// single precision and the total positive, the probe must give a result; the load must never exceed
// 100 percent and must not be negative while the available memory fits the total; the text must
// hold exactly the three amounts in its format, each the computed amount rounded to one decimal,
// used never negative.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>

#include "probes/memory_figures.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

MemoryCounts Figures(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) {
    return {in.ConsumeIntegral<uint64_t>(), in.ConsumeIntegral<uint64_t>(),
            in.ConsumeIntegral<uint64_t>(), in.ConsumeIntegral<uint64_t>()};
  }
  // A machine's counts: bytes, or pages of 4 to 64 KiB, up to 2^40 of them.
  constexpr uint64_t kUnits[] = {1, 4096, 8192, 16384, 65536};
  MemoryCounts f;
  f.unitBytes = kUnits[in.ConsumeIntegralInRange<size_t>(0, 4)];
  f.physicalTotal = in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 40);
  f.physicalAvailable = in.ConsumeBool()
                            ? in.ConsumeIntegralInRange<uint64_t>(0, f.physicalTotal)
                            : in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 41);
  f.commitLimit = in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 41);
  return f;
}

// A printed amount is the computed one rounded to one decimal.
bool PrintedAs(double printed, float amount) {
  const double exact = static_cast<double>(amount);
  return std::fabs(printed - exact) <= 0.05 + 1e-12 * std::fabs(exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const MemoryCounts f = Figures(in);
  const std::optional<MemoryFigures> result = ComputeMemoryFigures(f);

  const float unit = static_cast<float>(f.unitBytes);
  const float total = static_cast<float>(f.physicalTotal) * unit;
  const float available = static_cast<float>(f.physicalAvailable) * unit;
  const float commit = static_cast<float>(f.commitLimit) * unit;
  const bool usable = total > 0.0f && std::isfinite(total) && std::isfinite(available) &&
                      std::isfinite(commit) && std::isfinite(available * 100.0f);
  FUZZ_CHECK(result.has_value() == usable,
             usable ? "no result from usable figures"
                    : "a result from a total of 0 or figures beyond floats");
  if (!result) return 0;

  FUZZ_CHECK(result->percent <= 100, "load above 100 percent");
  if (available <= total) FUZZ_CHECK(result->percent >= 0, "negative load");

  const std::wstring& text = result->text;
  FUZZ_CHECK(text.find(L'\0') == std::wstring::npos, "null inside the memory text");
  double used = 0;
  double shownTotal = 0;
  double shownCommit = 0;
  int consumed = 0;
  const int fields = std::swscanf(text.c_str(), L"%lfGb / %lfGb (%lfGb virtual)%n", &used,
                                  &shownTotal, &shownCommit, &consumed);
  FUZZ_CHECK(fields == 3 && static_cast<size_t>(consumed) == text.size(),
             "memory text not in its format");
  FUZZ_CHECK(text[0] != L'-', "used amount printed negative");
  constexpr float kGb = 1073741824.0f;
  FUZZ_CHECK(PrintedAs(used, std::max(total - available, 0.0f) / kGb), "used amount");
  FUZZ_CHECK(PrintedAs(shownTotal, total / kGb), "total amount");
  FUZZ_CHECK(PrintedAs(shownCommit, commit / kGb), "commit limit");
  return 0;
}
