// The texts' platform side: the system's clocks behind the frame's clock, and the formatting of
// the target's C run time, which must give the very texts the native tests expect.

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <cwchar>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "render/frame_clock_win.h"
#include "render/strip_compose.h"
#include "render/text_panels.h"
#include "tests/unit/render_test_support.h"

namespace {

TEST(SystemFrameClock, TicksAreTheSystemsSixtyFourBitCount) {
  SystemFrameClock clock;
  const uint64_t before = GetTickCount64();
  const uint64_t ticks = clock.TickCount();
  const uint64_t after = GetTickCount64();
  EXPECT_GE(ticks, before);
  EXPECT_LE(ticks, after);
}

TEST(SystemFrameClock, FormatsTheLocalTimeOfASample) {
  SystemFrameClock clock;
  std::array<wchar_t, 128> buffer{};
  const int64_t times[] = {1, 1700000000, 4102444799};  // the last: 2099-12-31 23:59:59 UTC
  for (const int64_t time : times) {
    SCOPED_TRACE(time);
    const __time64_t t = time;
    tm local{};
    ASSERT_EQ(_localtime64_s(&local, &t), 0);
    wchar_t expected[16];
    std::swprintf(expected, 16, L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    const size_t length = clock.FormatLocalTime(time, L"%H:%M:%S", buffer);
    EXPECT_EQ(std::wstring(buffer.data(), length), expected);
  }
}

// Times that have no local time, and a buffer too small for the text, give no text.
TEST(SystemFrameClock, FailuresGiveNoText) {
  SystemFrameClock clock;
  std::array<wchar_t, 128> buffer{};
  EXPECT_EQ(clock.FormatLocalTime(-1, L"%H:%M:%S", buffer), 0u);
  EXPECT_EQ(clock.FormatLocalTime(std::numeric_limits<int64_t>::max(), L"%H:%M:%S", buffer), 0u);
  // Room for the eight characters but not the terminator; nothing is written past the room.
  std::array<wchar_t, 10> guarded{};
  guarded.fill(L'#');
  EXPECT_EQ(clock.FormatLocalTime(1700000000, L"%H:%M:%S", std::span(guarded).first(8)), 0u);
  EXPECT_EQ(guarded[8], L'#');
  EXPECT_EQ(guarded[9], L'#');
}

// The run time's wide formatting of 64-bit, padded and string arguments.
TEST(TextPanelsOnTheTarget, TextsComeOutAsFormatted) {
  StillMeter meter(400, 400);
  meter.m_curCpu = 7;
  meter.m_netScaleMax = 1048575;
  meter.m_curDown = -12;
  meter.m_curUp = 2147483647;
  meter.m_diskScaleMax = 1048576;
  meter.m_rebootState = 1;
  meter.m_rebootText = L"Pending File Rename";
  meter.m_hoverOffset = 7;
  meter.m_timeHistory[255] = 1700000000;
  FixedMeasurer measurer;
  FixedClock clock;
  clock.ticks = (uint64_t{1} << 32) + 93784000;
  StripFrame frame;
  ComposeStrip(meter, measurer, clock, frame);
  std::vector<std::wstring> texts;
  for (const DrawOp& op : frame.ops.Ops()) {
    const bool text = op.kind == DrawOpKind::Text || op.kind == DrawOpKind::TextInRect;
    if (text && op.colour != kDarkPalette.scaleLabel) texts.push_back(op.text);
  }
  const std::vector<std::wstring> expected = {
      L"max: 1023 kb/s, down: -12, up: 2147483647",
      L"Uptime: 50d 19h 05m   CPU: 7%",
      std::wstring{0x0099, 0x0099, 0x0099, 0x0099, 0x009A, 0x26AA},
      L"Reboot required: Pending File Rename",
      L"",
      L"max: 1 Mb/s, read: 0, write: 0",
      L"t1700000000",
  };
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(FormatRate(1023).view(), L"1023 bytes/s");
}

}  // namespace
