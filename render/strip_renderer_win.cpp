#include "render/strip_renderer_win.h"

#include "render/strip_painter_win.h"

void StripRenderer::RenderStrip(MeterCore& meter, HBITMAP backBitmap) {
  GdiStripPainter painter(backBitmap);
  RenderStripFrame(meter, backBitmap != nullptr, m_frame, painter, m_clock);
}
