// The painter against real GDI: known states rendered into the frame bitmap the window uses (a
// 32-bit DIB section, curves by our rasteriser), then checked pixel by pixel. Fonts fall back
// under Wine, so no check depends on glyph shapes.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>
#include <vector>

#include "framework/gdiplus_win.h"
#include "framework/handle.h"
#include "render/frame_bitmap_win.h"
#include "render/scale_update.h"
#include "render/strip_painter_win.h"
#include "render/strip_renderer_win.h"
#include "tests/support/gdi_budget_win.h"
#include "tests/unit/render_test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Rgb kMarker{255, 0, 255};

// Colour of a fill with the given alpha over an opaque background.
Rgb Blend(Rgb fill, uint8_t alpha, Rgb background) {
  const auto mix = [&](int f, int b) {
    return static_cast<uint8_t>((f * alpha + b * (255 - alpha) + 127) / 255);
  };
  return {mix(fill.r, background.r), mix(fill.g, background.g), mix(fill.b, background.b)};
}

bool Near(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Whether c lies on the way from a to b, as a partly covered pixel of an anti-aliased text would.
bool IsBlend(Rgb c, Rgb a, Rgb b, int tolerance) {
  const int da[] = {b.r - a.r, b.g - a.g, b.b - a.b};
  const int dc[] = {c.r - a.r, c.g - a.g, c.b - a.b};
  int axis = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(da[i]) > std::abs(da[axis])) axis = i;
  }
  if (da[axis] == 0) return Near(c, a, tolerance);
  const double t = static_cast<double>(dc[axis]) / da[axis];
  if (t < 0.0 || t > 1.0) return false;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(dc[i] - t * da[i]) > tolerance) return false;
  }
  return true;
}

// Rows that the texts of a frame may cover: from each text's top, one generous line down.
std::set<int> TextRows(const StripFrame& frame) {
  std::set<int> rows;
  for (const DrawOp& op : frame.ops.Ops()) {
    if (op.kind != DrawOpKind::Text && op.kind != DrawOpKind::TextInRect) continue;
    for (int y = op.rect.y; y < op.rect.y + 24; ++y) rows.insert(y);
  }
  return rows;
}

const DrawOp* TextStartingWith(const StripFrame& frame, std::wstring_view start) {
  for (const DrawOp& op : frame.ops.Ops()) {
    if (op.kind == DrawOpKind::Text && op.text.starts_with(start)) return &op;
  }
  return nullptr;
}

class StripPaintTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { s_gdiplus = new GdiplusSession; }
  static void TearDownTestSuite() {
    delete s_gdiplus;
    s_gdiplus = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_gdiplus->started());
    m_bitmap.reset(CreateFrameBitmap());
    ASSERT_TRUE(m_bitmap);
    m_bits = FramePixels(m_bitmap.get());
    ASSERT_NE(m_bits.pixels, nullptr);
    Fill(kMarker);
  }

  // Paints the whole bitmap one colour, to show afterwards what a frame did not touch.
  void Fill(Rgb colour) {
    GdiFlush();
    std::fill(m_bits.pixels, m_bits.pixels + 1280 * 512, RGB(colour.b, colour.g, colour.r));
  }

  void Render(MeterCore& meter) {
    m_renderer.RenderStrip(meter, m_bitmap.get());
    ASSERT_NE(m_renderer.Painter(), nullptr);
    ASSERT_EQ(m_renderer.Painter()->Backend(), CurveBackend::Coverage);
    GdiFlush();
    m_pixels.assign(m_bits.pixels, m_bits.pixels + 1280 * 512);
  }

  Rgb At(int x, int y) const {
    const uint32_t p = m_pixels[static_cast<size_t>(y) * 1280 + x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
  }

  // Pixels of [x0, x1) x [y0, y1) for which match holds.
  template <class Match>
  int Count(int x0, int x1, int y0, int y1, Match match) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += match(At(x, y)) ? 1 : 0;
    }
    return n;
  }

  static GdiplusSession* s_gdiplus;
  BitmapHandle m_bitmap;
  PixelBuffer m_bits;
  StripRenderer m_renderer;
  std::vector<uint32_t> m_pixels;
};

GdiplusSession* StripPaintTest::s_gdiplus = nullptr;

