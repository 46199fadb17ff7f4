// The meter window's pointer: moving and resizing the strip, cursors and the hover position.
#include "app/meter_dlg_win.h"

void CMeterDlg::OnSize(UINT, int, int) {
  Default();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetClientSize(client.right - client.left, client.bottom - client.top);
  UpdateDisplay(true);
}

void CMeterDlg::OnLButtonDown(UINT, POINT) {
  Default();
}

void CMeterDlg::OnLButtonUp(UINT, POINT) {
  Default();
}

void CMeterDlg::OnMouseMove(UINT, POINT) {
  Default();
}

void CMeterDlg::OnLButtonDblClk(UINT, POINT) {
  Default();
}

BOOL CMeterDlg::OnSetCursor(HWND, UINT, UINT) {
  return static_cast<BOOL>(Default());
}

LRESULT CMeterDlg::OnMouseLeave(WPARAM, LPARAM) {
  return 0;
}
