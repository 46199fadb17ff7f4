// The meter window's frames: rescaling and rendering into the off-screen bitmap, painting from it.
#include "app/meter_dlg_win.h"

#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "render/strip_palette.h"

void CMeterDlg::OnPaint() {
  PaintDc paint(m_hWnd);
  if (!m_backBitmap) return;
  const StripLayout layout = ComputeStripLayout(*this);
  int destX = 0;
  int sourceX = layout.left;
  if (sourceX < 0) {
    // A client wider than the frame shows the whole frame right-aligned on background.
    const Rgb bg = PaletteFor(m_settings.m_light).background;
    const RECT gap{0, 0, -sourceX, layout.height};
    ::SetBkColor(paint.get(), RGB(bg.r, bg.g, bg.b));
    ::ExtTextOutW(paint.get(), 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
    destX = -sourceX;
    sourceX = 0;
  }
  MemoryDcHandle memory(::CreateCompatibleDC(paint.get()));
  SelectGuard select(memory.get(), m_backBitmap.get());
  ::BitBlt(paint.get(), destX, 0, layout.width - destX, layout.height, memory.get(), sourceX, 0,
           SRCCOPY);
}

// Every paint copies the whole strip, so there is nothing to erase.
BOOL CMeterDlg::OnEraseBkgnd(HDC) {
  return TRUE;
}

void CMeterDlg::UpdateDisplay(bool immediate) {
  UpdateScales(*this, immediate);
  RenderStrip();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMeterDlg::RenderStrip() {
  m_renderer.RenderStrip(*this, m_backBitmap.get());
}
