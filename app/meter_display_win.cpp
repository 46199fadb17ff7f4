// The meter window's frames: rescaling and rendering into the off-screen bitmap, painting from it.
#include "app/meter_dlg_win.h"

#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "render/strip_palette.h"

void CMeterDlg::OnPaint() {
  PaintDc paint(m_hWnd);
  ShowStrip(paint.get());
}

// Every paint copies the whole strip, so there is nothing to erase.
BOOL CMeterDlg::OnEraseBkgnd(HDC) {
  return TRUE;
}

void CMeterDlg::UpdateDisplay(bool immediate) {
  UpdateScales(*this, immediate);
  SyncTransitionTimer();
  RenderStrip();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMeterDlg::RenderStrip() {
  m_renderer.RenderStrip(*this, m_backBitmap.get());
}

void CMeterDlg::ShowStrip(HDC dc) {
  if (!m_backBitmap) return;
  m_renderer.CopyToWindow(dc, ComputeStripLayout(*this), m_backBitmap.get(),
                          PaletteFor(m_settings.m_light).background);
}

void CMeterDlg::RunTransitionTimer(bool run) {
  if (!m_hWnd) return;
  if (run && m_animTimer == 0) {
    m_animTimer = ::SetTimer(m_hWnd, kAnimTimerId, kAnimMs, nullptr);
  } else if (!run && m_animTimer != 0) {
    ::KillTimer(m_hWnd, m_animTimer);
    m_animTimer = 0;
  }
}
