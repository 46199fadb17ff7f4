#include "framework/dpi.h"

#include <shellscalingapi.h>

#include "framework/handle.h"
#include "framework/system_functions.h"

int32_t ScreenDpi() {
  const WindowDc screen(nullptr);
  return screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
}

int32_t WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow =
      LoadedSystemFunction<GetDpiForWindowFn>(L"user32.dll", "GetDpiForWindow");
  if (getDpiForWindow && window) {
    // 0 for a window that is gone.
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return static_cast<int32_t>(dpi);
  }
  return ScreenDpi();
}

int32_t DpiAtPoint(POINT point) {
  const HMONITOR monitor = ::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
  UINT dpiX = 0;
  UINT dpiY = 0;
  // A late import: where the library or the function is missing, the call fails.
  if (monitor && ::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) == S_OK && dpiX > 0) {
    return static_cast<int32_t>(dpiX);
  }
  return ScreenDpi();
}

bool KeepDialogSizeOnDpiChange(HWND dialog) {
  using SetBehaviorFn =
      BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  static const auto setBehavior =
      LoadedSystemFunction<SetBehaviorFn>(L"user32.dll", "SetDialogDpiChangeBehavior");
  if (!setBehavior) return false;
  // The strip keeps its size in pixels and draws at the new DPI itself; it has no controls whose
  // layout or font the dialog manager would otherwise scale.
  const auto disabled =
      static_cast<DIALOG_DPI_CHANGE_BEHAVIORS>(DDC_DISABLE_ALL | DDC_DISABLE_RESIZE);
  return setBehavior(dialog, disabled, disabled) != FALSE;
}
