// The settings rules over the real registry of the test prefix: every kind of stored value read
// back through the registry store, and the written form as the registry keeps it.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

#include "app/registry_value_store_win.h"
#include "app/settings_store.h"
#include "tests/support/loaded_settings_check.h"
#include "settings_key.h"

namespace {

// Inherits the key removal around each test, so a case starts with no stored values and leaves
// none behind.
class SettingsRegistry : public SettingsKeyTest {};

TEST_F(SettingsRegistry, EveryKindOfStoredValueReadsBackByTheRules) {
  struct Row {
    const char* name;
    DWORD type;
    ValueBytes bytes;
    std::optional<int32_t> number;  // absent: the value does not count
    // True in the rows whose bytes, read as UTF-16 up to the first null, are the single character
    // 1. The DWORD 0x31 qualifies because its bytes 31 00 00 00 spell that character and a null.
    bool exactlyOne;
  };
  // The stored type does not matter, only the bytes. Seven characters and a null make 16 bytes and
  // still count; eight characters do not, even when the missing null keeps them at 16 bytes. An
  // odd last byte is dropped, so '1', '5' and half a character give 15.
  const Row rows[] = {
      {"1", REG_SZ, TextBytes(L"1"), 1, true},
      {"01", REG_SZ, TextBytes(L"01"), 1, false},
      {"1 and a space", REG_SZ, TextBytes(L"1 "), 1, false},
      {"true", REG_SZ, TextBytes(L"true"), 0, false},
      {"2", REG_SZ, TextBytes(L"2"), 2, false},
      {"leading space and sign", REG_SZ, TextBytes(L" -1200"), -1200, false},
      {"10", REG_SZ, TextBytes(L"10"), 10, false},
      {"100", REG_SZ, TextBytes(L"100"), 100, false},
      {"empty", REG_SZ, TextBytes(L""), 0, false},
      {"no digits", REG_SZ, TextBytes(L"abc"), 0, false},
      {"seven characters", REG_SZ, TextBytes(L"9999999"), 9999999, false},
      {"eight characters: does not fit", REG_SZ, TextBytes(L"12345678"), std::nullopt, false},
      {"16 bytes, no null", REG_SZ, TextBytes(L"12345678", false), std::nullopt, false},
      {"14 bytes, no null", REG_SZ, TextBytes(L"1234567", false), 1234567, false},
      {"odd length", REG_SZ, ValueBytes{'1', 0, '5', 0, '7'}, 15, false},
      {"a DWORD of 1", REG_DWORD, ValueBytes{1, 0, 0, 0}, 0, false},
      {"a DWORD of 0x31", REG_DWORD, ValueBytes{0x31, 0, 0, 0}, 1, true},
      {"binary 1", REG_BINARY, ValueBytes{'1', 0}, 1, true},
      {"binary, 16 bytes, no null", REG_BINARY, ValueBytes(16, '7'), std::nullopt, false},
      {"multi-string 1, 0", REG_MULTI_SZ, ValueBytes{'1', 0, 0, 0, '0', 0, 0, 0, 0, 0}, 1, true},
      {"expandable 42", REG_EXPAND_SZ, TextBytes(L"42"), 42, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // All nine settings get the same bytes, so one row tries the rule on flags and numbers alike.
    for (const wchar_t* name : kSettingNames) SetRawValue(name, row.type, row.bytes);
    RegistryValueStore store;
    const StoredSettings s = ReadSettings(store);
    ExpectLoadedAs(s, row.number, row.exactlyOne);
    // The fixture clears the key only around the whole test, so each row has to clean up for the
    // next.
    DeleteSettingsKey();
  }
}

TEST_F(SettingsRegistry, NoKeyReadsAsDefaultsAndCreatesNothing) {
  RegistryValueStore store;
  const StoredSettings s = ReadSettings(store);
  EXPECT_EQ(s.window, (PixelRect{100, 100, 400, 150}));
  EXPECT_FALSE(s.onTop.has_value());
  // SetUp asserted that the key was absent, so a key found here would come from opening the store
  // or reading from it.
  EXPECT_FALSE(SettingsKeyExists());
}

TEST_F(SettingsRegistry, WritesNineStringsWithTheirNullAndReadsThemBack) {
  RegistryValueStore store;
  // The saved order differs from the argument order: three flags, the rectangle, the transparency,
  // then the fourth flag. 9999999 has seven characters, the longest text that reads back.
  WriteSettings(store, SettingFlags{true, false, true, false}, 9999999,
                PixelRect{-1200, 40, 1280, 512});
  EXPECT_EQ(SavedTexts(), L"1,0,1,-1200,40,1280,512,9999999,0");
  const std::optional<RawValue> x = ReadRawValue(L"x");
  ASSERT_TRUE(x.has_value());
  EXPECT_EQ(x->bytes.size(), 12u) << "5 characters and the null, 2 bytes each";

  const StoredSettings s = ReadSettings(store);
  EXPECT_EQ(s.onTop, true);
  EXPECT_EQ(s.light, false);
  EXPECT_EQ(s.window, (PixelRect{-1200, 40, 1280, 512}));
  EXPECT_EQ(s.transparency, 9999999);
  // Saving again replaces every value.
  WriteSettings(store, SettingFlags{}, 0, PixelRect{100, 100, 400, 150});
  // Shorter texts now replace longer ones, such as 100 over -1200; SavedText would fail on
  // characters left after the null.
  EXPECT_EQ(SavedTexts(), L"0,0,0,100,100,400,150,0,0");
}

}  // namespace
