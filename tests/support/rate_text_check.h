#pragma once
// Reads a rate text back ("<n> bytes/s", "<n> kb/s", "<n> Mb/s") and says what is wrong with it
// as the text of `value`: the unit must be the one whose range holds the value, and the number
// the value in that unit, truncated toward zero. Empty when the text is right.

#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

inline std::string RateTextProblem(std::wstring_view text, int64_t value) {
  struct Unit {
    std::wstring_view name;
    int64_t size;
  };
  constexpr Unit kUnits[] = {{L" bytes/s", 1}, {L" kb/s", 1024}, {L" Mb/s", 1048576}};
  const Unit* unit = nullptr;
  for (const Unit& u : kUnits) {
    if (text.size() > u.name.size() && text.ends_with(u.name)) unit = &u;
  }
  if (!unit) return "no unit";
  const std::wstring_view digits = text.substr(0, text.size() - unit->name.size());
  // The number as "%lli" writes it: an optional minus, then digits without leading zeros.
  const bool negative = digits.starts_with(L'-');
  const std::wstring_view magnitude = digits.substr(negative ? 1 : 0);
  if (magnitude.empty() || magnitude.size() > 19) return "no number";
  if (magnitude.size() > 1 && magnitude[0] == L'0') return "leading zero";
  uint64_t unsignedNumber = 0;
  for (const wchar_t c : magnitude) {
    if (c < L'0' || c > L'9') return "not a number";
    unsignedNumber = unsignedNumber * 10 + static_cast<uint64_t>(c - L'0');
  }
  // Two's complement: the magnitude 2^63 of the lowest value negates to itself.
  const auto number = static_cast<int64_t>(negative ? 0 - unsignedNumber : unsignedNumber);
  // Bytes only below 1 kb, kb only below 1 Mb, Mb from there on.
  const int64_t v = value;
  if (unit->size == 1 && v >= 1024) return "bytes for a value of 1 kb or more";
  if (unit->size == 1024 && (v < 1024 || v >= 1048576)) return "kb outside [1 kb, 1 Mb)";
  if (unit->size == 1048576 && v < 1048576) return "Mb below 1 Mb";
  if (number != v / unit->size) return "number is not the value in its unit";
  return {};
}
