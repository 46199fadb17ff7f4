#include "tray/tray_icon_core.h"

#include "res/resource.h"

CheckedCommands CommandsToCheck(const SettingFlags* flags) {
  CheckedCommands checked;
  if (!flags) return checked;
  const auto add = [&checked](bool on, uint32_t id) {
    if (on) checked.ids[checked.count++] = id;
  };
  add(flags->m_onTop, ID_ON_TOP);
  add(flags->m_light, ID_LIGHT_MODE);
  add(flags->m_renames, ID_PENDING_RENAMES);
  add(flags->m_clickThrough, ID_CLICK_THROUGH);
  return checked;
}

bool TrayIconCore::CheckTrayAvailable(uint32_t majorVersion) {
  m_trayAvailable = majorVersion >= kTrayFirstMajorVersion;
  return m_trayAvailable;
}

bool TrayIconCore::AddFirstIcon() {
  m_addFlags = kNotifyFull;
  m_iconHidden = false;
  const bool failed = !ShellNotify(NotifyAction::Add, m_addFlags);
  // A shell that is not up yet announces itself later, and the meter window adds the icon then;
  // one that is up but busy does not, and the retry timer adds it.
  m_iconAbsent = failed;
  m_iconHidden = failed;
  m_addPending = failed;
  if (failed) {
    AddFailed();
    return false;
  }
  // The callback version is set on an icon the shell holds; the add that brings it up later sets
  // it then.
  return ShellNotify(NotifyAction::SetVersion, m_addFlags);
}

uint32_t TrayRetryDelay(uint32_t retriesDone) {
  return retriesDone < kTrayFastRetries ? kTrayRetryFastMs : kTrayRetrySlowMs;
}

void TrayIconCore::AddFailed() {
  m_iconUncertain = true;
  if (m_retrying) return;  // keeps its schedule
  m_retrying = true;
  m_retries = 0;
  ScheduleRetry(TrayRetryDelay(0));
}

void TrayIconCore::StopRetrying() {
  if (!m_retrying) return;
  m_retrying = false;
  StopRetry();
}

void TrayIconCore::IconConfirmed() {
  ShellNotify(NotifyAction::SetVersion, m_addFlags);
  m_iconHidden = false;
  m_iconAbsent = false;
  m_addPending = false;
  m_iconUncertain = false;
  StopRetrying();
}

void TrayIconCore::RetryTick() {
  if (!m_retrying) return;
  // A modify succeeds only for an icon the shell holds: an add that timed out may have put it up,
  // and adding it again would fail for as long as it is there.
  if (ShellNotify(NotifyAction::Modify, m_addFlags) || ShellNotify(NotifyAction::Add, m_addFlags)) {
    IconConfirmed();
    return;
  }
  ScheduleRetry(TrayRetryDelay(++m_retries));
}

void TrayIconCore::ModifyIconImage() {
  if (m_trayAvailable) ShellNotify(NotifyAction::Modify, kNotifyIcon);
}

bool TrayIconCore::StoreDefaultItem(uint32_t item, bool byPosition) {
  if (item == m_defaultItem && byPosition == m_defaultByPosition) return false;
  m_defaultItem = item;
  m_defaultByPosition = byPosition;
  return true;
}

bool TrayIconCore::DeleteIcon() {
  m_addPending = false;
  StopRetrying();
  if (!m_trayAvailable || (m_iconAbsent && !m_iconUncertain)) return true;
  // After an add that reported failure the shell may hold the icon all the same: it is asked to
  // delete it, so that none is left behind. Either answer says where the icon stands now.
  const bool deleted = ShellNotify(NotifyAction::Delete, 0);
  m_iconUncertain = false;
  if (deleted) {
    m_iconHidden = true;
    m_iconAbsent = true;
  }
  return m_iconAbsent;
}

