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

// The settings as loaded; what is absent or unreadable takes the defaults.
struct StoredSettings {
  std::optional<bool> onTop;  // absent: the stacking order is left untouched
  std::optional<bool> light;
  std::optional<bool> renames;
  PixelRect window{100, 100, 400, 150};
  std::optional<int32_t> transparency;
  bool clickThrough = false;
};

// Reads the nine values in table order; with no key every value takes its default.
StoredSettings ReadSettings(ValueStore& store);

// Writes the nine values in table order as "%i" texts; nothing when the key cannot be created.
void WriteSettings(ValueStore& store, const SettingFlags& flags, int32_t transparency,
                   const PixelRect& window);
