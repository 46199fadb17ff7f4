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
  // A shell that is not up yet announces itself later; the meter window adds the icon then.
  m_iconAbsent = failed;
  m_iconHidden = failed;
  m_addPending = failed;
  return ShellNotify(NotifyAction::SetVersion, m_addFlags);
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
  if (!m_trayAvailable || m_iconAbsent) return true;
  if (ShellNotify(NotifyAction::Delete, 0)) {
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
    } else {
      ShellNotify(NotifyAction::SetVersion, kNotifyFull);
      m_iconHidden = false;
      m_iconAbsent = false;
    }
  }
  return !m_iconAbsent;
}

// Runs only from messages to the hidden window, which exists only where there is a
// notification area.
void TrayIconCore::RetryPendingAdd() {
  if (!m_addPending || m_iconHidden) return;
  m_iconHidden = !ShellNotify(NotifyAction::Add, m_addFlags);
  ShellNotify(NotifyAction::SetVersion, m_addFlags);
  m_addPending = m_iconHidden;
}

void TrayIconCore::ShellRestarted() {
  m_addPending = true;
  RetryPendingAdd();
}

void TrayIconCore::WorkAreaChanged() {
  m_addPending = !m_iconHidden;
  RetryPendingAdd();
}

int32_t TrayIconCore::HandleTrayEvent(uint32_t event, uint32_t iconId, uint32_t ownId) {
  if (iconId != ownId || !HasCommandTarget()) return 0;
  switch (event) {
    case kTrayRButtonUp:
      return ShowMenu() ? 1 : 0;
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
      // Moves, the other buttons and the shell's own notifications.
      return 1;
  }
}
