// The settings reader over stored values of any type and length: the nine values are taken from
// the input as raw bytes (0 to 24 of them, odd and unterminated lengths included), behind a key
// that may not open. The result must be what the reading rules give for those bytes, computed
// here on their own terms; the key must be used in order (open, nine reads, close); and what
// WriteSettings stores must read back as the settings written.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "app/window_modes.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A settings key in memory that holds raw bytes, as the registry does whatever the stored type,
// and checks that it is used as the store's contract says.
class FuzzStore final : public ValueStore {
 public:
  bool opens = true;
  bool creates = true;
  std::map<std::wstring, Bytes> values;
  std::vector<std::wstring> reads;
  int closes = 0;

  ValueRead OpenForReading() override {
    FUZZ_CHECK(!m_open, "opened twice");
    m_open = opens;
    return opens ? ValueRead::kRead : ValueRead::kAbsent;
  }
  bool CreateForSaving() override {
    FUZZ_CHECK(!m_open, "created while open");
    m_open = creates;
    return creates;
  }
  ValueRead ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) override {
    FUZZ_CHECK(m_open, "read without an open key");
    reads.emplace_back(name);
    const auto found = values.find(name);
    if (found == values.end()) return ValueRead::kAbsent;
    // The registry reports a value larger than the caller's buffer as "more data" and copies
    // nothing.
    if (found->second.size() > buffer.size()) return ValueRead::kAbsent;
    std::copy(found->second.begin(), found->second.end(), buffer.begin());
    size = found->second.size();
    return ValueRead::kRead;
  }
  void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) override {
    FUZZ_CHECK(m_open, "write without an open key");
    FUZZ_CHECK(bytes >= 2 && bytes % 2 == 0, "odd or empty size of a written text");
    const size_t units = bytes / 2;
    // The stored size counts the text and its null, and nothing past it.
    for (size_t i = 0; i + 1 < units; ++i) FUZZ_CHECK(text[i] != L'\0', "null inside a text");
    FUZZ_CHECK(text[units - 1] == L'\0', "written text not terminated at its size");
    Bytes stored;
    for (size_t i = 0; i < units; ++i) {
      stored.push_back(static_cast<uint8_t>(text[i] & 0xFF));
      stored.push_back(static_cast<uint8_t>((text[i] >> 8) & 0xFF));
    }
    values[name] = stored;
  }
  void Close() override {
    FUZZ_CHECK(m_open, "closed without an open key");
    m_open = false;
    ++closes;
  }

 private:
  bool m_open = false;
};

// The text of bytes by the reading rules: little-endian UTF-16 units up to the first null unit
// or the last whole unit; absent when it has more than 7 units.
std::optional<std::wstring> TextOf(const Bytes& bytes) {
  std::wstring text;
  for (size_t i = 0; i + 2 <= bytes.size(); i += 2) {
    const wchar_t unit = static_cast<wchar_t>(bytes[i] | bytes[i + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  if (text.size() > 7) return std::nullopt;
  return text;
}

// The text of a stored value: absent too when its bytes do not fit the 16-byte buffer.
std::optional<std::wstring> ExpectedText(const Bytes& bytes) {
  if (bytes.size() > kValueBufferBytes) return std::nullopt;
  return TextOf(bytes);
}

// wcstol in base 10, held to 32 bits: white space, a sign, then digits up to the first
// non-digit; no digits give 0.
int32_t ExpectedNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - L'0'), int64_t{1} << 32);
  }
  const int64_t value = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The settings that the rules give for the stored bytes.
StoredSettings ExpectedSettings(const FuzzStore& store) {
  StoredSettings s;
  if (!store.opens) return s;
  std::array<std::optional<std::wstring>, kSettingNames.size()> t;
  for (size_t i = 0; i < kSettingNames.size(); ++i) {
    const auto found = store.values.find(kSettingNames[i]);
    if (found != store.values.end()) t[i] = ExpectedText(found->second);
  }
  if (t[0]) s.onTop = ExpectedNumber(*t[0]) == 1;
  if (t[1]) s.light = *t[1] == L"1";
  if (t[2]) s.renames = *t[2] == L"1";
  if (t[3]) s.window.x = ExpectedNumber(*t[3]);
  if (t[4]) s.window.y = ExpectedNumber(*t[4]);
  if (t[5]) s.window.width = ExpectedNumber(*t[5]);
  if (t[6]) s.window.height = ExpectedNumber(*t[6]);
  if (t[7]) s.transparency = ExpectedNumber(*t[7]);
  s.clickThrough = t[8] && *t[8] == L"1";
  return s;
}

