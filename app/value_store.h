#pragma once
// The settings key as the settings rules see it: one key open at a time, values read raw into
// the caller's buffer and written as text. The program's store is the current user's registry;
// tests use a table in memory.

#include <cstddef>
#include <cstdint>
#include <span>

class ValueStore {
 public:
  virtual ~ValueStore() = default;
  // Opens the key for reading values; false when it cannot be opened (nothing to close then).
  virtual bool OpenForReading() = 0;
  // Opens the key for saving, creating it when missing; false when that fails.
  virtual bool CreateForSaving() = 0;
  // Copies the bytes of value `name`, whatever its stored type, into `buffer` and sets `size` to
  // their count. False when the value is absent or larger than the buffer.
  virtual bool ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) = 0;
  // Writes value `name` as text; `bytes` is its stored size, two per UTF-16 code unit with the
  // terminating null included. The result is not reported.
  virtual void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) = 0;
  // Closes the key that OpenForReading or CreateForSaving opened.
  virtual void Close() = 0;
};
