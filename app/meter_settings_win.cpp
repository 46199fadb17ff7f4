// The meter window's settings: stored under the user's key, applied as window modes, switched by
// the menu commands.
#include "app/meter_dlg_win.h"

#include <new>

#include "app/settings_store.h"
#include "app/window_modes.h"

namespace {

// Each of these says whether the system took it.
bool SetTopmost(HWND hwnd, bool on) {
  return ::SetWindowPos(hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

void AddExStyle(HWND hwnd, LONG bits) {
  ::SetWindowLongW(hwnd, GWL_EXSTYLE, ::GetWindowLongW(hwnd, GWL_EXSTYLE) | bits);
}

void RemoveExStyle(HWND hwnd, LONG bits) {
  ::SetWindowLongW(hwnd, GWL_EXSTYLE, ::GetWindowLongW(hwnd, GWL_EXSTYLE) & ~bits);
}

bool SetAlpha(HWND hwnd, int32_t transparency) {
  return ::SetLayeredWindowAttributes(hwnd, 0, LayeredAlpha(transparency), LWA_ALPHA) != FALSE;
}

}  // namespace

namespace {

// The stored settings; when memory runs short for the reading, every value counts as unread.
StoredSettings ReadStoredSettings(ValueStore& store) {
  try {
    return ReadSettings(store);
  } catch (const std::bad_alloc&) {
    StoredSettings unread;
    unread.unread = kAllSettings;
    return unread;
  }
}

}  // namespace

void CMeterDlg::LoadSettings() {
  const StoredSettings stored = ReadStoredSettings(*m_valueStore);
  // What could not be read is still stored as the user left it: it takes its default for now, is
  // read again at the next passes, and is not written over until then.
  m_pendingSettings = stored.unread;
  ApplySettings(stored, kAllSettings);
  // Layered from now on, so that a transparency never has to change the style again.
  AddExStyle(m_hWnd, WS_EX_LAYERED);
  ApplyAlpha();
  SetClickThrough(stored.clickThrough);
}

void CMeterDlg::ApplySettings(const StoredSettings& stored, SettingSet which) {
  if ((which & kOnTopSetting) && stored.onTop) {
    m_settings.m_onTop = *stored.onTop;
    ApplyTopmost();
  }
  if ((which & kLightSetting) && stored.light) m_settings.m_light = *stored.light;
  if ((which & kRenamesSetting) && stored.renames) m_settings.m_renames = *stored.renames;
  if ((which & kTransparencySetting) && stored.transparency) {
    m_transparency = *stored.transparency;
  }
  if (which & kWindowSettings) {
    // The size is held to nothing and the strip opens where it was left, unless no monitor shows
    // that place. A part of them read later joins the rest of the stored place.
    const PixelRect& was = m_place.Stored();
    const int32_t now[] = {was.x, was.y, was.width, was.height};
    const int32_t read[] = {stored.window.x, stored.window.y, stored.window.width,
                            stored.window.height};
    int32_t w[4];
    for (size_t i = 0; i < 4; ++i) w[i] = which & SettingBit(3 + i) ? read[i] : now[i];
    const PixelRect& shown = m_place.Restore({w[0], w[1], w[2], w[3]}, *m_monitors);
    // A place that the system did not take is read and applied again at the next pass, and the
    // stored one is not written over until then.
    if (!::SetWindowPos(m_hWnd, HWND_TOP, shown.x, shown.y, shown.width, shown.height, 0)) {
      m_pendingSettings |= which & kWindowSettings;
    } else {
      m_place.Applied(WindowRect());
    }
  }
}

void CMeterDlg::ReadPendingSettings() {
  const StoredSettings stored = ReadStoredSettings(*m_valueStore);
  const SettingSet read = m_pendingSettings & ~stored.unread;
  if (!read) return;
  m_pendingSettings &= ~read;
  ApplySettings(stored, read);
  if (read & kTransparencySetting) ApplyAlpha();
  if (read & kClickThroughSetting) SetClickThrough(stored.clickThrough);
  if (read & kRenamesSetting) CheckPendingReboot();
}

// The place written is the stored one, not the one a missing monitor made the strip show.
void CMeterDlg::SaveSettings() {
  // Memory that runs short leaves the key as it was, as a key that cannot be created does; every
  // save writes all that the user chose, so the next one makes up for it.
  try {
    WriteSettings(*m_valueStore, m_settings, m_transparency, m_place.Stored(), m_pendingSettings);
  } catch (const std::bad_alloc&) {
    m_valueStore->Close();
  }
}

void CMeterDlg::SetClickThrough(bool on) {
  if (on == m_settings.m_clickThrough) return;
  if (on) {
    AddExStyle(m_hWnd, WS_EX_TRANSPARENT);
    AddExStyle(m_hWnd, WS_EX_LAYERED);
  } else {
    RemoveExStyle(m_hWnd, WS_EX_TRANSPARENT);  // layered stays
  }
  ApplyAlpha();
  m_settings.m_clickThrough = on;
}

// A layered window whose alpha was never set is not drawn at all, and one that missed its on-top
// change sits in the wrong band: what the system did not take is given again at the next frames.
void CMeterDlg::ApplyAlpha() {
  m_alphaUnset = !SetAlpha(m_hWnd, m_transparency);
}

void CMeterDlg::ApplyTopmost() {
  m_topmostUnset = !SetTopmost(m_hWnd, m_settings.m_onTop);
}

void CMeterDlg::ApplyUnsetModes() {
  if (m_alphaUnset) ApplyAlpha();
  if (m_topmostUnset) ApplyTopmost();
}

void CMeterDlg::OnOnTop() {
  m_settings.m_onTop = !m_settings.m_onTop;
  ApplyTopmost();
  m_pendingSettings &= ~kOnTopSetting;
  SaveSettings();
}

// The next frame draws in the other colour set.
void CMeterDlg::OnLightMode() {
  m_settings.m_light = !m_settings.m_light;
  m_pendingSettings &= ~kLightSetting;
  SaveSettings();
}

void CMeterDlg::OnPendingRenames() {
  m_settings.m_renames = !m_settings.m_renames;
  m_pendingSettings &= ~kRenamesSetting;
  // The restart line follows at once rather than with the next minute's check.
  CheckPendingReboot();
  SaveSettings();
}

void CMeterDlg::OnTransparency(int32_t percent) {
  m_transparency = percent;
  m_pendingSettings &= ~kTransparencySetting;
  AddExStyle(m_hWnd, WS_EX_LAYERED);
  ApplyAlpha();
  SaveSettings();
}

void CMeterDlg::OnClickThrough() {
  SetClickThrough(!m_settings.m_clickThrough);
  m_pendingSettings &= ~kClickThroughSetting;
  SaveSettings();
}

LRESULT CMeterDlg::OnDisplayChange(WPARAM, LPARAM) {
  const PixelRect& shown = m_place.Recheck(*m_monitors);
  if (!(shown == WindowRect())) {
    if (::SetWindowPos(m_hWnd, nullptr, shown.x, shown.y, shown.width, shown.height,
                       SWP_NOZORDER | SWP_NOACTIVATE)) {
      m_place.Applied(WindowRect());
    }
  }
  return 0;
}
