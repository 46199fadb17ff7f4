/*
 * Turns the table of byte rates into line and label operations, and splits bands into quarters.
 * Lines and labels take y from the same GridY, so each label meets its line. The limit is tested
 * on the 64-bit y, before clamping.
 */
#include "render/scale_lines.h"

#include "render/pixel_math.h"
#include "render/strip_layout.h"

namespace {

// y of a grid row, in 64 bits so that a saturated offset still subtracts exactly.
int64_t GridY(int32_t baseline, double scale, int32_t rate) {
  return static_cast<int64_t>(baseline) - SaturatingTrunc(scale * rate);
}

bool BelowLimit(int64_t y, std::optional<int32_t> limit) {
  return !limit || y > *limit;
}

}  // namespace

bool ScaleLabelShown(size_t row, int64_t scaleMax) {
  // The last row has no next rate to compare with. At scaleMax 50000, 1kb is hidden (50000 >=
  // 10240), 10kb to 1Mb show, and 10Mb does not.
  if (row + 1 == kGridRates.size()) return scaleMax >= kGridRates[row].rate;
  return scaleMax < kGridRates[row + 1].rate;
}

void AddScaleLines(DrawList& ops, const StripPalette& palette, int32_t baseline, double scale,
                   std::optional<int32_t> limit) {
  for (const GridRate& row : kGridRates) {
    const int64_t y = GridY(baseline, scale, row.rate);
    if (!BelowLimit(y, limit)) continue;
    ops.FillRect({0, SaturateInt32(y), kFrameWidth, row.thickness}, palette.grid);
  }
}

void AddScaleLabels(DrawList& ops, const StripPalette& palette, int32_t x, int32_t baseline,
                    double scale, int64_t scaleMax, std::optional<int32_t> limit) {
  for (size_t i = 0; i < kGridRates.size(); ++i) {
    if (!ScaleLabelShown(i, scaleMax)) continue;
    const int64_t y = GridY(baseline, scale, kGridRates[i].rate);
    if (!BelowLimit(y, limit)) continue;
    ops.Text(x, SaturateInt32(y), palette.scaleLabel, kGridRates[i].label);
  }
}

void AddQuarterLines(DrawList& ops, const StripPalette& palette, int32_t top, int32_t bottom) {
  // The last quarter takes the remainder: a height of 103 gives lines at 25, 50 and 75.
  const int32_t q = (bottom - top) / 4;
  for (int32_t k = 1; k <= 3; ++k) ops.FillRect({0, top + k * q, kFrameWidth, 1}, palette.grid);
}
