#pragma once
// The window's entry point for drawing the strip: one frame into the off-screen bitmap, and the
// copy of the visible strip to the window.

#include <windows.h>

#include <optional>

#include "render/frame_clock_win.h"
#include "render/strip_frame.h"
#include "render/strip_painter_win.h"

class MeterCore;

class StripRenderer {
 public:
  explicit StripRenderer(CurveBackend preferred = CurveBackend::Coverage)
      : m_preferred(preferred) {}

  // Composes and paints one frame of meter into backBitmap (1280 x 512, right-aligned). Does
  // nothing while a frame is being drawn or when there is no bitmap yet.
  void RenderStrip(MeterCore& meter, HBITMAP backBitmap);

  // Copies the visible strip of layout from backBitmap to target's (0, 0); a client wider than
  // the frame shows the frame right-aligned, with gap filling the columns left of it.
  void CopyToWindow(HDC target, const StripLayout& layout, HBITMAP backBitmap, Rgb gap);

  // Lets go of the surface over the bitmap (its DC and fonts), as before the first frame.
  void Release() { m_painter.reset(); }

  // The last composed frame.
  const StripFrame& Frame() const { return m_frame; }
  // The painter over the bitmap of the last frame or copy, if any.
  const GdiStripPainter* Painter() const { return m_painter ? &*m_painter : nullptr; }

 private:
  GdiStripPainter& PainterFor(HBITMAP backBitmap);

  CurveBackend m_preferred;
  StripFrame m_frame;  // reused, so a frame allocates nothing once warmed up
  SystemFrameClock m_clock;
  std::optional<GdiStripPainter> m_painter;  // over the bitmap of the last frame
};