#define EXPECT_PIXEL(x, y, expected, tolerance)                                   \
  do {                                                                            \
    const Rgb actual_ = At(x, y);                                                 \
    EXPECT_TRUE(Near(actual_, expected, tolerance))                               \
        << "at (" << (x) << ", " << (y) << "): " << Hex(actual_) << ", expected " \
        << Hex(expected);                                                         \
  } while (0)

// With every value 0 the scales are not finite: backgrounds, quarter lines, separators, border.
TEST_F(StripPaintTest, BandsSeparatorsAndBorderInBothSets) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    Fill(kMarker);
    StillMeter meter(400, 132, light);  // L 880, N 33, P 66, M 99, D 130
    UpdateScales(meter, true);
    Render(meter);
    const StripPalette& p = PaletteFor(light);
    // Band interiors, away from the quarter lines.
    for (const int y : {20, 45, 78, 115}) EXPECT_PIXEL(1080, y, p.background, 0);
    // Separators at the tops of the processor, memory and disk bands; the border covers their
    // right ends.
    for (const int y : {33, 66, 99}) {
      EXPECT_PIXEL(1080, y, p.separator, 0);
      EXPECT_PIXEL(1278, y, p.background, 0);
      EXPECT_PIXEL(1279, y, p.background, 0);
    }
    // The border: two rows at the top and bottom, two columns at the left and right.
    for (const int x : {880, 881, 1000, 1278, 1279}) {
      for (const int y : {0, 1, 130, 131}) EXPECT_PIXEL(x, y, p.background, 0);
    }
    for (const int y : {2, 50, 129}) {
      for (const int x : {880, 881, 1278, 1279}) EXPECT_PIXEL(x, y, p.background, 0);
    }
  }
}

TEST_F(StripPaintTest, GridLinesAtTheirRows) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 132, light);
    meter.m_netScale = 0.003;  // 1kb at row 30, 10kb at row 3
    meter.m_netScaleMax = 11000;
    meter.m_diskScale = 30.0 / 1024;  // 1kb at row 100, just below the memory band
    meter.m_diskScaleMax = 5000;
    Render(meter);
    const StripPalette& p = PaletteFor(light);
    for (const int y : {3, 30, 41, 49, 57, 74, 82, 90, 100}) EXPECT_PIXEL(1180, y, p.grid, 0);
    for (const int y : {4, 29, 31, 101}) EXPECT_PIXEL(1180, y, p.background, 0);
  }
}

// One curve per band, level at a whole row: the fill reaches down from it, the background stays
// above it, and in the dark set an opaque outline runs along it.
TEST_F(StripPaintTest, CurvesFillBelowAndOutlineInTheDarkSet) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 400, light);  // N 100, P 200, M 300, D 398
    meter.m_netScale = meter.m_diskScale = 0.01;
    meter.m_netScaleMax = meter.m_diskScaleMax = 100000;
    for (int i = 0; i < 256; ++i) {
      meter.m_netHistory[i] = {5000, 0};   // row 50
      meter.m_cpuHistory[i] = 50;          // row 150
      meter.m_memHistory[i] = 50;          // row 250
      meter.m_diskHistory[i] = {5000, 0};  // row 348
    }
    Render(meter);
    const StripPalette& p = PaletteFor(light);
    const struct {
      const char* name;
      Rgb colour;
      int level, inside, above;
    } curves[] = {{"download", p.download, 50, 80, 30},
                  {"processor", p.processor, 150, 160, 140},
                  {"memory", p.memory, 250, 260, 240},
                  {"disk read", kDiskReadColour, 348, 360, 330}};
    for (const auto& c : curves) {
      SCOPED_TRACE(c.name);
      for (const int x : {900, 1100, 1270}) {
        EXPECT_PIXEL(x, c.inside, Blend(c.colour, p.fillAlpha, p.background), 3);
        EXPECT_PIXEL(x, c.above, p.background, 0);
        if (!light) EXPECT_PIXEL(x, c.level, c.colour, 3);
      }
    }
  }
}

