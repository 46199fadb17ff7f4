// The strip and its menu at the four common DPIs, from one table: the text offsets, the fonts the
// frame asks for and their pixel heights, and the menu's measures; and a change of DPI while the
// meter runs, which moves the texts at once and leaves the size and the settings alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "menu/menu_measures.h"
#include "render/pixel_math.h"
#include "render/strip_compose.h"
#include "render_test_support.h"

namespace {

struct DpiRow {
  int32_t dpi;
  // ScaledPx of the offsets that the texts use.
  int32_t s2, s3, s4, s8, s18, s20;
  // Em heights in pixels of the strip font (9 pt) and the symbol font (11 pt).
  int32_t stripFont, symbolFont;
  // The menu's font height and three of its measures.
  int32_t menuFont, menuLeft, menuMinHeight, menuExtra;
};

const DpiRow kDpiRows[] = {
    {96, 2, 3, 4, 8, 18, 20, 12, 15, -14, 32, 30, 88},
    {120, 3, 4, 5, 10, 23, 25, 15, 18, -17, 40, 37, 110},
    {144, 3, 5, 6, 12, 27, 30, 18, 22, -21, 48, 45, 132},
    {192, 4, 6, 8, 16, 36, 40, 24, 29, -28, 64, 60, 176},
};

struct Composed {
  FixedMeasurer measurer;
  FixedClock clock;
  StripFrame frame;
};

// A 400 x 400 strip (L 880, N 100, P 200, M 300) with every text shown.
void ShowEveryText(StillMeter& meter, int32_t dpi) {
  meter.m_dpi = dpi;
  meter.m_rebootState = 2;
  meter.m_rebootText = L"Windows Update";
  meter.m_memText = L"Memory";
  meter.m_hoverOffset = 100;
  meter.m_timeHistory[236] = 9;
}

// Each text's top-left corner in drawing order, scale labels left out, and the fonts asked for.
struct Placed {
  std::vector<std::string> texts;
  std::vector<std::string> fonts;
};

Placed Place(const StripFrame& frame) {
  Placed placed;
  for (const DrawOp& op : frame.ops.Ops()) {
    if (op.kind == DrawOpKind::SelectFont) {
      placed.fonts.push_back(Narrow(op.font.face) + " at " + std::to_string(op.font.dpi) + " " +
                             std::to_string(PointFontHeight(op.font.sizeTenths, op.font.dpi)) +
                             "px");
    } else if ((op.kind == DrawOpKind::Text || op.kind == DrawOpKind::TextInRect) &&
               op.colour != kDarkPalette.scaleLabel) {
      placed.texts.push_back(std::to_string(op.rect.x) + "," + std::to_string(op.rect.y));
    }
  }
  return placed;
}

std::string At(int32_t x, int32_t y) {
  return std::to_string(x) + "," + std::to_string(y);
}

TEST(DpiScale, TextsFontsAndMenuAtTheFourCommonDpis) {
  for (const DpiRow& row : kDpiRows) {
    SCOPED_TRACE(testing::Message() << row.dpi << " DPI");
    const int32_t offsets[] = {2, 3, 4, 8, 18, 20};
    const int32_t scaled[] = {row.s2, row.s3, row.s4, row.s8, row.s18, row.s20};
    for (size_t i = 0; i < std::size(offsets); ++i) {
      EXPECT_EQ(ScaledPx(offsets[i], row.dpi), scaled[i]) << "s(" << offsets[i] << ")";
    }

    StillMeter meter(400, 400);
    ShowEveryText(meter, row.dpi);
    Composed c;
    ComposeStrip(meter, c.measurer, c.clock, c.frame);
    const Placed placed = Place(c.frame);
    // The uptime line is 15 high in the fixed measurer: the line below it starts at
    // N + s(3) + 15 (Y2), the indicator s(3) above it.
    const int32_t y2 = 100 + row.s3 + 15;
    EXPECT_EQ(placed.texts,
              (std::vector<std::string>{
                  At(884, 6), At(880 + row.s3, 100 + row.s3), At(880 + row.s2, y2 - row.s3),
                  At(880 + row.s18, y2), At(880 + row.s4, 200 + row.s4),
                  At(880 + row.s4, 300 + row.s4), At(1280 + row.s8 - 100, row.s20)}));
    const std::string strip = "Bahnschrift Condensed at " + std::to_string(row.dpi) + " " +
                              std::to_string(row.stripFont) + "px";
    const std::string symbol = "Segoe UI Symbol at " + std::to_string(row.dpi) + " " +
                               std::to_string(row.symbolFont) + "px";
    EXPECT_EQ(placed.fonts, (std::vector<std::string>{strip, symbol, strip}));
    EXPECT_EQ(c.measurer.givenDpi, row.dpi) << "the uptime line is measured in the frame's font";

    const MenuMeasures menu = MenuMeasuresFor(MenuScaleForDpi(row.dpi));
    EXPECT_EQ(menu.fontHeight, row.menuFont);
    EXPECT_EQ(menu.leftColumn, row.menuLeft);
    EXPECT_EQ(menu.minItemHeight, row.menuMinHeight);
    EXPECT_EQ(menu.ExtraWidth(), row.menuExtra);
  }
}

// The meter's display hook, counted.
class DisplayedMeter : public StillMeter {
 public:
  using StillMeter::StillMeter;
  int displays = 0;

 protected:
  void UpdateDisplay(bool) override { ++displays; }
};

// Moved to a monitor of another scale, the strip draws at once at that DPI; its size in pixels,
// its place and its settings stay. A message without a DPI, or with the one in use, changes
// nothing; unseen, the next frame has the new DPI.
TEST(DpiScale, AChangeOfDpiMovesTheTextsAndNothingElse) {
  for (const DpiRow& row : kDpiRows) {
    SCOPED_TRACE(testing::Message() << "96 to " << row.dpi << " DPI");
    DisplayedMeter meter(400, 400);
    ShowEveryText(meter, 96);
    meter.m_transparency = 25;
    meter.m_settings.m_onTop = true;

    meter.DpiChanged(row.dpi);
    EXPECT_EQ(meter.m_dpi, row.dpi);
    EXPECT_EQ(meter.displays, row.dpi == 96 ? 0 : 1);
    EXPECT_EQ(meter.m_clientSize, (PixelSize{400, 400}));
    EXPECT_EQ(meter.m_transparency, 25);
    EXPECT_TRUE(meter.m_settings.m_onTop);
    EXPECT_FALSE(meter.m_settings.m_light || meter.m_settings.m_clickThrough);
    Composed c;
    ComposeStrip(meter, c.measurer, c.clock, c.frame);
    EXPECT_EQ(c.frame.layout.width, 400);
    EXPECT_EQ(c.frame.layout.height, 400);
    EXPECT_EQ(Place(c.frame).texts.at(4), At(880 + row.s4, 200 + row.s4)) << "the memory text";
  }
  DisplayedMeter meter(400, 400);
  for (const int32_t none : {0, -96}) {
    meter.DpiChanged(none);
    EXPECT_EQ(meter.m_dpi, 96) << none;
  }
  EXPECT_EQ(meter.displays, 0);
  meter.SessionChanged(kSessionLock);
  meter.DpiChanged(144);
  EXPECT_EQ(meter.m_dpi, 144);
  EXPECT_EQ(meter.displays, 0) << "nothing drawn for no one";
}

}  // namespace
