/*
 * Runs one frame in a fixed order: the surface opens before composition, which measures text on
 * it, and closes after painting.
 */
#include "render/strip_render.h"

#include "model/meter_core.h"
#include "render/strip_compose.h"

namespace {

// Marks a frame as being drawn for the scope of the frame.
class RenderingFlag {
 public:
  explicit RenderingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
  ~RenderingFlag() { m_flag = false; }
  RenderingFlag(const RenderingFlag&) = delete;
  RenderingFlag& operator=(const RenderingFlag&) = delete;

 private:
  bool& m_flag;
};

}  // namespace

bool RenderStripFrame(MeterCore& meter, bool bitmapExists, StripFrame& frame, StripPainter& painter,
                      FrameClock& clock) {
  if (meter.m_rendering || !bitmapExists) return false;
  // Must follow the check above: a refused nested call would otherwise clear the outer frame's
  // flag on return.
  const RenderingFlag rendering(meter.m_rendering);
  painter.BeginFrame();
  ComposeStrip(meter, painter.Measurer(), clock, frame);
  painter.Paint(frame);
  painter.EndFrame();
  return true;
}
