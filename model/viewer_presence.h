#pragma once
// Whether anyone can see the strip. While the session is locked or disconnected (another user on
// the console, a remote client gone), the console's display is off, or the strip itself is out of
// view (minimised, or on a virtual desktop other than the current one), frames would be drawn for
// no one; the samples are still taken, so that the histories have no gap when someone looks again.

#include <cstdint>

// Session changes, as the system's session notifications number them.
constexpr uint32_t kSessionConsoleConnect = 0x1;
constexpr uint32_t kSessionConsoleDisconnect = 0x2;
constexpr uint32_t kSessionRemoteConnect = 0x3;
constexpr uint32_t kSessionRemoteDisconnect = 0x4;
constexpr uint32_t kSessionLock = 0x7;
constexpr uint32_t kSessionUnlock = 0x8;

// States of the console's display, as the power notifications give them.
constexpr uint32_t kDisplayOff = 0;
constexpr uint32_t kDisplayOn = 1;
constexpr uint32_t kDisplayDimmed = 2;

class ViewerPresence {
 public:
  // A session change of this session; the other kinds of change do not concern the strip.
  void SessionChanged(uint32_t change);
  // The console's display changed state. A session shown on a remote client is not seen on the
  // console's display, whatever state that is in.
  void ConsoleDisplayChanged(uint32_t state, bool remoteSession);

  // Whether the strip is out of view on its desktop.
  void StripHidden(bool hidden) { m_stripHidden = hidden; }

  bool Seen() const { return !m_locked && !m_disconnected && !m_displayOff && !m_stripHidden; }

 private:
  bool m_locked = false;
  bool m_disconnected = false;
  bool m_displayOff = false;
  bool m_stripHidden = false;
};
