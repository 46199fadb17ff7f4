// The meter window's side of the notification-area icon and of its owner-drawn menu.
#include "app/meter_dlg_win.h"
#include "framework/dpi.h"
#include "menu/owner_draw_menu_win.h"

LRESULT CMeterDlg::OnTaskbarCreated(WPARAM, LPARAM) {
  // The shell restarted: put the icon into its new notification area.
  m_tray.DeleteIcon();
  m_tray.RestoreIcon();
  return 0;
}

LRESULT CMeterDlg::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
  return m_tray.HandleTrayMessage(wParam, lParam);
}

// The menu's own loop must not run inside the asking start's send, which waits for the answer.
LRESULT CMeterDlg::OnOpenSettings(WPARAM, LPARAM) {
  return ::PostMessageW(m_hWnd, kOpenSettingsMenu, 0, 0) ? 1 : 0;
}

// At the strip's top-left corner: the strip is where the user looks for the meter.
LRESULT CMeterDlg::OnOpenSettingsMenu(WPARAM, LPARAM) {
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  m_tray.OpenMenuAt({r.left, r.top});
  return 0;
}

void CMeterDlg::OnMeasureItem(int, MEASUREITEMSTRUCT* mis) {
  if (mis->CtlType == ODT_MENU) {
    g_ownerDrawMenu.MeasureItem(mis);
  } else {
    Default();
  }
}

void CMeterDlg::OnDrawItem(int, DRAWITEMSTRUCT* dis) {
  if (dis->CtlType == ODT_MENU) {
    g_ownerDrawMenu.DrawItem(dis);
  } else {
    Default();
  }
}

void CMeterDlg::OnInitMenuPopup(HMENU popup, UINT, BOOL systemMenu) {
  Default();
  // The window menu keeps the system's look.
  if (systemMenu) return;
  // At the DPI of the monitor where the menu opens: the notification area is often on another
  // monitor than the strip.
  g_ownerDrawMenu.UseDpi(DpiAtPoint(m_tray.MenuPoint()));
  g_ownerDrawMenu.MakeItemsOwnerDrawn(popup);
}
