#include "render/frame_clock_win.h"

#include <windows.h>

#include <ctime>
#include <cwchar>

uint64_t SystemFrameClock::TickCount() {
  return ::GetTickCount64();
}

size_t SystemFrameClock::FormatLocalTime(int64_t time, const wchar_t* format,
                                         std::span<wchar_t> buffer) {
  if (buffer.empty()) return 0;
  const __time64_t t = time;
  tm local{};
  if (_localtime64_s(&local, &t) != 0) return 0;
  const size_t length = std::wcsftime(buffer.data(), buffer.size(), format, &local);
  // Some run times fill the buffer to the last character without a terminator instead of failing.
  return length < buffer.size() ? length : 0;
}