// A frame repaints every visible pixel: after a wide dark frame full of curves and a resize to
// a narrow light strip with nothing to show, only the light set's plain colours remain in view.
TEST_F(StripPaintTest, NothingOfAnEarlierWiderFrameShowsAfterAResize) {
  StillMeter meter(1280, 512, false);
  for (int i = 0; i < 256; ++i) {
    meter.m_netHistory[i] = {1000 * (i % 7), 900 * (i % 5)};
    meter.m_cpuHistory[i] = i % 100;
    meter.m_memHistory[i] = 100 - i % 100;
    meter.m_diskHistory[i] = {-700 * (i % 3), 3000 * (i % 11)};
  }
  UpdateScales(meter, true);
  Render(meter);

  meter.ResetState();
  meter.SetClientSize(400, 132);
  meter.m_settings.m_light = true;
  UpdateScales(meter, true);
  Render(meter);
  const StripPalette& p = kLightPalette;
  const std::set<uint32_t> allowed = {RGB(p.background.r, p.background.g, p.background.b),
                                      RGB(p.separator.r, p.separator.g, p.separator.b),
                                      RGB(p.grid.r, p.grid.g, p.grid.b)};
  // The texts, in the text colour, over the background or a quarter line.
  const auto isText = [&p](Rgb c) {
    return IsBlend(c, p.text, p.background, 2) || IsBlend(c, p.text, p.grid, 2);
  };
  int stray = 0;
  for (int y = 0; y < 132; ++y) {
    for (int x = 880; x < 1280; ++x) {
      const Rgb c = At(x, y);
      if (allowed.count(RGB(c.r, c.g, c.b)) == 0 && !isText(c) && stray++ < 5) {
        ADD_FAILURE() << "stray " << Hex(c) << " at (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(stray, 0);
}

// The painter leaves out what lies left of the visible strip; what is visible must not change.
TEST_F(StripPaintTest, ANarrowStripShowsWhatTheWideStripShowsThere) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(1280, 300, light);
    for (int i = 0; i < 256; ++i) {
      meter.m_netHistory[i] = {(i * 7919) % 60000, (i * 104729) % 30000};
      meter.m_cpuHistory[i] = (i * 37) % 101;
      meter.m_memHistory[i] = 30 + (i * 13) % 40;
      meter.m_diskHistory[i] = {(i * 7727) % 90000 - 10000, (i * 3571) % 50000};
    }
    meter.m_frameTick = 7;
    meter.m_netScale = meter.m_diskScale = 0.001;
    meter.m_netScaleMax = meter.m_diskScaleMax = 10485760;  // its one label falls out of view
    Render(meter);
    const std::vector<uint32_t> wide = m_pixels;
    std::set<int> textRows = TextRows(m_renderer.Frame());
    meter.SetClientSize(400, 300);
    Render(meter);
    textRows.merge(TextRows(m_renderer.Frame()));
    int differing = 0;
    // Inside the border, which moves with the width, and away from the texts, which keep their
    // distance from the strip's left edge. A curve's edge pixel may round its coverage one level
    // differently, since its coverage is summed from where the visible strip starts.
    const auto same = [](uint32_t a, uint32_t b) {
      const auto c = [](uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
      return std::abs(c(a, 0) - c(b, 0)) <= 1 && std::abs(c(a, 8) - c(b, 8)) <= 1 &&
             std::abs(c(a, 16) - c(b, 16)) <= 1;
    };
    for (int y = 2; y < 298; ++y) {
      if (textRows.count(y) != 0) continue;
      for (int x = 882; x < 1278; ++x) {
        const size_t i = static_cast<size_t>(y) * 1280 + x;
        if (!same(wide[i], m_pixels[i]) && differing++ < 5) {
          ADD_FAILURE() << "(" << x << ", " << y << ") differs";
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// Also the frames that create and delete the symbol font for the restart indicator.
TEST_F(StripPaintTest, FramesLeaveNoGdiObjectsBehind) {
  StillMeter meter(400, 300, false);
  meter.m_rebootState = 2;
  meter.m_rebootText = L"Windows Update";
  meter.m_hoverOffset = 100;
  meter.m_timeHistory[236] = 1700000000;
  meter.m_netHistory[255] = {1000, 2000};
  UpdateScales(meter, true);
  const int beforeAll = CreatableGdiObjects();
  Render(meter);  // the surface is made here, and first-use allocations of the system happen
  const int before = CreatableGdiObjects();
  EXPECT_LT(before, beforeAll) << "the surface should be kept for the next frame";
  for (int i = 0; i < 30; ++i) m_renderer.RenderStrip(meter, m_bitmap.get());
  EXPECT_EQ(CreatableGdiObjects(), before);
  // Letting go of the surface gives back its DC and font; the bitmap can then be deleted.
  m_renderer.Release();
  EXPECT_EQ(CreatableGdiObjects(), beforeAll);
  EXPECT_TRUE(DeleteObject(m_bitmap.release()));
}

// The indicator and the reasons are red and lie in the restart line's rows; without a pending
// restart the processor band has no red at all.
TEST_F(StripPaintTest, TheRestartLineIsRedAndOnlyWhenPending) {
  const auto isRed = [](Rgb c) { return c.r >= 200 && c.g <= 60 && c.b <= 60; };
  for (const int32_t state : {2, 1, 0}) {
    SCOPED_TRACE(testing::Message() << "state " << state);
    StillMeter meter(400, 300, false);  // N 75, P 150
    meter.m_rebootState = state;
    meter.m_rebootText = L"Windows Update";
    UpdateScales(meter, true);
    Render(meter);
    const DrawOp* reasons = TextStartingWith(m_renderer.Frame(), L"Reboot required: ");
    if (state == 0) {
      EXPECT_EQ(reasons, nullptr);
      EXPECT_EQ(Count(880, 1280, 76, 150, isRed), 0);
      continue;
    }
    ASSERT_NE(reasons, nullptr);
    const int y2 = reasons->rect.y;
    // From the indicator's top (3 pixels above the reasons) one line down.
    const int top = y2 - 3;
    const int bottom = y2 + 20;
    EXPECT_GT(Count(880, 1280, top, bottom, isRed), 20);
    EXPECT_GT(Count(880, 898, top, bottom, isRed), 0) << "no indicator";
    EXPECT_GT(Count(898, 1280, top, bottom, isRed), 0) << "no reasons";
    EXPECT_EQ(Count(880, 1280, 76, top, isRed), 0);
    EXPECT_EQ(Count(880, 1280, bottom, 150, isRed), 0);
    EXPECT_PIXEL(1240, y2 + 4, kDarkPalette.background, 0);  // right of the text
  }
}

// The hover line runs down the whole strip in red; the border covers its top and bottom two
// pixels. The time is drawn to its right in the set's hover colour.
TEST_F(StripPaintTest, TheHoverColumnIsRedButForTheBorder) {
  constexpr Rgb kRed{255, 0, 0};
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 132, light);
    meter.m_hoverOffset = 100;  // column 1180, sample 236
    meter.m_timeHistory[236] = 1700000000;
    UpdateScales(meter, true);
    Render(meter);
    const StripPalette& p = PaletteFor(light);
    for (int y = 2; y < 130; ++y) EXPECT_PIXEL(1180, y, kRed, 0);
    for (const int y : {0, 1, 130, 131}) EXPECT_PIXEL(1180, y, p.background, 0);
    for (const int y : {20, 45, 78, 115}) {
      EXPECT_PIXEL(1179, y, p.background, 0);
      EXPECT_PIXEL(1181, y, p.background, 0);
    }
    const Rgb hover = p.hoverText;
    EXPECT_GT(Count(1188, 1278, 20, 40, [hover](Rgb c) { return c == hover; }), 0) << "no time";
  }
}

// Every band's text shows in the set's text colour at its place, and nowhere else in its rows.
TEST_F(StripPaintTest, TextsInTheTextColourInEachBand) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 400, light);  // N 100, P 200, M 300
    meter.m_memText = L"Memory 42%";
    UpdateScales(meter, true);
    Render(meter);
    const Rgb text = PaletteFor(light).text;
    const auto isText = [text](Rgb c) { return c == text; };
    const struct {
      const char* band;
      int top;
    } rows[] = {{"network rate line", 6},
                {"uptime line", 103},
                {"memory text", 204},
                {"disk rate line", 304}};
    for (const auto& row : rows) {
      SCOPED_TRACE(row.band);
      EXPECT_GT(Count(882, 1100, row.top, row.top + 18, isText), 0);
      EXPECT_EQ(Count(882, 1278, row.top + 20, row.top + 60, isText), 0);
    }
  }
}

// Both fonts are point fonts of the screen: an em height from its vertical DPI, the default
// character set, every other attribute zero.
TEST_F(StripPaintTest, FontsArePointFontsOfTheScreen) {
  const WindowDc screen(nullptr);
  ASSERT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSY), 96) << "the prefix should be at 96 DPI";
  FrameSurface surface(m_bitmap.get(), kStripFont);
  const struct {
    FontSpec font;
    int height;  // pixels at 96 DPI
  } rows[] = {{kSymbolFont, 15}, {kStripFont, 12}};
  for (const auto& row : rows) {
    SCOPED_TRACE(Narrow(row.font.face));
    surface.SelectFont(row.font);
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(GetCurrentObject(surface.dc(), OBJ_FONT), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -row.height);
    EXPECT_STREQ(lf.lfFaceName, row.font.face);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfQuality, 0);
  }
}

