#pragma once
// The seam through which the counter objects reach the tick count and the message box,
// so that tests can move time and observe messages without a modal box.

#include <cstdint>
#include <string>

class CounterHost {
 public:
  virtual ~CounterHost() = default;
  // Milliseconds since the system started, wrapping at 2^32 (GetTickCount).
  virtual uint32_t TickCount() = 0;
  // Shows a failure message; the system host shows a modal box with an OK button.
  virtual void ShowMessage(const std::wstring& text) = 0;
};
