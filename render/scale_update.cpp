#include "render/scale_update.h"

#include <algorithm>
#include <cmath>

#include "model/meter_core.h"
#include "render/pixel_math.h"
#include "render/strip_layout.h"

namespace {

constexpr int32_t kSampleSpacing = 5;
// 1.1 as a single-precision constant widened to double.
constexpr double kHeadroom = static_cast<double>(1.1f);

template <class T>
T PairPeak(const std::array<SamplePair<T>, kHistoryLength>& history, int32_t first) {
  T peak = 0;
  for (int32_t i = first; i < kHistoryLength; ++i) {
    peak = std::max({peak, history[i].first, history[i].second});
  }
  return peak;
}

}  // namespace

int32_t FirstVisibleSample(int32_t width) {
  if (width > kFrameWidth) return 0;
  return kHistoryLength - width / kSampleSpacing;
}

int64_t ScaleMaximum(int64_t peak) {
  return SaturatingTrunc64(static_cast<double>(peak) * kHeadroom);
}

void MoveScale(ScaleTransition transition, double current, double target, bool immediate) {
  // A resize drops a running transition even when the target is where the scale stands now;
  // left running, it would carry the scale away to its old target and back.
  if (immediate && transition.Running()) {
    transition.Jump(target);
    return;
  }
  if (!ScaleDiffers(current, target)) return;
  if (immediate || !std::isfinite(current) || !std::isfinite(target)) {
    transition.Jump(target);
  } else {
    transition.Start(target);
  }
}

void UpdateScales(MeterCore& meter, bool immediate) {
  const int32_t first = FirstVisibleSample(meter.m_clientSize.cx);
  meter.m_netScaleMax = ScaleMaximum(PairPeak(meter.m_netHistory, first));
  meter.m_diskScaleMax = ScaleMaximum(PairPeak(meter.m_diskHistory, first));
  const double h = std::min(meter.m_clientSize.cy, kFrameHeight);
  const double netTarget = h * meter.m_netShare / meter.m_netScaleMax;
  const double diskTarget = h * meter.m_diskShare / meter.m_diskScaleMax;
  MoveScale(meter.NetTransition(), meter.m_netScale, netTarget, immediate);
  MoveScale(meter.DiskTransition(), meter.m_diskScale, diskTarget, immediate);
}
