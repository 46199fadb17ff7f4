#include "framework/presence_notifications.h"

#include <wtsapi32.h>

namespace {

class SystemNotifications final : public PresenceNotifications {
 public:
  bool WatchSession(HWND window) override {
    return ::WTSRegisterSessionNotification(window, NOTIFY_FOR_THIS_SESSION) != FALSE;
  }
  void UnwatchSession(HWND window) override { ::WTSUnRegisterSessionNotification(window); }
  HPOWERNOTIFY WatchConsoleDisplay(HWND window) override {
    return ::RegisterPowerSettingNotification(window, &GUID_CONSOLE_DISPLAY_STATE,
                                              DEVICE_NOTIFY_WINDOW_HANDLE);
  }
  void UnwatchConsoleDisplay(HPOWERNOTIFY registration) override {
    ::UnregisterPowerSettingNotification(registration);
  }
};

}  // namespace

PresenceNotifications& SystemPresenceNotifications() {
  static SystemNotifications notifications;
  return notifications;
}
