#pragma once
// One composed frame of the strip: its layout, the six point lists and the drawing operations that
// refer to them. Kept by the window and reused from frame to frame.

#include "render/curve_points.h"
#include "render/draw_list.h"
#include "render/strip_layout.h"
#include "render/strip_palette.h"

class FrameClock;
class MeterCore;
class TextMeasurer;

struct StripFrame {
  StripLayout layout;
  StripCurves curves;
  DrawList ops;
};

// What each step of composition reads and writes.
struct FrameContext {
  const MeterCore& meter;
  const StripLayout& layout;
  const StripPalette& palette;
  TextMeasurer& measurer;
  FrameClock& clock;
  DrawList& ops;
};
