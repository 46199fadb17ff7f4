#pragma once
// The meter's settings key in the test prefix: raw writes of any type, raw reads, and a fixture
// that removes the key before and after each test, so that the order of tests never matters.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_store.h"

using ValueBytes = std::vector<uint8_t>;

// UTF-16 bytes of text, with its terminating null unless `terminated` is false.
inline ValueBytes TextBytes(std::wstring_view text, bool terminated = true) {
  ValueBytes bytes(reinterpret_cast<const uint8_t*>(text.data()),
                   reinterpret_cast<const uint8_t*>(text.data() + text.size()));
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

inline void DeleteSettingsKey() {
  RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath);
}

inline bool SettingsKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

// Stores exactly these bytes with this type, creating the key when needed.
inline void SetRawValue(const wchar_t* name, DWORD type, const ValueBytes& bytes) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, type, bytes.data(), static_cast<DWORD>(bytes.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

struct RawValue {
  DWORD type = 0;
  ValueBytes bytes;
};

// The stored bytes as they are (RegGetValueW would add a null to a string that lacks one).
inline std::optional<RawValue> ReadRawValue(const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  RawValue value;
  value.bytes.resize(256);
  DWORD size = static_cast<DWORD>(value.bytes.size());
  const LSTATUS status =
      RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  value.bytes.resize(size);
  return value;
}

// The text of a value that was saved well-formed: REG_SZ, an even size, exactly one null and
// that at the end. Fails the test otherwise.
inline std::wstring SavedText(const wchar_t* name) {
  const std::optional<RawValue> value = ReadRawValue(name);
  if (!value) {
    ADD_FAILURE() << "no value " << std::string(name, name + wcslen(name));
    return L"(absent)";
  }
  const std::wstring text(reinterpret_cast<const wchar_t*>(value->bytes.data()),
                          value->bytes.size() / 2);
  EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(value->bytes.size() % 2, 0u);
  EXPECT_TRUE(!text.empty() && text.find(L'\0') == text.size() - 1)
      << "one terminating null at the end";
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

// The nine saved texts in table order, joined with commas.
inline std::wstring SavedTexts() {
  std::wstring joined;
  for (const wchar_t* name : kSettingNames)
    joined += (joined.empty() ? L"" : L",") + SavedText(name);
  return joined;
}

class SettingsKeyTest : public testing::Test {
 protected:
  void SetUp() override {
    DeleteSettingsKey();
    ASSERT_FALSE(SettingsKeyExists());
  }
  void TearDown() override { DeleteSettingsKey(); }
};
