#include "render/strip_compose.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/meter_core.h"
#include "render/pixel_math.h"
#include "render/scale_lines.h"
#include "render/strip_frame.h"
#include "render/text_panels.h"

namespace {

constexpr int32_t kBandWidth = kBandRight - kBorder;
constexpr int32_t kSeparatorWidth = kFrameWidth - kBorder;

void AddCurve(const FrameContext& f, const CurvePoints& points, Rgb colour) {
  f.ops.Curve(points, colour, f.palette.fillAlpha, f.palette.outline);
}

void AddBand(const FrameContext& f, int32_t top, int32_t bottom) {
  f.ops.FillRect({kBorder, top, kBandWidth, bottom - top}, f.palette.background);
}

void AddSeparator(const FrameContext& f, int32_t y) {
  f.ops.FillRect({kBorder, y, kSeparatorWidth, 1}, f.palette.separator);
}

// A band whose scale is not finite shows no curve, grid line or label: no coordinate can be
// derived from its scale.
void AddNetworkBand(const FrameContext& f, const StripCurves& curves) {
  const int32_t base = f.layout.netBase;
  const double scale = f.meter.m_netScale;
  const bool finite = std::isfinite(scale);
  AddBand(f, kBorder, base);
  if (finite) {
    AddScaleLines(f.ops, f.palette, base, scale, std::nullopt);
    AddCurve(f, curves.download, f.palette.download);
    AddCurve(f, curves.upload, f.palette.upload);
  }
  DrawRateLine(f, RateBand::Network);
  if (finite) {
    const int32_t x = f.layout.left + ScaledPx(4, f.meter.m_dpi);
    AddScaleLabels(f.ops, f.palette, x, base, scale, f.meter.m_netScaleMax, std::nullopt);
  }
}

void AddProcessorBand(const FrameContext& f, const StripCurves& curves) {
  AddBand(f, f.layout.netBase, f.layout.cpuBase);
  AddQuarterLines(f.ops, f.palette, f.layout.netBase, f.layout.cpuBase);
  AddCurve(f, curves.processor, f.palette.processor);
  const UptimeLine uptime = DrawUptimeLine(f);
  DrawRebootLine(f, uptime.y2, uptime.textHeight);
  AddSeparator(f, f.layout.netBase);
}

void AddMemoryBand(const FrameContext& f, const StripCurves& curves) {
  AddBand(f, f.layout.cpuBase, f.layout.memBase);
  AddQuarterLines(f.ops, f.palette, f.layout.cpuBase, f.layout.memBase);
  AddCurve(f, curves.memory, f.palette.memory);
  DrawMemoryText(f);
  AddSeparator(f, f.layout.cpuBase);
}

// Disk lines and labels stay below the memory band.
void AddDiskBand(const FrameContext& f, const StripCurves& curves) {
  const int32_t base = f.layout.diskBase;
  const int32_t limit = f.layout.memBase;
  const double scale = f.meter.m_diskScale;
  const bool finite = std::isfinite(scale);
  AddBand(f, f.layout.memBase, base);
  if (finite) {
    AddScaleLines(f.ops, f.palette, base, scale, limit);
    AddCurve(f, curves.diskRead, kDiskReadColour);
    AddCurve(f, curves.diskWrite, kDiskWriteColour);
  }
  DrawRateLine(f, RateBand::Disk);
  if (finite) {
    const int32_t x = f.layout.left + 4;
    AddScaleLabels(f.ops, f.palette, x, base, scale, f.meter.m_diskScaleMax, limit);
  }
  AddSeparator(f, f.layout.memBase);
}

// Drawn last, so that it covers curve ends, grid lines and the hover line along the edges. A
// client wider than the frame shows the frame from its column 0 on, so the left border goes
// there: left of the frame it would cover nothing, and columns 0 and 1, which no band fills,
// would keep whatever earlier frames left in them.
void AddBorder(const FrameContext& f) {
  const StripLayout& l = f.layout;
  const Rgb colour = f.palette.background;
  f.ops.FillRect({l.left, 0, l.width, kBorder}, colour);
  f.ops.FillRect({std::max(l.left, 0), kBorder, kBorder, l.height - 2 * kBorder}, colour);
  f.ops.FillRect({l.left, l.height - kBorder, l.width, kBorder}, colour);
  f.ops.FillRect({kBandRight, kBorder, kBorder, l.height - 2 * kBorder}, colour);
}

}  // namespace

void ComposeStrip(const MeterCore& meter, TextMeasurer& measurer, FrameClock& clock,
                  StripFrame& frame) {
  const StripPalette& palette = PaletteFor(meter.m_settings.m_light);
  frame.layout = ComputeStripLayout(meter);
  BuildCurvePoints(meter, frame.layout, frame.curves);
  frame.ops.Clear();
  const FrameContext f{meter, frame.layout, palette, measurer, clock, frame.ops};
  // The strip font stays selected for every text of the frame.
  f.ops.SelectFont(AtDpi(kStripFont, meter.m_dpi));
  AddNetworkBand(f, frame.curves);
  AddProcessorBand(f, frame.curves);
  AddMemoryBand(f, frame.curves);
  AddDiskBand(f, frame.curves);
  DrawHoverReadout(f);
  AddBorder(f);
}
