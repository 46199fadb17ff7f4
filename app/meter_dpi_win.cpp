// The meter window at the DPI of its monitor: per-monitor aware, the strip is told when that DPI
// changes and draws its texts at the new one itself, at the same size and place in pixels.
#include "app/meter_dlg_win.h"

#include <commctrl.h>

#include "res/resource.h"

LRESULT CMeterDlg::OnDpiChanged(WPARAM wParam, LPARAM) {
  // The same DPI for both axes on every Windows monitor; the strip's offsets take the horizontal
  // one. The suggested rectangle is not applied: sizes on screen are pixels, and the stored size
  // is the user's.
  DpiChanged(LOWORD(wParam));
  if (m_tray.IsTrayAvailable()) LoadTrayIcon();
  return 0;
}

void CMeterDlg::LoadTrayIcon() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  HICON loaded = nullptr;
  // A late import of the common controls of version 6, which the manifest asks for; without the
  // function the call fails (it answers 0 then, so the handle is what tells).
  if (FAILED(::LoadIconMetric(instance, MAKEINTRESOURCEW(IDI_METER), LIM_SMALL, &loaded))) {
    loaded = nullptr;
  }
  if (!loaded) {
    const int size = ::GetSystemMetrics(SM_CXSMICON);
    loaded = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(IDI_METER), IMAGE_ICON, size, size, 0));
  }
  // Without a new image the icon keeps the one it shows.
  if (!loaded) return;
  IconHandle icon(loaded);
  m_tray.ChangeIcon(icon.get());
  m_trayIcon = std::move(icon);  // the image shown before goes once the icon shows the new one
}
