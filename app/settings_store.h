#pragma once
// The stored form of the settings: nine text values under the user's key, read into a 16-byte
// buffer by fixed rules and written back whole in table order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/value_store.h"
#include "model/pixel_types.h"
#include "model/setting_flags.h"

inline constexpr wchar_t kSettingsKeyPath[] = L"Software\\Brisel\\Vantic";

// The value names in the order they are written and read.
inline constexpr std::array<const wchar_t*, 9> kSettingNames = {
    L"ontop", L"light", L"renames", L"x", L"y", L"cx", L"cy", L"transparency", L"clickthrough"};

// Bytes read per value: 8 UTF-16 code units, the terminating null included.
inline constexpr size_t kValueBufferBytes = 16;

// The text of a value's bytes, taken as UTF-16 up to the first null whatever type it was stored
// with; a trailing odd byte is dropped. Absent when the text does not fit the buffer with its
// null, that is, when it is longer than 7 characters.
std::optional<std::wstring> StoredText(std::span<const uint8_t> bytes);

// The text as a decimal number, converted as wcstol with base 10 does it: leading white space and
// a sign are allowed, conversion stops at the first non-digit, no digits give 0.
int32_t DecimalValue(std::wstring_view text);

// A stored flag is on only for the exact text "1".
bool IsOnText(std::wstring_view text);

// A set of the nine values, a bit each in table order.
using SettingSet = uint16_t;
constexpr SettingSet SettingBit(size_t index) {
  return static_cast<SettingSet>(1u << index);
}
inline constexpr SettingSet kOnTopSetting = SettingBit(0);
inline constexpr SettingSet kLightSetting = SettingBit(1);
inline constexpr SettingSet kRenamesSetting = SettingBit(2);
inline constexpr SettingSet kWindowSettings =
    SettingBit(3) | SettingBit(4) | SettingBit(5) | SettingBit(6);  // x, y, cx, cy
inline constexpr SettingSet kTransparencySetting = SettingBit(7);
inline constexpr SettingSet kClickThroughSetting = SettingBit(8);
inline constexpr SettingSet kAllSettings = SettingBit(9) - 1;

// The window values (place and size) that differ between two rectangles: those a drag or a resize
// chose, where the others keep what is stored.
SettingSet WindowSettingsChanged(const PixelRect& from, const PixelRect& to);

// The settings as loaded; what is absent or unreadable takes the defaults.
struct StoredSettings {
  std::optional<bool> onTop;  // absent: the stacking order is left untouched
  std::optional<bool> light;
  std::optional<bool> renames;
  PixelRect window{100, 100, 400, 150};
  std::optional<int32_t> transparency;
  bool clickThrough = false;
  // The values that could not be read for a reason other than their absence: they are still
  // stored as the user left them, and took their defaults here only for now.
  SettingSet unread = 0;
};

// Reads the nine values in table order; with no key every value takes its default.
StoredSettings ReadSettings(ValueStore& store);

// Writes the nine values in table order as "%i" texts, but those of `keep`, which stay as they are
// stored; nothing when the key cannot be created.
void WriteSettings(ValueStore& store, const SettingFlags& flags, int32_t transparency,
                   const PixelRect& window, SettingSet keep = 0);
