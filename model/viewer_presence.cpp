#include "model/viewer_presence.h"

void ViewerPresence::SessionChanged(uint32_t change) {
  switch (change) {
    case kSessionLock:
      m_locked = true;
      break;
    case kSessionUnlock:
      m_locked = false;
      break;
    case kSessionConsoleDisconnect:
    case kSessionRemoteDisconnect:
      m_disconnected = true;
      break;
    case kSessionConsoleConnect:
      m_disconnected = false;
      break;
    case kSessionRemoteConnect:
      // A remote client does not look at the console's display.
      m_disconnected = false;
      m_displayOff = false;
      break;
    default:
      break;
  }
}

void ViewerPresence::ConsoleDisplayChanged(uint32_t state, bool remoteSession) {
  if (remoteSession) return;
  // A dimmed display still shows the strip.
  m_displayOff = state == kDisplayOff;
}
