#pragma once
// The notification-area icon's bookkeeping, free of the platform: whether the system has a
// notification area, whether the icon is in it, whether an add is owed, and what a mouse or
// keyboard event on the icon does. The system is reached only through the protected hooks, which
// the Win32 icon object implements and tests replace with a fake shell.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/setting_flags.h"

// The shell operations on the icon.
enum class NotifyAction : uint8_t { Add, Modify, Delete, SetVersion, SetFocus };

// The parts of the icon record that a call sends (the shell's NIF_ values).
constexpr uint32_t kNotifyMessage = 0x1;
constexpr uint32_t kNotifyIcon = 0x2;
constexpr uint32_t kNotifyTip = 0x4;
// With the version-4 callbacks the shell shows the standard tooltip only when asked to.
constexpr uint32_t kNotifyShowTip = 0x80;
constexpr uint32_t kNotifyFull = kNotifyMessage | kNotifyIcon | kNotifyTip | kNotifyShowTip;

// Events on the icon, as the low word of the callback's lParam carries them.
constexpr uint32_t kTrayMouseMove = 0x0200;
constexpr uint32_t kTrayLButtonDown = 0x0201;
constexpr uint32_t kTrayLButtonDblClk = 0x0203;
constexpr uint32_t kTrayRButtonUp = 0x0205;
// The shell's context-menu request: Shift+F10 or the menu key on the focused icon, and also the
// notification that follows a right-button release.
constexpr uint32_t kTrayContextMenu = 0x007B;
// Enter or Space on the focused icon.
constexpr uint32_t kTrayKeySelect = 0x0401;

// The icon's anchor point that the callback's wParam carries: x in the low word, y in the high
// word, each signed (monitors left of or above the primary one have negative coordinates).
struct TrayPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TrayPoint&) const = default;
};
TrayPoint TrayAnchorOf(uint64_t wParam);

// How a settings menu opened at a point ended.
enum class MenuEnd : uint8_t { NotLoaded, Chosen, Dismissed };

// The first major system version that has a notification area.
constexpr uint32_t kTrayFirstMajorVersion = 4;

// A shell that is busy (at sign-in, say) refuses or times out an add although it is there, and
// may never announce itself again: a failed add is tried again, often at first, then seldom.
constexpr uint32_t kTrayRetryFastMs = 2000;
constexpr uint32_t kTrayRetrySlowMs = 30000;
constexpr uint32_t kTrayFastRetries = 30;  // the first minute
// The wait before retry number `retriesDone` + 1.
uint32_t TrayRetryDelay(uint32_t retriesDone);

// The commands of the settings menu that get a check mark, the ones whose flag is on.
struct CheckedCommands {
  uint32_t ids[4] = {};
  size_t count = 0;
};
CheckedCommands CommandsToCheck(const SettingFlags* flags);

class TrayIconCore {
 public:
  TrayIconCore() = default;
  virtual ~TrayIconCore() = default;
  TrayIconCore(const TrayIconCore&) = delete;
  TrayIconCore& operator=(const TrayIconCore&) = delete;

  // Removes the icon; true when it is absent afterwards or there was nothing to do.
  bool DeleteIcon();
  // Deletes the icon if it may be present, then adds it; true when it is present afterwards.
  bool RestoreIcon();
  // Adds the icon with the first add's parts when an add is owed and the icon is not held out.
  void RetryPendingAdd();
  // The shell announced a new notification area at the hidden window.
  void ShellRestarted();
  // The work area changed: the icon is added again unless it is held out.
  void WorkAreaChanged();
  // The retry timer fired: the icon is looked for (an add that timed out may have put it up) and
  // added when it is not there; the timer stops once the icon is known to be there.
  void RetryTick();

  // An event on icon `iconId` for the icon `ownId`, with the anchor point the callback carried:
  // 0 when it is not ours or there is no window to act for, 1 when it was handled (0 also when
  // the menu could not be loaded). While a menu is open no event opens another.
  int32_t HandleTrayEvent(uint32_t event, uint32_t iconId, uint32_t ownId, TrayPoint anchor = {});
  // The settings menu at `anchor` for a request that did not come from the icon: 1 when it was
  // shown, 0 without a window to act for or a menu; nothing while a menu is open.
  int32_t OpenMenuAt(TrayPoint anchor);

  // The state, as the operations above keep it.
  const SettingFlags* m_settingFlags = nullptr;  // not owned; null: no item is checked
  bool m_trayAvailable = false;
  bool m_iconHidden = true;
  bool m_iconAbsent = true;
  bool m_addPending = false;
  uint32_t m_defaultItem = 0;
  bool m_defaultByPosition = true;
  uint32_t m_addFlags = 0;
  // An add reported failure, yet the shell may have put the icon up (it answered too late): a
  // delete is owed at the end all the same, and a retry looks for the icon before adding it.
  bool m_iconUncertain = false;
  // The retry timer runs, and how many retries it has made since it started.
  bool m_retrying = false;
  uint32_t m_retries = 0;
  // A settings menu is open; the menu's own loop dispatches the icon's later events meanwhile.
  bool m_menuOpen = false;
  // A right-button release was the last event but mouse moves: the shell follows it with a
  // context-menu notification for the same click, which must not open a second menu.
  bool m_clickContextMenuOwed = false;

 protected:
  // First half of creating the icon: whether this system has a notification area at all.
  bool CheckTrayAvailable(uint32_t majorVersion);
  // Second half: the first add and, when it worked, the callback version; returns the version
  // call's result (false when the add failed).
  bool AddFirstIcon();
  // NIM_MODIFY of the image alone, when there is a notification area.
  void ModifyIconImage();
  // Stores the menu's default item; false when the same pair was stored already.
  bool StoreDefaultItem(uint32_t item, bool byPosition);

  // One shell call with the given parts of the icon record; true when it succeeded.
  virtual bool ShellNotify(NotifyAction action, uint32_t flags) = 0;
  // Whether there is a window that owns the menu and receives its commands.
  virtual bool HasCommandTarget() = 0;
  // Shows the settings menu at the pointer until it closes; false when it cannot be loaded.
  virtual bool ShowMenu() = 0;
  // Shows the same menu at `anchor` until it closes, and says whether an item was chosen.
  virtual MenuEnd ShowMenuAt(TrayPoint anchor) = 0;
  virtual void BringTargetForward() = 0;
  // The command of the menu item at a position; none when the menu cannot be loaded.
  virtual std::optional<uint32_t> MenuCommandAt(uint32_t position) = 0;
  virtual void PostCommand(uint32_t command) = 0;
  // Starts (or re-arms) the retry timer to fire once after `delayMs`, and stops it.
  virtual void ScheduleRetry(uint32_t delayMs) = 0;
  virtual void StopRetry() = 0;

 private:
  // An add failed: the icon may or may not be up; the retry timer takes over.
  void AddFailed();
  // The icon is known to be there: the callback version follows, and retrying ends.
  void IconConfirmed();
  void StopRetrying();
  // The menu at the pointer, for a right-button release: the event's result.
  int32_t OpenMenu();
  // The menu at the icon's anchor, for a key: the event's result.
  int32_t OpenKeyboardMenu(TrayPoint anchor);
};
