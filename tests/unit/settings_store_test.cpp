// The stored settings: reading rules for every kind of stored value, defaults, the written form,
// and the alpha of a transparency.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "tests/support/loaded_settings_check.h"
#include "app/window_modes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// UTF-16 little-endian bytes of text, with its terminating null unless `terminated` is false.
Bytes Utf16(std::wstring_view text, bool terminated = true) {
  Bytes bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// A key in memory that behaves as the registry does with a caller's buffer, and logs the calls.
class FakeStore final : public ValueStore {
 public:
  bool keyExists = true;
  bool canCreate = true;
  bool openFails = false;                // the key is there but cannot be read
  std::vector<std::wstring> unreadable;  // values that are there but cannot be read
  std::map<std::wstring, Bytes> values;
  std::vector<std::wstring> log;

  ValueRead OpenForReading() override {
    log.push_back(L"open");
    if (openFails) return ValueRead::kFailed;
    return keyExists ? ValueRead::kRead : ValueRead::kAbsent;
  }
  bool CreateForSaving() override {
    log.push_back(L"create");
    return canCreate;
  }
  ValueRead ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) override {
    log.push_back(std::wstring(L"read ") + name);
    if (std::find(unreadable.begin(), unreadable.end(), name) != unreadable.end()) {
      return ValueRead::kFailed;
    }
    const auto found = values.find(name);
    if (found == values.end()) return ValueRead::kAbsent;
    if (found->second.size() > buffer.size()) return ValueRead::kAbsent;  // "more data"
    size = found->second.size();
    if (size != 0) std::memcpy(buffer.data(), found->second.data(), size);
    return ValueRead::kRead;
  }
  void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) override {
    log.push_back(std::wstring(L"write ") + name + L"=" + text + L" " + std::to_wstring(bytes));
  }
  void Close() override { log.push_back(L"close"); }
};

// One stored value, read under every one of the nine names.
struct ValueRow {
  const char* name;
  Bytes bytes;
  std::optional<int32_t> number;  // absent: the value does not count
  bool exactlyOne;
};

const ValueRow kValueRows[] = {
    {"1", Utf16(L"1"), 1, true},
    {"01", Utf16(L"01"), 1, false},
    {"1 and a space", Utf16(L"1 "), 1, false},
    {"true", Utf16(L"true"), 0, false},
    {"2", Utf16(L"2"), 2, false},
    {"leading space and sign", Utf16(L" -1200"), -1200, false},
    {"10", Utf16(L"10"), 10, false},
    {"100", Utf16(L"100"), 100, false},
    {"empty text", Utf16(L""), 0, false},
    {"no bytes at all", Bytes{}, 0, false},
    {"seven characters", Utf16(L"9999999"), 9999999, false},
    {"eight characters do not fit", Utf16(L"12345678"), std::nullopt, false},
    {"no digits", Utf16(L"x12"), 0, false},
    {"digits then text", Utf16(L"12px"), 12, false},
    {"16 bytes, no null", Utf16(L"12345678", false), std::nullopt, false},
    {"14 bytes, no null", Utf16(L"1234567", false), 1234567, false},
    {"2 bytes, no null", Utf16(L"1", false), 1, true},
    {"odd length: a stray byte after 1", Bytes{'1', 0, '2'}, 1, true},
    {"odd length: one byte", Bytes{'1'}, 0, false},
    {"odd length: 15 bytes, no null",
     Bytes{'1', 0, '2', 0, '3', 0, '4', 0, '5', 0, '6', 0, '7', 0, '8'}, 1234567, false},
    {"a DWORD of 1", Bytes{1, 0, 0, 0}, 0, false},
    {"a DWORD of 0x31, the code of 1", Bytes{0x31, 0, 0, 0}, 1, true},
    {"a DWORD of 100", Bytes{100, 0, 0, 0}, 0, false},
    {"binary, no null in 16 bytes", Bytes(16, 0x31), std::nullopt, false},
    {"multi-string 1, 2", Bytes{'1', 0, 0, 0, '2', 0, 0, 0, 0, 0}, 1, true},
    {"multi-string too long", Bytes(20, 0x31), std::nullopt, false},
};

