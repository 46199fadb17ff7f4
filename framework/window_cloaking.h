#pragma once
// Whether the desktop window manager keeps a window from view though it is shown: it does so for
// the windows of the virtual desktops other than the current one, and tells no one when it
// starts or stops.

#include <windows.h>

class WindowCloaking {
 public:
  virtual ~WindowCloaking() = default;
  // False as well where the question cannot be asked (no window manager, no such attribute).
  virtual bool Cloaked(HWND window) = 0;
};

// The window manager's answer (DwmGetWindowAttribute with DWMWA_CLOAKED).
WindowCloaking& SystemWindowCloaking();
