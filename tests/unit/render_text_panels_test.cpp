// The text lines of the composed frame: rate formatting, the exact texts, the uptime arithmetic,
// the restart line's place and threshold, the indicators, the hover readout, and every position
// at 96 and 144 DPI.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/easing.h"
#include "render/curve_points.h"
#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "render/strip_compose.h"
#include "render/text_panels.h"
#include "render_test_support.h"

namespace {

constexpr Rgb kRed{255, 0, 0};
const std::wstring kRenamesIndicator{0x0099, 0x0099, 0x0099, 0x0099, 0x009A, 0x26AA};
const std::wstring kRestartIndicator{0x0098, 0x26AB};

struct Composer {
  FixedMeasurer measurer;
  FixedClock clock;
  StripFrame frame;

  const StripFrame& operator()(const MeterCore& meter) {
    ComposeStrip(meter, measurer, clock, frame);
    return frame;
  }
};

// The texts of a frame in drawing order, scale labels left out.
std::vector<const DrawOp*> Texts(const StripFrame& frame, const StripPalette& palette) {
  std::vector<const DrawOp*> texts;
  for (const DrawOp& op : frame.ops.Ops()) {
    const bool text = op.kind == DrawOpKind::Text || op.kind == DrawOpKind::TextInRect;
    if (text && op.colour != palette.scaleLabel) texts.push_back(&op);
  }
  return texts;
}

const DrawOp* TextStartingWith(const StripFrame& frame, std::wstring_view start) {
  for (const DrawOp& op : frame.ops.Ops()) {
    if ((op.kind == DrawOpKind::Text || op.kind == DrawOpKind::TextInRect) &&
        op.text.starts_with(start)) {
      return &op;
    }
  }
  return nullptr;
}

// The hover readout: the line's column and the text drawn with it, if any.
struct Hover {
  std::optional<int32_t> lineX;
  std::optional<std::string> time;
};

Hover HoverOf(const StripFrame& frame) {
  Hover hover;
  for (const DrawOp& op : frame.ops.Ops()) {
    if (op.kind == DrawOpKind::FillRect && op.colour == kRed) hover.lineX = op.rect.x;
    if (op.kind == DrawOpKind::Text && op.rect.y == 20) hover.time = Narrow(op.text);
  }
  return hover;
}

TEST(FormatRate, UnitsChangeAt1024And1048576) {
  const struct {
    int64_t value;
    const wchar_t* text;
  } rows[] = {
      {0, L"0 bytes/s"},
      {1023, L"1023 bytes/s"},
      {1024, L"1 kb/s"},
      {2047, L"1 kb/s"},
      {1048575, L"1023 kb/s"},
      {1048576, L"1 Mb/s"},
      {std::numeric_limits<int32_t>::max(), L"2047 Mb/s"},
      {-1, L"-1 bytes/s"},
      {std::numeric_limits<int32_t>::min(), L"-2147483648 bytes/s"},
      // Disks faster than 2 GiB/s.
      {3300000071, L"3147 Mb/s"},
      {6600000143, L"6294 Mb/s"},
      {std::numeric_limits<int64_t>::max(), L"8796093022207 Mb/s"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(FormatRate(row.value).view(), row.text);
  }
}

// The rate lines show the scale maximum, 1.1 times the largest value in view, and the newest two
// rates without a unit.
TEST(RateLines, ShowTheScaleMaximumAndTheNewestRates) {
  StillMeter meter(400, 132);
  meter.PushSamples({1000, -20}, 37, 50, {3000000, 0}, 1);
  meter.PushSamples({700, 300}, 38, 50, {2000000, 4096}, 2);
  UpdateScales(meter, true);
  ASSERT_EQ(meter.m_netScaleMax, 1100);
  ASSERT_EQ(meter.m_diskScaleMax, 3300000);
  Composer compose;
  const StripFrame& frame = compose(meter);
  const DrawOp* net = TextStartingWith(frame, L"max: ");
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->text, L"max: 1 kb/s, down: 700, up: 300");
  const DrawOp* disk = TextStartingWith(frame, L"max: 3 Mb/s");
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->text, L"max: 3 Mb/s, read: 2000000, write: 4096");

