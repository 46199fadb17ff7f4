#pragma once
// The system's clocks for the texts of a frame.

#include "render/frame_clock.h"

class SystemFrameClock : public FrameClock {
 public:
  uint64_t TickCount() override;
  size_t FormatLocalTime(int64_t time, const wchar_t* format, std::span<wchar_t> buffer) override;
};