TEST(ReadSettings, EveryKindOfStoredValueUnderEveryName) {
  for (const ValueRow& row : kValueRows) {
    SCOPED_TRACE(row.name);
    FakeStore store;
    for (const wchar_t* name : kSettingNames) store.values[name] = row.bytes;
    const StoredSettings s = ReadSettings(store);
    ExpectLoadedAs(s, row.number, row.exactlyOne);
  }
}

TEST(ReadSettings, NoKeyGivesEveryDefaultAndClosesNothing) {
  FakeStore store;
  store.keyExists = false;
  store.values[L"x"] = Utf16(L"5");  // unreachable without the key
  const StoredSettings s = ReadSettings(store);
  EXPECT_FALSE(s.onTop.has_value());
  EXPECT_FALSE(s.light.has_value());
  EXPECT_FALSE(s.renames.has_value());
  EXPECT_EQ(s.window, (PixelRect{100, 100, 400, 150}));
  EXPECT_FALSE(s.transparency.has_value());
  EXPECT_FALSE(s.clickThrough);
  EXPECT_EQ(store.log, std::vector<std::wstring>{L"open"});
}

TEST(ReadSettings, ReadsTheNineValuesInTableOrderThenCloses) {
  FakeStore store;
  store.values = {{L"ontop", Utf16(L"1")},
                  {L"light", Utf16(L"1")},
                  {L"cx", Utf16(L"640")},
                  {L"transparency", Utf16(L"25")}};
  const StoredSettings s = ReadSettings(store);
  EXPECT_EQ(store.log,
            (std::vector<std::wstring>{L"open", L"read ontop", L"read light", L"read renames",
                                       L"read x", L"read y", L"read cx", L"read cy",
                                       L"read transparency", L"read clickthrough", L"close"}));
  // Each missing value takes its own default; the others are read.
  EXPECT_EQ(s.onTop, true);
  EXPECT_EQ(s.light, true);
  EXPECT_FALSE(s.renames.has_value());
  EXPECT_EQ(s.window, (PixelRect{100, 100, 640, 150}));
  EXPECT_EQ(s.transparency, 25);
  EXPECT_FALSE(s.clickThrough);
}

// A key or value that is there but cannot be read (a locked profile, memory that ran short) takes
// its default for now and is marked unread; an absent one is not.
TEST(ReadSettings, WhatCouldNotBeReadIsMarkedAndTakesItsDefault) {
  struct Row {
    const char* what;
    bool openFails;
    std::vector<std::wstring> unreadable;
    SettingSet unread;
  };
  const Row rows[] = {
      {"every value read", false, {}, 0},
      {"the key cannot be opened", true, {}, kAllSettings},
      {"light and y", false, {L"light", L"y"}, kLightSetting | SettingBit(4)},
      {"an absent value that cannot be read", false, {L"renames"}, kRenamesSetting},
      {"all nine",
       false,
       {L"ontop", L"light", L"renames", L"x", L"y", L"cx", L"cy", L"transparency", L"clickthrough"},
       kAllSettings},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeStore store;
    store.values = {{L"light", Utf16(L"1")}, {L"y", Utf16(L"20")}, {L"x", Utf16(L"30")}};
    store.openFails = row.openFails;
    store.unreadable = row.unreadable;
    const StoredSettings stored = ReadSettings(store);
    EXPECT_EQ(stored.unread, row.unread);
    const bool lightRead = !(row.unread & kLightSetting);
    EXPECT_EQ(stored.light, lightRead ? std::optional<bool>(true) : std::nullopt);
    EXPECT_EQ(stored.window.y, row.unread & SettingBit(4) ? 100 : 20);
    EXPECT_EQ(stored.window.x, row.unread & SettingBit(3) ? 100 : 30);
    // An absent key reads nothing and closes nothing.
    EXPECT_EQ(store.log.back(), row.openFails ? L"open" : L"close");
  }
}

