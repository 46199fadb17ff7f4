#include "framework/window_cloaking.h"

#include <dwmapi.h>

namespace {

class SystemCloaking final : public WindowCloaking {
 public:
  bool Cloaked(HWND window) override {
    // A late import: without the library or the attribute (before Windows 8) the call fails.
    DWORD cloaked = 0;
    return ::DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked) == S_OK &&
           cloaked != 0;
  }
};

}  // namespace

WindowCloaking& SystemWindowCloaking() {
  static SystemCloaking cloaking;
  return cloaking;
}
