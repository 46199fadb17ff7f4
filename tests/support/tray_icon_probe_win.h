#pragma once
// Looks at the notification area from a test: the shell holds an icon by its window and
// identifier, and a modify that changes nothing succeeds exactly while the icon is there.

#include <windows.h>
#include <shellapi.h>

#include "res/resource.h"

inline NOTIFYICONDATAW TrayIconKey(HWND owner) {
  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof(icon);
  icon.hWnd = owner;
  icon.uID = IDR_TRAY_MENU;
  return icon;
}

inline bool TrayIconPresent(HWND owner) {
  NOTIFYICONDATAW probe = TrayIconKey(owner);
  return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

// The shell forgets the icon, as a shell that starts again does; true when it was there.
inline bool ShellForgetsTrayIcon(HWND owner) {
  NOTIFYICONDATAW icon = TrayIconKey(owner);
  return ::Shell_NotifyIconW(NIM_DELETE, &icon) != FALSE;
}
