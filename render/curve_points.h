#pragma once
// The point lists of the six curves: 260 single-precision points each, in bitmap pixels. Point 0
// and point 259 lie on the curve's baseline, points 1 to 256 are the samples from oldest to
// newest, and points 257 and 258 carry the newest level past the right border.

#include <array>
#include <cstdint>

#include "render/draw_list.h"
#include "render/strip_layout.h"

class MeterCore;

constexpr int32_t kCurvePoints = 260;
using CurvePoints = std::array<PointF, kCurvePoints>;

struct StripCurves {
  CurvePoints download;
  CurvePoints upload;
  CurvePoints processor;
  CurvePoints memory;
  CurvePoints diskRead;
  CurvePoints diskWrite;
};

// x of sample i (0 oldest, 255 newest): 5 pixels apart, sliding left 5/12 pixel per frame tick.
float SampleX(int32_t frameTick, int32_t i);

// y of a network or disk sample: the scaled value truncated to whole pixels above the baseline.
float RateY(int32_t baseline, int64_t value, double scale);

// y of a processor or memory percentage in the band [top, baseline], not truncated.
float PercentY(int32_t top, int32_t baseline, int32_t percent);

// Fills the six lists from the histories. The lists of a band whose scale is not finite are left
// as they were: that band draws no curves.
void BuildCurvePoints(const MeterCore& meter, const StripLayout& layout, StripCurves& curves);
