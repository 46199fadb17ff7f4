#pragma once
// The crash-dump folder's files: how a dump is named, which files of the folder are dumps, and
// which dumps stay when a new one is written (the newest five, by the time each was written).
// Heap-free, since it runs while the process is crashing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr size_t kKeptDumps = 5;
// Room for a file name of the folder, its null included (the system's longest name component).
constexpr size_t kDumpNameChars = 256;

// The local time a dump is named after.
struct DumpTime {
  uint16_t year, month, day, hour, minute, second;
};

// Writes the name of a dump made at `time` by process `pid` into `out`, as
// "vantic-20250307-141503-4242.dmp", and returns its length; 0 when `capacity` is too small.
size_t FormatDumpFileName(const DumpTime& time, uint32_t pid, wchar_t* out, size_t capacity);

// Whether a file of the folder is one of the dumps: "vantic-" ... ".dmp", in any case.
bool IsDumpFileName(std::wstring_view name);

// A dump of the folder: its name and when it was last written (any unit that grows with time).
struct DumpFile {
  uint64_t written = 0;
  std::array<wchar_t, kDumpNameChars> name{};  // null-terminated
};

// Keeps the newest kKeptDumps of the dumps it is shown, whatever their order; each one that falls
// out of them is handed back at once, to be deleted. Of two written at the same time the one
// with the greater name is the newer.
class DumpRetention {
 public:
  // Shows one dump (a name that does not fit is cut). Returns true, with `dropped` set, when a
  // dump falls out of the newest: this one, or one shown before.
  bool Offer(uint64_t written, std::wstring_view name, DumpFile& dropped);

 private:
  std::array<DumpFile, kKeptDumps> m_kept{};  // newest first
  size_t m_count = 0;
};
