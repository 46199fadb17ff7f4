#pragma once
// The notification-area icon object, as the meter window uses it. The icon itself is not built
// yet: every operation does nothing and reports the neutral result, so the window comes up,
// ticks and closes the same with or without a notification area.

#include <windows.h>

#include "model/setting_flags.h"

class CSystemTray {
 public:
  BOOL CreateTray(HWND owner, UINT callbackMessage, const wchar_t* tip, HICON icon, UINT id) {
    (void)owner, (void)callbackMessage, (void)tip, (void)icon, (void)id;
    return FALSE;
  }
  void ChangeIcon(HICON icon) { (void)icon; }
  BOOL SetDefaultMenuItem(UINT item, BOOL byPosition) {
    (void)item, (void)byPosition;
    return TRUE;
  }
  BOOL DeleteIcon() { return TRUE; }
  BOOL RestoreIcon() { return FALSE; }
  LRESULT HandleTrayMessage(WPARAM wParam, LPARAM lParam) {
    (void)wParam, (void)lParam;
    return 0;
  }
  // The menu's check marks follow these four flags.
  void SetSettingFlags(const SettingFlags* flags) { m_settingFlags = flags; }

 private:
  const SettingFlags* m_settingFlags = nullptr;
};
