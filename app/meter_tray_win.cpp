// The meter window's side of the notification-area icon and of its owner-drawn menu.
#include "app/meter_dlg_win.h"

LRESULT CMeterDlg::OnTaskbarCreated(WPARAM, LPARAM) {
  // The shell restarted: put the icon into its new notification area.
  m_tray.DeleteIcon();
  m_tray.RestoreIcon();
  return 0;
}

LRESULT CMeterDlg::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
  return m_tray.HandleTrayMessage(wParam, lParam);
}

void CMeterDlg::OnMeasureItem(int, MEASUREITEMSTRUCT*) {
  Default();
}

void CMeterDlg::OnDrawItem(int, DRAWITEMSTRUCT*) {
  Default();
}

void CMeterDlg::OnInitMenuPopup(HMENU, UINT, BOOL) {
  Default();
}
