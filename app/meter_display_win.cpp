// The meter window's frames: rescaling and rendering into the off-screen bitmap, and showing it:
// copied to the window straight after each frame, and again for whatever the system asks to be
// repainted.
#include "app/meter_dlg_win.h"

#include <utility>

#include "framework/dpi.h"
#include "render/frame_bitmap_win.h"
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
  // No one can see it: the frame waits until someone can (the scales follow then).
  if (!Seen()) return;
  UpdateScales(*this, immediate);
  SyncTransitionTimer();
  RenderStrip();
  // One copy to the window now, rather than an invalidation and a paint message to answer.
  if (m_hWnd) {
    WindowDc window(m_hWnd);
    ShowStrip(window.get());
  }
}

void CMeterDlg::RenderStrip() {
  MakeFrameBitmap();
  m_renderer.RenderStrip(*this, m_backBitmap.get());
}

void CMeterDlg::MakeFrameBitmap() {
  if (!m_framesWanted || (m_frameBitmapIsSection && m_dpi > 0)) return;
  WindowDc desktop(::GetDesktopWindow());
  // A DIB section lets the curves be drawn straight into its pixels; a bitmap compatible with the
  // desktop still shows everything, with the curves drawn by GDI+, until a section can be made.
  if (!m_frameBitmapIsSection) {
    if (BitmapHandle section{CreateFrameBitmap()}) {
      m_renderer.Release();  // the old bitmap must be out of the surface before it can go
      m_backBitmap = std::move(section);
      m_frameBitmapIsSection = true;
    } else if (!m_backBitmap && desktop.get()) {
      m_backBitmap.reset(::CreateCompatibleBitmap(desktop.get(), kFrameWidth, kFrameHeight));
    }
  }
  // The DPI of the monitor the strip is on, once it has its place; WM_DPICHANGED tells the rest.
  if (m_dpi <= 0) m_dpi = WindowDpi(m_hWnd);
}

void CMeterDlg::ShowStrip(HDC dc) {
  if (!m_backBitmap) return;
  m_renderer.CopyToWindow(dc, ComputeStripLayout(*this), m_backBitmap.get(),
                          PaletteFor(m_settings.m_light).background);
}

bool CMeterDlg::PaceFrames(bool perPass) {
  if (!m_hWnd) return false;
  // The same identifier again changes the running timer's period.
  const UINT period = perPass ? kFrameMs * kSamplePassTicks : kFrameMs;
  const UINT_PTR timer = ::SetTimer(m_hWnd, kFrameTimerId, period, nullptr);
  if (timer == 0) return false;
  m_frameTimer = timer;
  return true;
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