  // Before any traffic the scales are not finite; the lines still show a maximum of 0.
  StillMeter idle(400, 132);
  idle.m_curDown = -5;
  UpdateScales(idle, true);
  const StripFrame& idleFrame = compose(idle);
  const std::vector<const DrawOp*> texts = Texts(idleFrame, kDarkPalette);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts.front()->text, L"max: 0 bytes/s, down: -5, up: 0");
  EXPECT_EQ(texts.back()->text, L"max: 0 bytes/s, read: 0, write: 0");
}

// Links faster than 2 GiB/s: 1, 3 and 12 GB/s, after a 1.5 MB/s download that fits 32 bits. At
// each rate the scale eases from the one before to 1.1 times the new peak, step by step, and then
// the line prints the figures whole with the maximum in Mb/s, and the newest download and upload
// end 29 and 14 rows above the baseline, 30 and 15 where 1.1 times the peak is exact in 32 bits:
// the 1.5 MB/s row is the strip as it was with 32-bit figures.
TEST(RateLines, LinksFasterThanTwoGibibytesPerSecondThroughScaleTextAndCurves) {
  struct Row {
    int64_t down;
    int64_t scaleMax;
    const wchar_t* text;
    int32_t downHeight, upHeight;  // rows above the baseline
  };
  const Row rows[] = {
      {1'500'000, 1650000, L"max: 1 Mb/s, down: 1500000, up: 750000", 30, 15},
      {1'000'000'000, 1100000023, L"max: 1049 Mb/s, down: 1000000000, up: 500000000", 29, 14},
      {3'000'000'000, 3300000071, L"max: 3147 Mb/s, down: 3000000000, up: 1500000000", 29, 14},
      {12'000'000'000, 13200000286, L"max: 12588 Mb/s, down: 12000000000, up: 6000000000", 29, 14},
  };
  StillMeter meter(400, 132);
  Composer compose;
  double scale = 0.0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.down);
    meter.PushSamples({row.down, row.down / 2}, 38, 50, {}, 1);
    const bool first = row.down == rows[0].down;
    UpdateScales(meter, first);
    EXPECT_EQ(meter.m_netScaleMax, row.scaleMax);
    const double target = 33.0 / static_cast<double>(row.scaleMax);
    if (!first) {
      ASSERT_EQ(meter.m_netAnimStep, 1);
      EXPECT_DOUBLE_EQ(meter.m_netAnimFrom, scale);
      EXPECT_DOUBLE_EQ(meter.m_netAnimTo, target);
      for (int32_t step = 1; step < ScaleTransition::kSteps; ++step) {
        ASSERT_TRUE(meter.NetTransition().Step());
        const double eased = EaseCubicBezier(step / 20.0, 0.25, 0.1, 0.25, 1.0);
        EXPECT_DOUBLE_EQ(meter.m_netScale, scale + eased * (target - scale));
      }
      ASSERT_TRUE(meter.NetTransition().Step());
      EXPECT_FALSE(meter.NetTransition().Step());
    }
    EXPECT_EQ(meter.m_netScale, target);
    scale = target;

    const StripFrame& frame = compose(meter);
    const DrawOp* net = TextStartingWith(frame, L"max: ");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->text, row.text);
    const StripLayout layout = ComputeStripLayout(meter);
    StripCurves curves;
    BuildCurvePoints(meter, layout, curves);
    EXPECT_EQ(curves.download[256].y, static_cast<float>(layout.netBase - row.downHeight));
    EXPECT_EQ(curves.upload[256].y, static_cast<float>(layout.netBase - row.upHeight));
  }
}

