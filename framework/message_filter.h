#pragma once
// Messages that a window takes from processes at a lower integrity level. An elevated program
// gets no registered or application messages from the shell, which runs at the user's level,
// unless its window lets exactly those through.

#include <windows.h>

class MessageFilter {
 public:
  virtual ~MessageFilter() = default;
  // Lets `message` reach `window` whatever the sender's level; false when the system refused.
  virtual bool AllowFromLowerLevel(HWND window, UINT message) = 0;
};

// The system's filter (ChangeWindowMessageFilterEx with MSGFLT_ALLOW).
MessageFilter& SystemMessageFilter();
