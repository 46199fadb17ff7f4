// The meter window's settings: stored under the user's key, applied as window modes, switched by
// the menu commands.
#include "app/meter_dlg_win.h"

void CMeterDlg::OnOnTop() {}

void CMeterDlg::OnLightMode() {}

void CMeterDlg::OnPendingRenames() {}

void CMeterDlg::OnTransparency(int32_t) {}

void CMeterDlg::OnClickThrough() {}

// Stored settings are not read yet: the strip keeps its template geometry.
void CMeterDlg::LoadSettings() {}

void CMeterDlg::SaveSettings() {}
