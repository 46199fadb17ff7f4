#include "render/strip_layout.h"

#include <algorithm>

#include "model/meter_core.h"

StripLayout ComputeStripLayout(const MeterCore& meter) {
  StripLayout layout;
  layout.width = meter.m_clientSize.cx;
  layout.height = std::min(meter.m_clientSize.cy, kFrameHeight);
  layout.left = kFrameWidth - layout.width;
  const double h = layout.height;
  // Each product is truncated on its own, so the disk band takes what the truncations leave.
  layout.netBase = static_cast<int32_t>(h * meter.m_netShare);
  layout.cpuBase = layout.netBase + static_cast<int32_t>(h * meter.m_cpuShare);
  layout.memBase = layout.cpuBase + static_cast<int32_t>(h * meter.m_memShare);
  layout.diskBase = layout.height - kBorder;
  return layout;
}
