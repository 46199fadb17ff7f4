// The meter window's side of who can see the strip (the session, the console's display, the strip
// minimised or on another virtual desktop) and of the time zone that the hover time is shown in.
#include "app/meter_dlg_win.h"

#include <cstring>
#include <ctime>

void CMeterDlg::WatchPresence() {
  m_sessionNotifications = m_presenceNotifications->WatchSession(m_hWnd);
  // The system reports the display's state when it changes, not when the window registers: until
  // the first report, the display counts as on.
  m_displayNotifications = m_presenceNotifications->WatchConsoleDisplay(m_hWnd);
}

// The registrations go back while the window still exists.
LRESULT CMeterDlg::OnDestroy(WPARAM, LPARAM) {
  if (m_sessionNotifications) m_presenceNotifications->UnwatchSession(m_hWnd);
  m_sessionNotifications = false;
  if (m_displayNotifications)
    m_presenceNotifications->UnwatchConsoleDisplay(m_displayNotifications);
  m_displayNotifications = nullptr;
  return Default();
}

// Both are one cheap question each, asked once a sampling pass.
bool CMeterDlg::StripHidden() {
  return m_hWnd && (::IsIconic(m_hWnd) || m_cloaking->Cloaked(m_hWnd));
}

LRESULT CMeterDlg::OnSessionChange(WPARAM wParam, LPARAM) {
  SessionChanged(static_cast<uint32_t>(wParam));
  return 0;
}

LRESULT CMeterDlg::OnPowerBroadcast(WPARAM wParam, LPARAM lParam) {
  const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
  if (wParam == PBT_POWERSETTINGCHANGE && setting &&
      setting->PowerSetting == GUID_CONSOLE_DISPLAY_STATE && setting->DataLength >= sizeof(DWORD)) {
    DWORD state = 0;
    std::memcpy(&state, setting->Data, sizeof state);
    ConsoleDisplayChanged(state, ::GetSystemMetrics(SM_REMOTESESSION) != 0);
    return TRUE;
  }
  return Default();
}

// The run time reads the time zone once; after the system's changes (a new zone when travelling,
// a daylight-saving switch) it reads it again, so that the hover time is local time at once.
LRESULT CMeterDlg::OnTimeChange(WPARAM, LPARAM) {
  _tzset();
  return 0;
}

LRESULT CMeterDlg::OnSettingChange(WPARAM, LPARAM) {
  _tzset();
  return Default();
}
