#pragma once
// The settings key as the settings rules see it: one key open at a time, values read raw into
// the caller's buffer and written as text. The program's store is the current user's registry;
// tests use a table in memory.

#include <cstddef>
#include <cstdint>
#include <span>

// What reading the key or one of its values came to. A value that cannot be read for a reason
// other than its absence (the profile is locked, memory ran short) is still stored as it was.
enum class ValueRead { kRead, kAbsent, kFailed };

class ValueStore {
 public:
  virtual ~ValueStore() = default;
  // Opens the key for reading values; nothing to close unless it was read.
  virtual ValueRead OpenForReading() = 0;
  // Opens the key for saving, creating it when missing; false when that fails.
  virtual bool CreateForSaving() = 0;
  // Copies the bytes of value `name`, whatever its stored type, into `buffer` and sets `size` to
  // their count. A value larger than the buffer counts as absent.
  virtual ValueRead ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) = 0;
  // Writes value `name` as text; `bytes` is its stored size, two per UTF-16 code unit with the
  // terminating null included. The result is not reported.
  virtual void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) = 0;
  // Closes the key that OpenForReading or CreateForSaving opened.
  virtual void Close() = 0;
};
