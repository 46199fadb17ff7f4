#pragma once
// The system's notifications that say whether anyone can see a window: changes of its session
// (locked, disconnected) and of the console display's power state. A window asks for each once and
// gives it back before it is destroyed.

#include <windows.h>

class PresenceNotifications {
 public:
  virtual ~PresenceNotifications() = default;
  // WM_WTSSESSION_CHANGE for the window's own session; false when the system refused.
  virtual bool WatchSession(HWND window) = 0;
  virtual void UnwatchSession(HWND window) = 0;
  // WM_POWERBROADCAST when the console display's state changes; null when the system refused.
  virtual HPOWERNOTIFY WatchConsoleDisplay(HWND window) = 0;
  virtual void UnwatchConsoleDisplay(HPOWERNOTIFY registration) = 0;
};

// The system's registrations (WTSRegisterSessionNotification, RegisterPowerSettingNotification).
PresenceNotifications& SystemPresenceNotifications();
