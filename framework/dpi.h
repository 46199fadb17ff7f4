#pragma once
// The DPI a window or a point of the desktop is drawn at. Under per-monitor awareness each monitor
// has its own; the functions that tell it came with later systems than the program runs on, so
// each is looked up when it is first wanted, and the screen's DPI stands in where one is missing.

#include <windows.h>

#include <cstdint>

// The horizontal logical DPI of the screen's device context (the system DPI); 0 when no context.
int32_t ScreenDpi();
// The DPI of the monitor that `window` is on (GetDpiForWindow, Windows 10 1607 on), else the
// screen's.
int32_t WindowDpi(HWND window);
// The DPI of the monitor nearest `point` (GetDpiForMonitor, Windows 8.1 on), else the screen's.
int32_t DpiAtPoint(POINT point);
// Keeps the dialog manager from resizing `dialog` (or doing any of its own work) when the DPI of
// its monitor changes, as it does for a per-monitor v2 dialog made from a template (Windows 10
// 1703 on). False where the system cannot be told, or refused.
bool KeepDialogSizeOnDpiChange(HWND dialog);