bool SameSettings(const StoredSettings& a, const StoredSettings& b) {
  return a.onTop == b.onTop && a.light == b.light && a.renames == b.renames &&
         a.window == b.window && a.transparency == b.transparency &&
         a.clickThrough == b.clickThrough;
}

// Stored bytes of any type: mostly short texts of digits, signs and blanks, sometimes anything.
Bytes StoredBytes(FuzzedDataProvider& in) {
  const size_t length = in.ConsumeIntegralInRange<size_t>(0, 24);
  if (in.ConsumeBool()) return in.ConsumeBytes<uint8_t>(length);
  static constexpr char kChars[] = "0123456789+- \t1";
  Bytes bytes;
  for (size_t i = 0; i < length / 2; ++i) {
    bytes.push_back(static_cast<uint8_t>(kChars[in.ConsumeIntegralInRange<size_t>(0, 15)]));
    bytes.push_back(0);
  }
  return bytes;
}

// A written number reads back when its text fits the 7 characters of the reading buffer.
bool FitsStoredText(int32_t value) {
  return value >= -999999 && value <= 9999999;
}

// Mostly numbers around the edges of what fits, sometimes any.
int32_t Number(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<int32_t>(-1100000, 10100000)
                          : in.ConsumeIntegral<int32_t>();
}

void CheckRoundTrip(FuzzedDataProvider& in) {
  const SettingFlags flags{in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool()};
  const int32_t transparency = Number(in);
  const PixelRect window{Number(in), Number(in), Number(in), Number(in)};
  FuzzStore store;
  WriteSettings(store, flags, transparency, window);
  FUZZ_CHECK(store.closes == 1 && store.values.size() == kSettingNames.size(),
             "nine values written, then closed");
  const StoredSettings read = ReadSettings(store);
  FUZZ_CHECK(read.onTop == flags.m_onTop && read.light == flags.m_light &&
                 read.renames == flags.m_renames && read.clickThrough == flags.m_clickThrough,
             "flags do not read back");
  const StoredSettings defaults;
  const auto readsBack = [](int32_t written, int32_t got, int32_t fallback) {
    return got == (FitsStoredText(written) ? written : fallback);
  };
  FUZZ_CHECK(readsBack(window.x, read.window.x, defaults.window.x) &&
                 readsBack(window.y, read.window.y, defaults.window.y) &&
                 readsBack(window.width, read.window.width, defaults.window.width) &&
                 readsBack(window.height, read.window.height, defaults.window.height),
             "geometry does not read back");
  FUZZ_CHECK(
      read.transparency ==
          (FitsStoredText(transparency) ? std::optional<int32_t>(transparency) : std::nullopt),
      "transparency does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);

  FuzzStore store;
  store.opens = in.ConsumeIntegralInRange<int>(0, 15) != 0;
  for (const wchar_t* name : kSettingNames) {
    if (in.ConsumeBool()) store.values[name] = StoredBytes(in);
  }
  const StoredSettings read = ReadSettings(store);
  FUZZ_CHECK(SameSettings(read, ExpectedSettings(store)), "settings differ from the rules");
  if (store.opens) {
    FUZZ_CHECK(store.reads == std::vector<std::wstring>(kSettingNames.begin(), kSettingNames.end()),
               "values not read once each in table order");
    FUZZ_CHECK(store.closes == 1, "key not closed once");
  } else {
    FUZZ_CHECK(store.reads.empty() && store.closes == 0, "used a key that did not open");
  }
  // Every stored transparency gives an alpha without overflow; 0 is opaque.
  if (read.transparency) {
    const uint8_t alpha = LayeredAlpha(*read.transparency);
    FUZZ_CHECK(*read.transparency != 0 || alpha == 255, "transparency 0 is not opaque");
  }

  CheckRoundTrip(in);

  // The rules on their own, over whatever is left of the input: as stored bytes of any length,
  // and as wide text of any length for the decimal conversion.
  const Bytes rest = in.ConsumeRemainingBytes<uint8_t>();
  const std::optional<std::wstring> text = StoredText(rest);
  FUZZ_CHECK(text == TextOf(rest), "stored text differs from the rules");
  std::wstring wide;
  for (size_t i = 0; i + 2 <= rest.size(); i += 2) {
    wide += static_cast<wchar_t>(rest[i] | rest[i + 1] << 8);
  }
  FUZZ_CHECK(DecimalValue(wide) == ExpectedNumber(wide), "decimal value differs from wcstol");
  return 0;
}
