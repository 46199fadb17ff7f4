#pragma once
// What the texts of a frame read from the system: the time since the system started, for the
// uptime line, and the local wall-clock time of a sample, for the hover readout. The window
// reads the real clocks; tests give fixed values.

#include <cstddef>
#include <cstdint>
#include <span>

class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Milliseconds since the system started, in 64 bits: it does not wrap after 49.7 days.
  virtual uint64_t TickCount() = 0;
  // Converts `time` (seconds since 1 January 1970 UTC) to local time and formats it with the
  // wide-character strftime `format` into `buffer`. Returns the number of characters written,
  // 0 when the conversion or the formatting fails.
  virtual size_t FormatLocalTime(int64_t time, const wchar_t* format,
                                 std::span<wchar_t> buffer) = 0;
};
