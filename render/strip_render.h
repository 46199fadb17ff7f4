#pragma once
// One frame from request to pixels: the guard against nested or premature frames, composition,
// then painting on a surface over the frame bitmap.

class FrameClock;
class MeterCore;
class TextMeasurer;
struct StripFrame;

// The drawing surface of one frame. The window's painter draws with GDI and GDI+; tests use fakes.
class StripPainter {
 public:
  virtual ~StripPainter() = default;
  // Opens the surface over the frame bitmap.
  virtual void BeginFrame() = 0;
  // Measures text on the open surface.
  virtual TextMeasurer& Measurer() = 0;
  // Executes the frame's operations in order.
  virtual void Paint(const StripFrame& frame) = 0;
  // Restores the surface's selections and releases what the frame created.
  virtual void EndFrame() = 0;
};

// Draws one frame of meter. A frame requested while another is being drawn, or before the frame
// bitmap exists, draws nothing and returns false.
bool RenderStripFrame(MeterCore& meter, bool bitmapExists, StripFrame& frame, StripPainter& painter,
                      FrameClock& clock);
