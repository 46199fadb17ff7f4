/*
 * Builds and recognises dump names and keeps a sorted, fixed-size list of the newest dumps. Offer
 * finds a new dump's place with Newer, shifts the older ones down and passes out the one
 * displaced, so a caller can act on each drop while still listing the folder.
 */
#include "app/crash_dump_files.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr std::wstring_view kPrefix = L"vantic-";
constexpr std::wstring_view kSuffix = L".dmp";

bool SameLetters(std::wstring_view a, std::wstring_view b) {
  const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](wchar_t x, wchar_t y) { return lower(x) == lower(y); });
}

std::wstring_view NameOf(const DumpFile& file) {
  return std::wstring_view(file.name.data());
}

bool Newer(const DumpFile& a, const DumpFile& b) {
  return a.written != b.written ? a.written > b.written : NameOf(a) > NameOf(b);
}

}  // namespace

size_t FormatDumpFileName(const DumpTime& time, uint32_t pid, wchar_t* out, size_t capacity) {
  const int length =
      std::swprintf(out, capacity, L"vantic-%04u%02u%02u-%02u%02u%02u-%lu.dmp", unsigned{time.year},
                    unsigned{time.month}, unsigned{time.day}, unsigned{time.hour},
                    unsigned{time.minute}, unsigned{time.second}, static_cast<unsigned long>(pid));
  // The terminator needs room too: a 31-character name fits a capacity of 32, while 31 gives 0.
  return length < 0 || static_cast<size_t>(length) >= capacity ? 0 : static_cast<size_t>(length);
}

bool IsDumpFileName(std::wstring_view name) {
  // The size test comes first and keeps both substr calls in range; "vantic-.dmp", with nothing
  // between, is refused.
  return name.size() > kPrefix.size() + kSuffix.size() &&
         SameLetters(name.substr(0, kPrefix.size()), kPrefix) &&
         SameLetters(name.substr(name.size() - kSuffix.size()), kSuffix);
}

bool DumpRetention::Offer(uint64_t written, std::wstring_view name, DumpFile& dropped) {
  DumpFile file;
  file.written = written;
  // At most 255 characters are copied, so the zero-initialised last element still ends the name.
  const size_t length = std::min(name.size(), file.name.size() - 1);
  std::copy_n(name.begin(), length, file.name.begin());
  // The place among the kept dumps, newest first; past the end when it is older than all of them.
  const size_t place =
      static_cast<size_t>(std::find_if(m_kept.begin(), m_kept.begin() + m_count,
                                       [&](const DumpFile& kept) { return Newer(file, kept); }) -
                          m_kept.begin());
  // Reached only with five kept, all newer; m_kept[place] would be out of bounds.
  if (place == kKeptDumps) {
    dropped = file;
    return true;
  }
  const bool full = m_count == kKeptDumps;
  // Saved before the shift overwrites it.
  if (full) dropped = m_kept[kKeptDumps - 1];
  // Backward because the ranges overlap: when full with place 1, slots 1 to 3 move to 2 to 4.
  std::move_backward(m_kept.begin() + place, m_kept.begin() + (full ? m_count - 1 : m_count),
                     m_kept.begin() + (full ? m_count : m_count + 1));
  m_kept[place] = file;
  if (!full) ++m_count;
  return full;
}