// A copy at 3 and 6 GB/s: the disk line shows the figures whole, far past 32 bits, and its
// maximum in Mb/s; the network line is as before.
TEST(RateLines, DisksFasterThanTwoGibibytesPerSecond) {
  StillMeter meter(400, 132);
  meter.PushSamples({700, 300}, 38, 50, {3'000'000'000, 6'000'000'000}, 1);
  UpdateScales(meter, true);
  Composer compose;
  const StripFrame& frame = compose(meter);
  const DrawOp* disk = TextStartingWith(frame, L"max: 6294 Mb/s");
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->text, L"max: 6294 Mb/s, read: 3000000000, write: 6000000000");
  EXPECT_EQ(TextStartingWith(frame, L"max: 770 bytes/s")->text,
            L"max: 770 bytes/s, down: 700, up: 300");
}

TEST(UptimeLine, DaysHoursAndMinutesFromThe64BitTickCount) {
  const struct {
    uint64_t ticks;
    const wchar_t* text;
  } rows[] = {
      {0, L"Uptime: 00d 00h 00m   CPU: 42%"},
      {93784000, L"Uptime: 01d 02h 03m   CPU: 42%"},
      {3599999, L"Uptime: 00d 00h 59m   CPU: 42%"},
      // Past 2^32 ms the count goes on instead of starting again from zero.
      {uint64_t{1} << 32, L"Uptime: 49d 17h 02m   CPU: 42%"},
      {(uint64_t{1} << 32) + 93784000, L"Uptime: 50d 19h 05m   CPU: 42%"},
      {8640000000, L"Uptime: 100d 00h 00m   CPU: 42%"},
      {std::numeric_limits<uint64_t>::max(), L"Uptime: 213503982334d 14h 25m   CPU: 42%"},
  };
  StillMeter meter(400, 132);
  meter.m_curCpu = 42;
  Composer compose;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ticks);
    compose.clock.ticks = row.ticks;
    const DrawOp* line = TextStartingWith(compose(meter), L"Uptime: ");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->kind, DrawOpKind::TextInRect);
    EXPECT_EQ(line->text, row.text);
  }
}

// The line under the uptime line lies 1.05 text heights (single precision) below its top.
TEST(RebootLine, SitsBelowTheUptimeLineByItsMeasuredHeight) {
  const struct {
    int32_t th;
    int32_t y2;
  } rows[] = {{15, 103 + 15}, {20, 103 + 21}, {40, 103 + 42}};
  StillMeter meter(400, 400);  // N 100, P 200
  meter.m_rebootState = 2;
  meter.m_rebootText = L"Windows Update";
  Composer compose;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "th " << row.th);
    compose.measurer.lineHeight = row.th;
    const StripFrame& frame = compose(meter);
    const DrawOp* reasons = TextStartingWith(frame, L"Reboot required: ");
    ASSERT_NE(reasons, nullptr);
    EXPECT_EQ(reasons->rect.y, row.y2);
    const DrawOp* indicator = TextStartingWith(frame, kRestartIndicator);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->rect.y, row.y2 - 3);
  }
}

// The processor band must be higher than 2.3 text heights, taken in single precision.
TEST(RebootLine, NeedsABandHigherThanTwoPointThreeLines) {
  const struct {
    int32_t th;
    int32_t height;  // strip height; the processor band is a quarter of it
    bool drawn;
  } rows[] = {
      {15, 136, false},  // band 34
      {15, 140, true},   // band 35
      {20, 184, false},  // band 46: 20 x 2.3 is 46 in single precision
      {20, 188, true},   // band 47
  };
  for (const auto& row : rows) {
    StillMeter meter(400, row.height);
    meter.m_rebootState = 2;
    meter.m_rebootText = L"Windows Update";
    Composer compose;
    compose.measurer.lineHeight = row.th;
    const StripFrame& frame = compose(meter);
    SCOPED_TRACE(testing::Message()
                 << "th " << row.th << ", band " << frame.layout.cpuBase - frame.layout.netBase);
    EXPECT_EQ(TextStartingWith(frame, kRestartIndicator) != nullptr, row.drawn);
    EXPECT_EQ(TextStartingWith(frame, L"Reboot required: ") != nullptr, row.drawn);
  }
}

