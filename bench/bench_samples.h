#pragma once
// Busy, repeatable sample sets for the frame benchmarks: every curve and label has work to do.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "model/meter_core.h"
#include "render/frame_clock.h"
#include "render/text_measurer.h"

inline int32_t BenchRandom(int32_t limit) {
  static uint32_t seed = 12345;
  seed = seed * 1664525u + 1013904223u;
  return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(limit));
}

inline void PushRandomSample(MeterCore& meter) {
  meter.PushSamples({BenchRandom(3000000), BenchRandom(400000)}, BenchRandom(101),
                    40 + BenchRandom(20), {BenchRandom(20000000), BenchRandom(5000000)},
                    1700000000);
}

// Text of fixed metrics: seven pixels a character, fifteen a line.
class BenchMeasurer : public TextMeasurer {
 public:
  int32_t FitSingleLine(const FontSpec&, std::wstring_view text, PixelRect& rect) override {
    rect.width = 7 * static_cast<int32_t>(text.size());
    rect.height = 15;
    return rect.height;
  }
};

// A machine up for a day; every sample time formats as a fixed clock time.
class BenchClock : public FrameClock {
 public:
  uint64_t TickCount() override { return 86400000; }
  size_t FormatLocalTime(int64_t, const wchar_t*, std::span<wchar_t> buffer) override {
    constexpr wchar_t kTime[] = L"12:34:56";
    if (buffer.size() < std::size(kTime)) return 0;
    std::copy(std::begin(kTime), std::end(kTime), buffer.begin());
    return std::size(kTime) - 1;
  }
};