bool TrayIconCore::RestoreIcon() {
  if (!m_iconAbsent) DeleteIcon();
  if (m_trayAvailable) {
    if (!ShellNotify(NotifyAction::Add, kNotifyFull)) {
      m_addPending = true;
      AddFailed();
    } else {
      IconConfirmed();
    }
  }
  return !m_iconAbsent;
}

// Runs only from messages to the hidden window, which exists only where there is a
// notification area.
void TrayIconCore::RetryPendingAdd() {
  if (!m_addPending || m_iconHidden) return;
  if (ShellNotify(NotifyAction::Add, m_addFlags)) {
    IconConfirmed();
    return;
  }
  m_iconHidden = true;
  m_addPending = true;
  // An add refused because the icon is known to be there (a work-area change, or the meter window
  // having added it after a shell restart) is no failure: nothing to retry, and later work-area
  // changes are held out until a restore.
  if (m_iconAbsent || m_iconUncertain) AddFailed();
}

void TrayIconCore::ShellRestarted() {
  m_addPending = true;
  RetryPendingAdd();
}

void TrayIconCore::WorkAreaChanged() {
  m_addPending = !m_iconHidden;
  RetryPendingAdd();
}

TrayPoint TrayAnchorOf(uint64_t wParam) {
  return {static_cast<int16_t>(wParam & 0xFFFF), static_cast<int16_t>((wParam >> 16) & 0xFFFF)};
}

int32_t TrayIconCore::HandleTrayEvent(uint32_t event, uint32_t iconId, uint32_t ownId,
                                      TrayPoint anchor) {
  if (iconId != ownId || !HasCommandTarget()) return 0;
  // The shell follows a right-button release with a context-menu notification for the same
  // click. The pointer may move over the icon meanwhile; any other event means it is not coming.
  const bool clickContextMenu = m_clickContextMenuOwed && event == kTrayContextMenu;
  m_clickContextMenuOwed =
      event == kTrayRButtonUp || (m_clickContextMenuOwed && event == kTrayMouseMove);
  switch (event) {
    case kTrayRButtonUp:
      return OpenMenu();
    case kTrayContextMenu:
      if (clickContextMenu) return 1;
      return OpenKeyboardMenu(anchor);
    case kTrayKeySelect:
      return OpenKeyboardMenu(anchor);
    case kTrayLButtonDblClk: {
      BringTargetForward();
      uint32_t command = m_defaultItem;
      if (m_defaultByPosition) {
        const std::optional<uint32_t> atPosition = MenuCommandAt(m_defaultItem);
        if (!atPosition) return 0;
        command = *atPosition;
      }
      PostCommand(command);
      return 1;
    }
    case kTrayLButtonDown:
      BringTargetForward();
      return 1;
    default:
      // Moves, the other buttons and the shell's other notifications.
      return 1;
  }
}

int32_t TrayIconCore::OpenMenu() {
  if (m_menuOpen) return 1;
  m_menuOpen = true;
  const bool shown = ShowMenu();
  m_menuOpen = false;
  return shown ? 1 : 0;
}

int32_t TrayIconCore::OpenMenuAt(TrayPoint anchor) {
  if (!HasCommandTarget()) return 0;
  if (m_menuOpen) return 1;
  m_menuOpen = true;
  const MenuEnd end = ShowMenuAt(anchor);
  m_menuOpen = false;
  return end == MenuEnd::NotLoaded ? 0 : 1;
}

int32_t TrayIconCore::OpenKeyboardMenu(TrayPoint anchor) {
  if (m_menuOpen) return 1;
  m_menuOpen = true;
  const MenuEnd end = ShowMenuAt(anchor);
  m_menuOpen = false;
  if (end == MenuEnd::NotLoaded) return 0;
  // The user left the menu without a choice: the keyboard focus goes back to the icons, where
  // the interaction began.
  if (end == MenuEnd::Dismissed) ShellNotify(NotifyAction::SetFocus, 0);
  return 1;
}
