/*
 * Maps the meter's histories to pixel positions, one list per curve. BuildCurvePoints gives each
 * sample its x from the frame tick and its y from a rate or a percentage. SetEnds has to come
 * after that loop, because it copies the newest sample's level into the closing points.
 */
#include "render/curve_points.h"

#include <cmath>

#include "model/meter_core.h"
#include "render/pixel_math.h"

namespace {

constexpr float kSampleSpacing = 5.0f;
constexpr float kTickShift = 0.41666666f;  // 5/12 of a pixel per frame tick

// Sets the points that close a list: 0 on the baseline at the left, 257 and 258 level with the
// newest sample, 259 back on the baseline.
void SetEnds(CurvePoints& points, int32_t baseline) {
  const auto base = static_cast<float>(baseline);
  points[0] = {0.0f, base};
  const PointF newest = points[kHistoryLength];
  points[257] = {newest.x + kSampleSpacing, newest.y};
  points[258] = {points[257].x + kSampleSpacing, newest.y};
  points[259] = {points[258].x + kSampleSpacing, base};
}

}  // namespace

// At tick 0 sample 0 lies at x -2 and sample 255 at 1273. Twelve ticks shift by 5 pixels, one
// sample spacing, so sample i then lies where i - 1 was.
float SampleX(int32_t frameTick, int32_t i) {
  const float shift = static_cast<float>(frameTick) * kTickShift + 2.0f;
  return static_cast<float>(5 * i) - shift;
}

float RateY(int32_t baseline, int64_t value, double scale) {
  // Done in 64 bits: a saturated height below a baseline still subtracts without overflow.
  const int64_t height = SaturatingTrunc(static_cast<double>(value) * scale);
  return static_cast<float>(static_cast<int64_t>(baseline) - height);
}

// Zero lands on baseline and 100 on top: with top 40 and baseline 90, 50 percent gives 65. Nothing
// is clamped here, so a percentage above 100 would pass top.
float PercentY(int32_t top, int32_t baseline, int32_t percent) {
  const double perPercent = static_cast<double>(baseline - top) / 100.0;
  return static_cast<float>(baseline - percent * perPercent);
}

void BuildCurvePoints(const MeterCore& meter, const StripLayout& layout, StripCurves& curves) {
  const bool netFinite = std::isfinite(meter.m_netScale);
  const bool diskFinite = std::isfinite(meter.m_diskScale);
  for (int32_t i = 0; i < kHistoryLength; ++i) {
    const float x = SampleX(meter.m_frameTick, i);
    const size_t k = static_cast<size_t>(i) + 1;
    if (netFinite) {
      const RatePair net = meter.m_netHistory[i];
      curves.download[k] = {x, RateY(layout.netBase, net.first, meter.m_netScale)};
      curves.upload[k] = {x, RateY(layout.netBase, net.second, meter.m_netScale)};
    }
    // One band's baseline is the next one's top: 100 percent processor touches netBase, 100
    // percent memory touches cpuBase.
    curves.processor[k] = {x, PercentY(layout.netBase, layout.cpuBase, meter.m_cpuHistory[i])};
    curves.memory[k] = {x, PercentY(layout.cpuBase, layout.memBase, meter.m_memHistory[i])};
    if (diskFinite) {
      const DiskRatePair disk = meter.m_diskHistory[i];
      curves.diskRead[k] = {x, RateY(layout.diskBase, disk.first, meter.m_diskScale)};
      curves.diskWrite[k] = {x, RateY(layout.diskBase, disk.second, meter.m_diskScale)};
    }
  }
  // Skipped along with the samples, since the newest slot was not written in this call.
  if (netFinite) {
    SetEnds(curves.download, layout.netBase);
    SetEnds(curves.upload, layout.netBase);
  }
  SetEnds(curves.processor, layout.cpuBase);
  SetEnds(curves.memory, layout.memBase);
  if (diskFinite) {
    SetEnds(curves.diskRead, layout.diskBase);
    SetEnds(curves.diskWrite, layout.diskBase);
  }
}
