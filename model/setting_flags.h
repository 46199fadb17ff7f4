#pragma once
// The four switch settings of the meter.

// Kept together in this order so that one reference reads them all.
struct SettingFlags {
  bool m_onTop = false;
  bool m_light = false;
  bool m_renames = false;
  bool m_clickThrough = false;
};