// A font at a DPI of its own is made at that DPI; the frame's font at another DPI (the strip's
// monitor changed) replaces the frame's font, which goes at once, and stays selected.
TEST_F(StripPaintTest, FontsFollowTheDpiTheyAreAskedAt) {
  FrameSurface surface(m_bitmap.get(), kStripFont);
  const struct {
    int32_t dpi;
    int strip, symbol;  // em heights in pixels
  } rows[] = {{120, 15, 18}, {144, 18, 22}, {192, 24, 29}, {96, 12, 15}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dpi);
    const HGDIOBJ before = GetCurrentObject(surface.dc(), OBJ_FONT);
    surface.SelectFont(AtDpi(kStripFont, row.dpi));
    const HGDIOBJ strip = GetCurrentObject(surface.dc(), OBJ_FONT);
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(strip, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -row.strip);
    EXPECT_STREQ(lf.lfFaceName, kStripFont.face);
    EXPECT_EQ(GetObjectType(before), 0u) << "the frame's font at the old DPI is still there";
    EXPECT_TRUE(surface.Complete());

    surface.SelectFont(AtDpi(kSymbolFont, row.dpi));
    ASSERT_NE(GetObjectW(GetCurrentObject(surface.dc(), OBJ_FONT), sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -row.symbol);
    surface.SelectFont(AtDpi(kStripFont, row.dpi));
    EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_FONT), strip) << "made again at the same DPI";
  }
}

