#include "app/settings_store.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace {

// UTF-16 code units, whatever the width of wchar_t on the host that runs the rules.
constexpr size_t kUnitBytes = 2;
constexpr size_t kMaxTextLength = kValueBufferBytes / kUnitBytes - 1;

// The text of a value; nothing when it is absent or does not fit, and `failed` set when it could
// not be read at all.
std::optional<std::wstring> ReadText(ValueStore& store, const wchar_t* name, bool& failed) {
  std::array<uint8_t, kValueBufferBytes> buffer{};
  size_t size = buffer.size();
  const ValueRead read = store.ReadValue(name, buffer, size);
  failed = read == ValueRead::kFailed;
  if (read != ValueRead::kRead || size > buffer.size()) return std::nullopt;
  return StoredText(std::span<const uint8_t>(buffer.data(), size));
}

void WriteNumber(ValueStore& store, const wchar_t* name, int32_t value) {
  const std::wstring text = std::to_wstring(value);  // "%i"
  store.WriteText(name, text.c_str(), (text.size() + 1) * kUnitBytes);
}

}  // namespace

std::optional<std::wstring> StoredText(std::span<const uint8_t> bytes) {
  // Assembled unit by unit (little-endian, as stored), so that neither the alignment of the
  // buffer nor a missing null can lead past the bytes that were read.
  std::wstring text;
  for (size_t i = 0; i + 1 < bytes.size(); i += kUnitBytes) {
    const auto unit = static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == L'\0') break;
    text.push_back(unit);
  }
  if (text.size() > kMaxTextLength) return std::nullopt;
  return text;
}

int32_t DecimalValue(std::wstring_view text) {
  const std::wstring terminated(text);
  const long value = std::wcstol(terminated.c_str(), nullptr, 10);
  // A long is 64 bits on some hosts; hold the result to what a 32-bit wcstol gives.
  return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

bool IsOnText(std::wstring_view text) {
  return text == L"1";
}

StoredSettings ReadSettings(ValueStore& store) {
  StoredSettings settings;
  switch (store.OpenForReading()) {
    case ValueRead::kRead:
      break;
    case ValueRead::kAbsent:
      return settings;
    case ValueRead::kFailed:
      settings.unread = kAllSettings;
      return settings;
  }
  std::array<std::optional<std::wstring>, kSettingNames.size()> texts;
  for (size_t i = 0; i < kSettingNames.size(); ++i) {
    bool failed = false;
    texts[i] = ReadText(store, kSettingNames[i], failed);
    if (failed) settings.unread |= SettingBit(i);
  }
  store.Close();

  const auto& [onTop, light, renames, x, y, cx, cy, transparency, clickThrough] = texts;
  if (onTop) settings.onTop = DecimalValue(*onTop) == 1;
  if (light) settings.light = IsOnText(*light);
  if (renames) settings.renames = IsOnText(*renames);
  if (x) settings.window.x = DecimalValue(*x);
  if (y) settings.window.y = DecimalValue(*y);
  if (cx) settings.window.width = DecimalValue(*cx);
  if (cy) settings.window.height = DecimalValue(*cy);
  if (transparency) settings.transparency = DecimalValue(*transparency);
  settings.clickThrough = clickThrough && IsOnText(*clickThrough);
  return settings;
}

SettingSet WindowSettingsChanged(const PixelRect& from, const PixelRect& to) {
  const bool changed[] = {from.x != to.x, from.y != to.y, from.width != to.width,
                          from.height != to.height};
  SettingSet set = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (changed[i]) set |= SettingBit(3 + i);
  }
  return set;
}

void WriteSettings(ValueStore& store, const SettingFlags& flags, int32_t transparency,
                   const PixelRect& window, SettingSet keep) {
  if (!store.CreateForSaving()) return;
  const int32_t values[] = {flags.m_onTop, flags.m_light, flags.m_renames,
                            window.x,      window.y,      window.width,
                            window.height, transparency,  flags.m_clickThrough};
  for (size_t i = 0; i < kSettingNames.size(); ++i) {
    if (!(keep & SettingBit(i))) WriteNumber(store, kSettingNames[i], values[i]);
  }
  store.Close();
}
