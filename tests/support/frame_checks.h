#pragma once
// What every composed frame must be, whatever state the meter is in. Complete: the strip font
// first, every visible pixel covered by a background fill, the border last. Paintable: rectangle
// edges within the 32 bits that the painter converts them to, curve points finite, taken from the
// frame's own lists and growing in x over the frame's columns. Readable: the rate lines and the
// uptime line read back as the values they show. And the scales as the display update may leave
// them. Used by the fuzzers and the long-life test; each function names the first thing wrong,
// or returns an empty text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/meter_core.h"
#include "render/strip_frame.h"
#include "render/strip_palette.h"
#include "tests/support/rate_text_check.h"

namespace frame_checks {

constexpr size_t kMaxOps = 64;  // a busy frame has about 55

inline bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

inline bool IsFont(const wchar_t* face, const FontSpec& font) {
  return face && std::wcscmp(face, font.face) == 0;
}

inline bool EdgesFit(const PixelRect& r) {
  return FitsInt32(int64_t{r.x} + r.width) && FitsInt32(int64_t{r.y} + r.height);
}

// Every visible pixel, columns max(L, 0) to 1279 of rows 0 to h - 1, lies in a background fill,
// so nothing of an earlier frame or size can show. Coverage changes only at the rows where a fill
// begins or ends, so those rows are the ones looked at.
inline std::string CoverageProblem(const StripFrame& frame, const StripPalette& palette) {
  const StripLayout& l = frame.layout;
  std::vector<PixelRect> fills;
  std::vector<int64_t> rows = {0};
  for (const DrawOp& op : frame.ops.Ops()) {
    if (op.kind != DrawOpKind::FillRect || !(op.colour == palette.background)) continue;
    fills.push_back(op.rect);
    rows.push_back(op.rect.y);
    rows.push_back(int64_t{op.rect.y} + op.rect.height);
  }
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (const int64_t y : rows) {
    if (y < 0 || y >= l.height) continue;
    spans.clear();
    for (const PixelRect& r : fills) {
      if (y >= r.y && y < int64_t{r.y} + r.height) spans.emplace_back(r.x, int64_t{r.x} + r.width);
    }
    std::sort(spans.begin(), spans.end());
    int64_t covered = std::max(l.left, 0);
    for (const auto& [from, to] : spans) {
      if (from > covered) break;
      covered = std::max(covered, to);
    }
    if (covered < kFrameWidth) {
      return "row " + std::to_string(y) + " not painted from column " + std::to_string(covered);
    }
  }
  return {};
}

// The baseline of the point list that a curve draws, or nothing when the list is not one of the
// frame's six.
inline std::optional<int32_t> CurveBaseline(const StripFrame& frame, const PointF* points) {
  const StripCurves& c = frame.curves;
  const StripLayout& l = frame.layout;
  const std::pair<const CurvePoints*, int32_t> lists[] = {
      {&c.download, l.netBase}, {&c.upload, l.netBase},    {&c.processor, l.cpuBase},
      {&c.memory, l.memBase},   {&c.diskRead, l.diskBase}, {&c.diskWrite, l.diskBase}};
  for (const auto& [list, baseline] : lists) {
    if (list->data() == points) return baseline;
  }
  return std::nullopt;
}

inline std::string CurveProblem(const StripFrame& frame, const DrawOp& op) {
  const std::optional<int32_t> baseline = CurveBaseline(frame, op.points.data());
  if (!baseline || op.points.size() != kCurvePoints) return "curve not over a list of the frame";
  const auto base = static_cast<float>(*baseline);
  const std::span<const PointF> p = op.points;
  if (p[0].x != 0.0f || p[0].y != base || p[kCurvePoints - 1].y != base) {
    return "curve does not start and end on its baseline";
  }
  for (size_t i = 0; i < p.size(); ++i) {
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return "curve point not finite";
    // Samples start just left of column 0 and the last point lies 15 past the newest sample.
    if (p[i].x < -8.0f || p[i].x > kFrameWidth + 10.0f) return "curve point outside the columns";
    if (i >= 2 && !(p[i].x > p[i - 1].x)) return "curve points do not grow in x";
  }
  return {};
}

// "max: <rate>, <first>: <a>, <second>: <b>" with the rate of scaleMax and the two values.
inline std::string RateLineProblem(std::wstring_view text, const wchar_t* first,
                                   const wchar_t* second, int64_t scaleMax, int64_t a, int64_t b) {
  const std::wstring separator = std::wstring(L", ") + first + L": ";
  const size_t split = text.find(separator);
  if (!text.starts_with(L"max: ") || split == std::wstring_view::npos) return "rate line format";
  const std::string rate = RateTextProblem(text.substr(5, split - 5), scaleMax);
  if (!rate.empty()) return "rate line: " + rate;
  const std::wstring rest(text.substr(split + separator.size()));
  const std::wstring format = std::wstring(L"%lld, ") + second + L": %lld%n";
  long long shownA = 0;
  long long shownB = 0;
  int consumed = 0;
  if (std::swscanf(rest.c_str(), format.c_str(), &shownA, &shownB, &consumed) != 2 ||
      static_cast<size_t>(consumed) != rest.size() || shownA != a || shownB != b) {
    return "rate line values";
  }
  return {};
}

// The uptime line shows whole days, hours and minutes of the tick count, and the newest load.
inline std::string UptimeProblem(std::wstring_view text, uint64_t ticks, int32_t cpu) {
  unsigned long long days = 0;
  int hours = 0;
  int minutes = 0;
  int shownCpu = 0;
  int consumed = 0;
  const std::wstring line(text);
  if (std::swscanf(line.c_str(), L"Uptime: %llud %dh %dm   CPU: %d%%%n", &days, &hours, &minutes,
                   &shownCpu, &consumed) != 4 ||
      static_cast<size_t>(consumed) != line.size()) {
    return "uptime line format";
  }
  constexpr uint64_t kMinute = 60'000;
  if (days != ticks / (1440 * kMinute) || hours != static_cast<int>(ticks / (60 * kMinute) % 24) ||
      minutes != static_cast<int>(ticks / kMinute % 60) || shownCpu != cpu) {
    return "uptime line values";
  }
  return {};
}

}  // namespace frame_checks