// The strip font is selected from the start of the frame; the symbol font exists only while it
// is selected for the indicator and is deleted as soon as the strip font is selected again.
TEST_F(StripPaintTest, TheSymbolFontLivesForOneText) {
  FrameSurface surface(m_bitmap.get(), kStripFont);
  const HGDIOBJ strip = GetCurrentObject(surface.dc(), OBJ_FONT);
  LOGFONTW lf{};
  ASSERT_NE(GetObjectW(strip, sizeof lf, &lf), 0);
  EXPECT_STREQ(lf.lfFaceName, kStripFont.face);

  surface.SelectFont(kSymbolFont);
  const HGDIOBJ symbol = GetCurrentObject(surface.dc(), OBJ_FONT);
  EXPECT_NE(symbol, strip);
  EXPECT_EQ(GetObjectType(symbol), static_cast<DWORD>(OBJ_FONT));

  surface.SelectFont(kStripFont);
  EXPECT_EQ(GetCurrentObject(surface.dc(), OBJ_FONT), strip);
  EXPECT_EQ(GetObjectType(symbol), 0u) << "the symbol font outlived its text";
  EXPECT_EQ(GetObjectType(strip), static_cast<DWORD>(OBJ_FONT));
}

TEST_F(StripPaintTest, TheMeasurerFitsOneLineKeepingItsTopLeft) {
  FrameSurface surface(m_bitmap.get(), kStripFont);
  SurfaceTextMeasurer measurer;
  measurer.Attach(&surface);
  PixelRect rect{883, 36, 395, 30};
  const int32_t height = measurer.FitSingleLine(kStripFont, L"Uptime: 00d 01h 02m", rect);
  EXPECT_GT(height, 0);
  EXPECT_EQ(rect.x, 883);
  EXPECT_EQ(rect.y, 36);
  EXPECT_EQ(rect.height, height);
  EXPECT_GT(rect.width, 0);
  EXPECT_LT(rect.width, 395);
}

}  // namespace
