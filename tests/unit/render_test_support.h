#pragma once
// Shared pieces of the rendering tests: a meter state without probes, a text measurer with fixed
// metrics, a clock with fixed readings, and readable one-line descriptions of drawing operations.

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/meter_core.h"
#include "tests/support/still_meter.h"
#include "render/draw_list.h"
#include "render/frame_clock.h"
#include "render/strip_frame.h"
#include "render/text_measurer.h"

// Every character 7 pixels wide, every line lineHeight high. Remembers what it was last given.
class FixedMeasurer : public TextMeasurer {
 public:
  int32_t lineHeight = 15;
  PixelRect given;
  std::wstring givenFace;
  int32_t givenDpi = 0;

  int32_t FitSingleLine(const FontSpec& font, std::wstring_view text, PixelRect& rect) override {
    given = rect;
    givenFace = font.face;
    givenDpi = font.dpi;
    rect.width = 7 * static_cast<int32_t>(text.size());
    rect.height = lineHeight;
    return rect.height;
  }
};

// A tick count that stands still. A sample time t shows as "t<t>", so that a test sees which
// sample was shown; with formatFails set, every formatting fails.
class FixedClock : public FrameClock {
 public:
  uint64_t ticks = 0;
  bool formatFails = false;
  std::wstring givenFormat;
  size_t givenCapacity = 0;

  uint64_t TickCount() override { return ticks; }
  size_t FormatLocalTime(int64_t time, const wchar_t* format, std::span<wchar_t> buffer) override {
    givenFormat = format;
    givenCapacity = buffer.size();
    if (formatFails) return 0;
    const int n =
        std::swprintf(buffer.data(), buffer.size(), L"t%lld", static_cast<long long>(time));
    return n < 0 ? 0 : static_cast<size_t>(n);
  }
};

inline std::string Narrow(std::wstring_view text) {
  return std::string(text.begin(), text.end());
}

inline std::string Hex(Rgb c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", c.r, c.g, c.b);
  return buffer;
}

inline std::string Describe(const DrawOp& op) {
  const PixelRect& r = op.rect;
  const std::string at = std::to_string(r.x) + "," + std::to_string(r.y);
  const std::string size = std::to_string(r.width) + "x" + std::to_string(r.height);
  switch (op.kind) {
    case DrawOpKind::FillRect:
      return "fill " + at + " " + size + " " + Hex(op.colour);
    case DrawOpKind::Text:
      return "text " + at + " " + Hex(op.colour) + " " + Narrow(op.text);
    case DrawOpKind::TextInRect:
      return "textrect " + at + " " + size + " " + Hex(op.colour) + " " + Narrow(op.text);
    case DrawOpKind::Curve:
      return "curve " + Hex(op.colour) + " a" + std::to_string(op.fillAlpha) +
             (op.outlined ? " outline" : "") + " n" + std::to_string(op.points.size());
    case DrawOpKind::SelectFont:
      return "font " + Narrow(op.font.face) + " " + std::to_string(op.font.sizeTenths);
  }
  return "?";
}

inline std::vector<std::string> DescribeAll(const DrawList& ops) {
  std::vector<std::string> lines;
  for (const DrawOp& op : ops.Ops()) lines.push_back(Describe(op));
  return lines;
}
