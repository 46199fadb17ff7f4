// The meter window's settings: stored under the user's key, applied as window modes, switched by
// the menu commands.
#include "app/meter_dlg_win.h"

#include "app/settings_store.h"
#include "app/window_modes.h"

namespace {

void SetTopmost(HWND hwnd, bool on) {
  ::SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void AddExStyle(HWND hwnd, LONG bits) {
  ::SetWindowLongW(hwnd, GWL_EXSTYLE, ::GetWindowLongW(hwnd, GWL_EXSTYLE) | bits);
}

void RemoveExStyle(HWND hwnd, LONG bits) {
  ::SetWindowLongW(hwnd, GWL_EXSTYLE, ::GetWindowLongW(hwnd, GWL_EXSTYLE) & ~bits);
}

void SetAlpha(HWND hwnd, int32_t transparency) {
  ::SetLayeredWindowAttributes(hwnd, 0, LayeredAlpha(transparency), LWA_ALPHA);
}

}  // namespace

void CMeterDlg::LoadSettings() {
  const StoredSettings stored = ReadSettings(*m_valueStore);
  if (stored.onTop) {
    SetTopmost(m_hWnd, *stored.onTop);
    m_settings.m_onTop = *stored.onTop;
  }
  if (stored.light) m_settings.m_light = *stored.light;
  if (stored.renames) m_settings.m_renames = *stored.renames;
  if (stored.transparency) m_transparency = *stored.transparency;
  // Neither the place nor the size is held to anything: the strip opens where it was left.
  const PixelRect& w = stored.window;
  ::SetWindowPos(m_hWnd, HWND_TOP, w.x, w.y, w.width, w.height, 0);
  // Layered from now on, so that a transparency never has to change the style again.
  AddExStyle(m_hWnd, WS_EX_LAYERED);
  SetAlpha(m_hWnd, m_transparency);
  SetClickThrough(stored.clickThrough);
}

void CMeterDlg::SaveSettings() {
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  WriteSettings(*m_valueStore, m_settings, m_transparency,
                PixelRect{r.left, r.top, r.right - r.left, r.bottom - r.top});
}

void CMeterDlg::SetClickThrough(bool on) {
  if (on == m_settings.m_clickThrough) return;
  if (on) {
    AddExStyle(m_hWnd, WS_EX_TRANSPARENT);
    AddExStyle(m_hWnd, WS_EX_LAYERED);
  } else {
    RemoveExStyle(m_hWnd, WS_EX_TRANSPARENT);  // layered stays
  }
  SetAlpha(m_hWnd, m_transparency);
  m_settings.m_clickThrough = on;
}

void CMeterDlg::OnOnTop() {
  SetTopmost(m_hWnd, !m_settings.m_onTop);
  m_settings.m_onTop = !m_settings.m_onTop;
  SaveSettings();
}

// The next frame draws in the other colour set.
void CMeterDlg::OnLightMode() {
  m_settings.m_light = !m_settings.m_light;
  SaveSettings();
}

void CMeterDlg::OnPendingRenames() {
  m_settings.m_renames = !m_settings.m_renames;
  // The restart line follows at once rather than with the next minute's check.
  CheckPendingReboot();
  SaveSettings();
}

void CMeterDlg::OnTransparency(int32_t percent) {
  m_transparency = percent;
  AddExStyle(m_hWnd, WS_EX_LAYERED);
  SetAlpha(m_hWnd, m_transparency);
  SaveSettings();
}

void CMeterDlg::OnClickThrough() {
  SetClickThrough(!m_settings.m_clickThrough);
  SaveSettings();
}