// The scales as the display update and the transitions may leave them.
inline std::string ScaleProblem(const MeterCore& m) {
  if (m.m_netScaleMax < 0 || m.m_diskScaleMax < 0) return "negative scale maximum";
  if (m.m_netScale < 0 || m.m_diskScale < 0) return "negative scale";
  const struct {
    int32_t step;
    double from, to;
  } transitions[] = {{m.m_netAnimStep, m.m_netAnimFrom, m.m_netAnimTo},
                     {m.m_diskAnimStep, m.m_diskAnimFrom, m.m_diskAnimTo}};
  for (const auto& t : transitions) {
    if (t.step < 0 || t.step > ScaleTransition::kSteps) return "transition step out of range";
    // Eased values exist only between finite scales.
    if (t.step != 0 && !(std::isfinite(t.from) && std::isfinite(t.to))) {
      return "non-finite transition";
    }
  }
  return {};
}

// The frame that meter composed, tickCount being what the frame's clock gave.
inline std::string FrameProblem(const MeterCore& meter, const StripFrame& frame,
                                uint64_t tickCount) {
  using namespace frame_checks;
  const StripLayout& l = frame.layout;
  const StripPalette& palette = PaletteFor(meter.m_settings.m_light);
  if (l.width != meter.m_clientSize.cx ||
      l.height != std::min(meter.m_clientSize.cy, kFrameHeight) || l.height < 0 ||
      l.left != kFrameWidth - l.width) {
    return "layout does not follow the client size";
  }
  if (!(0 <= l.netBase && l.netBase <= l.cpuBase && l.cpuBase <= l.memBase &&
        l.memBase <= l.height)) {
    return "bands out of order";
  }
  const std::span<const DrawOp> ops = frame.ops.Ops();
  if (ops.empty() || ops.size() > kMaxOps) return "operation count " + std::to_string(ops.size());
  if (ops[0].kind != DrawOpKind::SelectFont || !IsFont(ops[0].font.face, kStripFont)) {
    return "frame does not start with the strip font";
  }
  const wchar_t* font = nullptr;
  int rateLines = 0;
  int uptimeLines = 0;
  int hoverLines = 0;
  for (const DrawOp& op : ops) {
    if (op.text.find(L'\0') != std::wstring::npos) return "null inside a text";
    if (!EdgesFit(op.rect)) return "rectangle edges beyond 32 bits";
    switch (op.kind) {
      case DrawOpKind::SelectFont:
        font = op.font.face;
        break;
      case DrawOpKind::Curve:
        if (std::string problem = CurveProblem(frame, op); !problem.empty()) return problem;
        break;
      case DrawOpKind::TextInRect:
        ++uptimeLines;
        if (auto problem = UptimeProblem(op.text, tickCount, meter.m_curCpu); !problem.empty()) {
          return problem;
        }
        break;
      case DrawOpKind::Text:
        if (!IsFont(font, kStripFont) && !(op.colour == kAlertColour)) return "text in symbol font";
        if (op.colour == kAlertColour && meter.m_rebootState == 0) return "restart line with none";
        if (op.text.starts_with(L"max: ")) {
          ++rateLines;
          const bool net = op.text.find(L", down: ") != std::wstring::npos;
          const std::string problem =
              net ? RateLineProblem(op.text, L"down", L"up", meter.m_netScaleMax, meter.m_curDown,
                                    meter.m_curUp)
                  : RateLineProblem(op.text, L"read", L"write", meter.m_diskScaleMax,
                                    meter.m_curRead, meter.m_curWrite);
          if (!problem.empty()) return problem;
        }
        break;
      case DrawOpKind::FillRect:
        if (op.colour == kAlertColour && op.rect.width == 1) ++hoverLines;
        break;
    }
  }
  if (!IsFont(font, kStripFont)) return "frame ends in another font";
  if (rateLines != 2 || uptimeLines != 1) return "rate or uptime line missing";
  if (hoverLines != (meter.m_hoverOffset == -1 ? 0 : 1)) return "hover line";
  for (size_t i = ops.size() - 4; i < ops.size(); ++i) {
    if (ops[i].kind != DrawOpKind::FillRect || !(ops[i].colour == palette.background)) {
      return "frame does not end with the border";
    }
  }
  return CoverageProblem(frame, palette);
}