// The indicator alone takes the symbol font; the strip font is selected again right after it.
TEST(RebootLine, IndicatorInTheSymbolFontThenTheReasons) {
  const struct {
    int32_t state;
    const wchar_t* reasons;
    std::optional<std::wstring> indicator;  // none: no restart line
    const wchar_t* line;                    // nullptr: no reasons
  } rows[] = {
      {0, L"error WSUS", std::nullopt, nullptr},
      {1, L"Pending File Rename", kRenamesIndicator, L"Reboot required: Pending File Rename"},
      {2, L"Component Based Servicing / Windows Update", kRestartIndicator,
       L"Reboot required: Component Based Servicing / Windows Update"},
      {2, L"", kRestartIndicator, nullptr},
      {-3, L"x", kRestartIndicator, L"Reboot required: x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "state " << row.state << ", " << Narrow(row.reasons));
    StillMeter meter(400, 400);
    meter.m_rebootState = row.state;
    meter.m_rebootText = row.reasons;
    Composer compose;
    const StripFrame& frame = compose(meter);
    std::vector<std::string> fonts;
    std::vector<std::wstring> red;
    size_t symbolAt = 0;
    for (size_t i = 0; i < frame.ops.size(); ++i) {
      const DrawOp& op = frame.ops[i];
      if (op.kind == DrawOpKind::SelectFont) {
        fonts.push_back(Narrow(op.font.face) + " " + std::to_string(op.font.sizeTenths));
        if (op.font.sizeTenths == kSymbolFont.sizeTenths) symbolAt = i;
      }
      if (op.kind == DrawOpKind::Text && op.colour == kRed) red.push_back(op.text);
    }
    if (!row.indicator) {
      EXPECT_EQ(fonts, std::vector<std::string>{"Bahnschrift Condensed 90"});
      EXPECT_TRUE(red.empty());
      continue;
    }
    EXPECT_EQ(fonts, (std::vector<std::string>{"Bahnschrift Condensed 90", "Segoe UI Symbol 110",
                                               "Bahnschrift Condensed 90"}));
    ASSERT_LT(symbolAt + 2, frame.ops.size());
    EXPECT_EQ(frame.ops[symbolAt + 1].text, *row.indicator);
    EXPECT_EQ(frame.ops[symbolAt + 2].kind, DrawOpKind::SelectFont);
    std::vector<std::wstring> expected{*row.indicator};
    if (row.line) expected.push_back(row.line);
    EXPECT_EQ(red, expected);
  }
}

TEST(HoverReadout, OffsetPicksTheSampleFiveColumnsAtATime) {
  const struct {
    int32_t offset;
    std::optional<int> index;  // sample whose time is shown
  } rows[] = {
      {1, std::nullopt},
      {4, std::nullopt},
      {5, 255},
      {9, 255},
      {10, 254},
      {1274, 2},
      {1275, 1},
      {1279, 1},
      {1280, std::nullopt},
      {1284, std::nullopt},
      {1285, std::nullopt},
  };
  StillMeter meter(1280, 300);
  for (int i = 0; i < 256; ++i) meter.m_timeHistory[i] = 1700000000 + i;
  Composer compose;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "offset " << row.offset);
    meter.m_hoverOffset = row.offset;
    const Hover hover = HoverOf(compose(meter));
    EXPECT_EQ(hover.lineX, 1280 - row.offset);
    const std::optional<std::string> time =
        row.index ? std::optional("t" + std::to_string(1700000000 + *row.index)) : std::nullopt;
    EXPECT_EQ(hover.time, time);
  }
  EXPECT_EQ(compose.clock.givenFormat, L"%H:%M:%S");
  EXPECT_EQ(compose.clock.givenCapacity, 128u);
}

