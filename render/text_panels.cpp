#include "render/text_panels.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/meter_core.h"
#include "render/frame_clock.h"
#include "render/pixel_math.h"
#include "render/text_measurer.h"

namespace {

// The restart indicators: only pending file renames end in a white circle, every other reason in
// a black one. The leading code units are C1 controls; the font decides how they show.
constexpr std::wstring_view kRenamesIndicator = L"\x0099\x0099\x0099\x0099\x009A\x26AA";
constexpr std::wstring_view kRestartIndicator = L"\x0098\x26AB";
constexpr std::wstring_view kRebootPrefix = L"Reboot required: ";
constexpr const wchar_t* kHoverTimeFormat = L"%H:%M:%S";
constexpr size_t kHoverTimeCapacity = 128;

int32_t Scaled(const FrameContext& f, int32_t n) {
  return ScaledPx(n, f.meter.m_dpi);
}

// The second line sits 1.05 text heights below the first. The product is taken in single
// precision, so that 20 gives 21 where a widened constant would give 20.
int32_t LineBelow(int32_t top, int32_t textHeight) {
  return top + SaturatingTrunc(static_cast<float>(textHeight) * 1.05f);
}

// The processor band must be higher than 2.3 text heights (single precision) for a second line.
bool RoomForSecondLine(int32_t bandHeight, int32_t textHeight) {
  return bandHeight > SaturatingTrunc(static_cast<float>(textHeight) * 2.3f);
}

}  // namespace

LineText FormatRate(int64_t bytesPerSecond) {
  LineText text;
  const auto whole = [](int64_t value) { return static_cast<long long>(value); };
  if (bytesPerSecond < 1024) {
    text.Format(L"%lli bytes/s", whole(bytesPerSecond));
  } else if (bytesPerSecond < 1048576) {
    text.Format(L"%lli kb/s", whole(bytesPerSecond / 1024));
  } else {
    text.Format(L"%lli Mb/s", whole(bytesPerSecond / 1048576));
  }
  return text;
}

void DrawRateLine(const FrameContext& f, RateBand band) {
  const MeterCore& m = f.meter;
  LineText line;
  int32_t x = 0;
  int32_t y = 0;
  if (band == RateBand::Network) {
    line.Format(L"max: %ls, down: %lli, up: %lli", FormatRate(m.m_netScaleMax).c_str(),
                static_cast<long long>(m.m_curDown), static_cast<long long>(m.m_curUp));
    // The network line keeps its place at every DPI.
    x = f.layout.left + 4;
    y = 6;
  } else {
    line.Format(L"max: %ls, read: %lli, write: %lli", FormatRate(m.m_diskScaleMax).c_str(),
                static_cast<long long>(m.m_curRead), static_cast<long long>(m.m_curWrite));
    x = f.layout.left + Scaled(f, 4);
    y = f.layout.memBase + Scaled(f, 4);
  }
  f.ops.Text(x, y, f.palette.text, line.view());
}

UptimeLine DrawUptimeLine(const FrameContext& f) {
  // A 64-bit count keeps the uptime true past the 49.7 days after which 32 bits wrap.
  const uint64_t seconds = f.clock.TickCount() / 1000;
  const uint64_t minutesTotal = seconds / 60;
  const uint64_t hoursTotal = minutesTotal / 60;
  const auto minutes = static_cast<int>(minutesTotal % 60);
  const auto hours = static_cast<int>(hoursTotal % 24);
  const auto days = static_cast<unsigned long long>(hoursTotal / 24);
  LineText line;
  line.Format(L"Uptime: %02llud %02ih %02im   CPU: %i%%", days, hours, minutes, f.meter.m_curCpu);

  // The processor band from L on, shrunk by s(3) on every side; measuring fits it to the text.
  const int32_t inset = Scaled(f, 3);
  const int32_t left = f.layout.left + inset;
  const int32_t top = f.layout.netBase + inset;
  PixelRect rect{left, top, kBandRight - inset - left, f.layout.cpuBase - inset - top};
  const int32_t textHeight =
      f.measurer.FitSingleLine(AtDpi(kStripFont, f.meter.m_dpi), line.view(), rect);
  f.ops.TextInRect(rect, f.palette.text, line.view());
  return {LineBelow(top, textHeight), textHeight};
}

void DrawRebootLine(const FrameContext& f, int32_t y2, int32_t textHeight) {
  const MeterCore& m = f.meter;
  if (m.m_rebootState == 0) return;
  if (!RoomForSecondLine(f.layout.cpuBase - f.layout.netBase, textHeight)) return;
  const int32_t left = f.layout.left;
  // The symbol font serves this one text; the strip font takes over again at once.
  f.ops.SelectFont(AtDpi(kSymbolFont, m.m_dpi));
  const std::wstring_view indicator = m.m_rebootState == 1 ? kRenamesIndicator : kRestartIndicator;
  f.ops.Text(left + Scaled(f, 2), y2 - Scaled(f, 3), kAlertColour, indicator);
  f.ops.SelectFont(AtDpi(kStripFont, m.m_dpi));
  if (!m.m_rebootText.empty()) {
    f.ops.Text(left + Scaled(f, 18), y2, kAlertColour, kRebootPrefix, m.m_rebootText);
  }
}

void DrawMemoryText(const FrameContext& f) {
  const int32_t inset = Scaled(f, 4);
  f.ops.Text(f.layout.left + inset, f.layout.cpuBase + inset, f.palette.text, f.meter.m_memText);
}

void DrawHoverReadout(const FrameContext& f) {
  const MeterCore& m = f.meter;
  const int32_t offset = m.m_hoverOffset;
  if (offset == -1) return;
  // Offsets 5 to 9 are the newest sample set; every further 5 pixels go one set back.
  const int32_t k = offset / 5;
  if (k >= 1 && k < kHistoryLength) {
    const int64_t time = m.m_timeHistory[kHistoryLength - k];
    if (time != 0) {
      std::array<wchar_t, kHoverTimeCapacity> buffer{};
      const size_t length =
          std::min(f.clock.FormatLocalTime(time, kHoverTimeFormat, buffer), buffer.size());
      // A failed conversion or formatting leaves the time empty; the line is drawn all the same.
      f.ops.Text(kFrameWidth + Scaled(f, 8) - offset, Scaled(f, 20), f.palette.hoverText,
                 std::wstring_view(buffer.data(), length));
    }
  }
  f.ops.FillRect({kFrameWidth - offset, 0, 1, f.layout.height}, kAlertColour);
}