TEST(WriteSettings, NineTextsInTableOrderWithTheirNullCounted) {
  FakeStore store;
  const SettingFlags flags{true, false, true, true};
  WriteSettings(store, flags, 75, PixelRect{-1200, 5, 1280, 128});
  EXPECT_EQ(store.log,
            (std::vector<std::wstring>{
                L"create", L"write ontop=1 4", L"write light=0 4", L"write renames=1 4",
                L"write x=-1200 12", L"write y=5 4", L"write cx=1280 10", L"write cy=128 8",
                L"write transparency=75 6", L"write clickthrough=1 4", L"close"}));
}

TEST(WriteSettings, DefaultsAsAFreshStripSavesThem) {
  FakeStore store;
  WriteSettings(store, SettingFlags{}, 0, PixelRect{100, 100, 400, 150});
  std::wstring texts;
  for (const std::wstring& entry : store.log) {
    const size_t eq = entry.find(L'=');
    if (eq != std::wstring::npos)
      texts += entry.substr(eq + 1, entry.find(L' ', eq) - eq - 1) + L",";
  }
  EXPECT_EQ(texts, L"0,0,0,100,100,400,150,0,0,");
}

// Values still unread are left as they are stored; the others are written as usual.
TEST(WriteSettings, ValuesToKeepAreNotWritten) {
  FakeStore store;
  WriteSettings(store, SettingFlags{true, false, true, false}, 50, PixelRect{1, 2, 3, 4},
                kLightSetting | kWindowSettings);
  EXPECT_EQ(store.log, (std::vector<std::wstring>{L"create", L"write ontop=1 4",
                                                  L"write renames=1 4", L"write transparency=50 6",
                                                  L"write clickthrough=0 4", L"close"}));
}

// What a drag or a resize changed of the place and size, and nothing it left alone.
TEST(WindowSettingsChanged, OnlyTheValuesThatDiffer) {
  const PixelRect from{100, 100, 400, 150};
  const struct {
    PixelRect to;
    SettingSet changed;
  } rows[] = {
      {{100, 100, 400, 150}, 0},
      {{140, 90, 400, 150}, SettingBit(3) | SettingBit(4)},
      {{100, 100, 440, 150}, SettingBit(5)},
      {{100, 80, 400, 170}, SettingBit(4) | SettingBit(6)},
      {{60, 60, 440, 190}, kWindowSettings},
  };
  for (const auto& row : rows) EXPECT_EQ(WindowSettingsChanged(from, row.to), row.changed);
}

TEST(WriteSettings, NothingWhenTheKeyCannotBeCreated) {
  FakeStore store;
  store.canCreate = false;
  WriteSettings(store, SettingFlags{true, true, true, true}, 50, PixelRect{1, 2, 3, 4});
  EXPECT_EQ(store.log, std::vector<std::wstring>{L"create"});
}

TEST(LayeredAlpha, MenuValuesStoredValuesAndValuesOutOfRange) {
  const int32_t rows[][2] = {
      {0, 255},        {10, 25}, {25, 63}, {50, 127}, {75, 191},
      {100, 255},      {1, 2},   {33, 84}, {101, 1},  // 257: the low 8 bits
      {9999999, 93},    // 2,549,999,745 overflows 32 bits; / 100 = 25,499,997 = 0x1851E5D
      {-1, 254},        // -2 as a byte
      {-999999, 19},    // -2,549,997 as a byte
      {INT32_MAX, 99},  // 5,476,083,299 = 0x146656D63
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "transparency " << row[0]);
    EXPECT_EQ(LayeredAlpha(row[0]), row[1]);
  }
}

}  // namespace