TEST(HoverReadout, LineWithoutATimeWhenThereIsNone) {
  struct Row {
    const char* name;
    int32_t offset;
    int64_t time;  // of the newest sample
    bool formatFails;
    std::optional<int32_t> lineX;
    std::optional<std::string> text;
  };
  const Row rows[] = {
      {"pointer away", -1, 1700000000, false, std::nullopt, std::nullopt},
      {"slot never filled", 5, 0, false, 1275, std::nullopt},
      {"formatting fails", 5, 1700000000, true, 1275, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, 132);
    meter.m_hoverOffset = row.offset;
    meter.m_timeHistory[255] = row.time;
    Composer compose;
    compose.clock.formatFails = row.formatFails;
    const Hover hover = HoverOf(compose(meter));
    EXPECT_EQ(hover.lineX, row.lineX);
    EXPECT_EQ(hover.time, row.text);
  }
}

// Rate lines, uptime line and memory text take the set's text colour, the hover time its hover
// colour; the hover line spans the stored height.
TEST(TextPanels, ColoursFollowTheSet) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 300, light);
    meter.m_hoverOffset = 50;
    meter.m_timeHistory[246] = 5;
    Composer compose;
    const StripFrame& frame = compose(meter);
    const StripPalette& palette = PaletteFor(light);
    const std::vector<const DrawOp*> texts = Texts(frame, palette);
    ASSERT_EQ(texts.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(texts[i]->colour, palette.text) << i;
    EXPECT_EQ(texts[4]->text, L"t5");
    EXPECT_EQ(texts[4]->colour, palette.hoverText);
    const DrawOp& line = frame.ops[frame.ops.size() - 5];  // just before the border
    EXPECT_EQ(Describe(line), "fill 1230,0 1x300 #FF0000");
  }
}

TEST(TextPanels, PositionsAt96And144Dpi) {
  struct Row {
    int32_t dpi;
    PixelRect uptimeSpace;  // the rectangle given to the measurer
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {96,
       {883, 103, 392, 94},
       {"net 884,6", "uptime 883,103 203x15", "indicator 882,115", "reasons 898,118",
        "memory 884,204", "disk 884,304", "hover 1188,20"}},
      // s(2) 3, s(3) 5, s(4) 6, s(8) 12, s(18) 27, s(20) 30; the network line stays put.
      {144,
       {885, 105, 388, 90},
       {"net 884,6", "uptime 885,105 203x15", "indicator 883,115", "reasons 907,120",
        "memory 886,206", "disk 886,306", "hover 1192,30"}},
  };
  const char* const names[] = {"net", "uptime", "indicator", "reasons", "memory", "disk", "hover"};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.dpi << " DPI");
    StillMeter meter(400, 400);  // L 880, N 100, P 200, M 300
    meter.m_dpi = row.dpi;
    meter.m_rebootState = 2;
    meter.m_rebootText = L"Windows Update";
    meter.m_memText = L"Memory";
    meter.m_hoverOffset = 100;
    meter.m_timeHistory[236] = 9;
    Composer compose;
    const StripFrame& frame = compose(meter);
    EXPECT_EQ(compose.measurer.givenFace, L"Bahnschrift Condensed");
    const PixelRect& given = compose.measurer.given;
    EXPECT_EQ((std::vector<int32_t>{given.x, given.y, given.width, given.height}),
              (std::vector<int32_t>{row.uptimeSpace.x, row.uptimeSpace.y, row.uptimeSpace.width,
                                    row.uptimeSpace.height}));
    std::vector<std::string> texts;
    for (const DrawOp* op : Texts(frame, kDarkPalette)) {
      const size_t i = texts.size();
      std::string place = std::string(i < std::size(names) ? names[i] : "extra") + " " +
                          std::to_string(op->rect.x) + "," + std::to_string(op->rect.y);
      if (op->kind == DrawOpKind::TextInRect) {
        place += " " + std::to_string(op->rect.width) + "x" + std::to_string(op->rect.height);
      }
      texts.push_back(place);
    }
    EXPECT_EQ(texts, row.texts);
  }
}

}  // namespace
