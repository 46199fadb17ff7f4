/*
 * Keeps one painter for both drawing and copying, and replaces it when the bitmap handle changes.
 */
#include "render/strip_renderer_win.h"

#include <algorithm>

GdiStripPainter& StripRenderer::PainterFor(HBITMAP backBitmap) {
  if (!m_painter || m_painter->Bitmap() != backBitmap) {
    m_painter.reset();  // puts the old bitmap back out of its surface first
    m_painter.emplace(backBitmap, m_preferred);
  }
  return *m_painter;
}

void StripRenderer::RenderStrip(MeterCore& meter, HBITMAP backBitmap) {
  if (!backBitmap) return;  // no frame before the bitmap exists
  RenderStripFrame(meter, true, m_frame, PainterFor(backBitmap), m_clock);
}

void StripRenderer::CopyToWindow(HDC target, const StripLayout& layout, HBITMAP backBitmap,
                                 Rgb gap) {
  if (!backBitmap || !target) return;
  int destX = 0;
  int sourceX = layout.left;
  // A left of -120 with width 1400 fills columns 0 to 119 with gap, then copies 1280 columns to x
  // = 120.
  if (sourceX < 0) {
    const RECT gapRect{0, 0, -sourceX, layout.height};
    SetBkColor(target, RGB(gap.r, gap.g, gap.b));
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour, so no brush is
    // needed.
    ExtTextOutW(target, 0, 0, ETO_OPAQUE, &gapRect, nullptr, 0, nullptr);
    destX = -sourceX;
    sourceX = 0;
  }
  BitBlt(target, destX, 0, layout.width - destX, layout.height, PainterFor(backBitmap).Dc(),
         sourceX, 0, SRCCOPY);
}
