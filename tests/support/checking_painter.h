#pragma once
// A painter for native runs of the real frame path: instead of pixels it checks each composed
// frame (tests/support/frame_checks.h) and keeps the first problem. With it, a measurer of fixed
// metrics and a clock that converts times with the C library as the window's clock does.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <cwchar>
#include <span>
#include <string>
#include <string_view>

#include "model/meter_core.h"
#include "render/frame_clock.h"
#include "render/strip_render.h"
#include "render/text_measurer.h"
#include "tests/support/frame_checks.h"

// Every character charWidth wide, every line lineHeight high.
class MetricMeasurer : public TextMeasurer {
 public:
  int32_t charWidth = 7;
  int32_t lineHeight = 15;

  int32_t FitSingleLine(const FontSpec&, std::wstring_view text, PixelRect& rect) override {
    rect.width = charWidth * static_cast<int32_t>(text.size());
    rect.height = lineHeight;
    return lineHeight;
  }
};

// A tick count that the caller moves, and local time from the C library with the window's rules:
// 0 when the conversion fails or the text does not fit with its null.
class LocalFrameClock : public FrameClock {
 public:
  uint64_t ticks = 0;

  uint64_t TickCount() override { return ticks; }
  size_t FormatLocalTime(int64_t time, const wchar_t* format, std::span<wchar_t> buffer) override {
    static_assert(sizeof(time_t) == sizeof(int64_t), "calendar times of 64 bits");
    if (buffer.empty()) return 0;
    const time_t t = time;
    tm local{};
    if (!localtime_r(&t, &local)) return 0;
    const size_t length = std::wcsftime(buffer.data(), buffer.size(), format, &local);
    return length < buffer.size() ? length : 0;
  }
};

class CheckingPainter : public StripPainter {
 public:
  CheckingPainter(const MeterCore& meter, LocalFrameClock& clock)
      : m_meter(meter), m_clock(clock) {}

  MetricMeasurer measurer;
  size_t frames = 0;    // frames composed and checked
  std::string problem;  // the first problem found, with the frame's number

  void BeginFrame() override { m_open = true; }
  TextMeasurer& Measurer() override { return measurer; }
  void Paint(const StripFrame& frame) override {
    ++frames;
    if (!problem.empty()) return;
    std::string found = m_open ? FrameProblem(m_meter, frame, m_clock.ticks) : "painted unopened";
    if (found.empty()) found = ScaleProblem(m_meter);
    if (!found.empty()) problem = "frame " + std::to_string(frames) + ": " + found;
  }
  void EndFrame() override { m_open = false; }

 private:
  const MeterCore& m_meter;
  LocalFrameClock& m_clock;
  bool m_open = false;
};
