// Curves into pixels: work only where it can show, and a whole curve filled and outlined as the
// palette says.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/curve_painter.h"
#include "render/curve_points.h"
#include "render/strip_layout.h"
#include "render/strip_palette.h"
#include "render_test_support.h"

namespace {

uint32_t Pack(Rgb c) {
  return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

Rgb Unpack(uint32_t p) {
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

// A level processor curve at half the band: filled below, background above, and in the dark set
// an opaque outline centred on the level row boundary; nothing left of the clip.
TEST(CurvePainter, ALevelCurveFillsBelowAndOutlinesItsLevel) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 400, light);  // N 100, P 200: 50 % at y 150
    meter.m_cpuHistory.fill(50);
    const StripLayout layout = ComputeStripLayout(meter);
    StripCurves curves;
    BuildCurvePoints(meter, layout, curves);
    const StripPalette& p = PaletteFor(light);
    std::vector<uint32_t> pixels(1280 * 512, Pack(p.background));
    DrawList ops;
    ops.Curve(curves.processor, p.processor, p.fillAlpha, p.outline);
    CurvePainter painter;
    painter.Draw(ops[0], {880, 0, 400, 400}, {pixels.data(), 1280, 512});
    const auto at = [&](int x, int y) { return Unpack(pixels[y * 1280 + x]); };
    const Rgb fill{
        static_cast<uint8_t>(
            (p.processor.r * p.fillAlpha + p.background.r * (255 - p.fillAlpha) + 127) / 255),
        static_cast<uint8_t>(
            (p.processor.g * p.fillAlpha + p.background.g * (255 - p.fillAlpha) + 127) / 255),
        static_cast<uint8_t>(
            (p.processor.b * p.fillAlpha + p.background.b * (255 - p.fillAlpha) + 127) / 255)};
    for (const int x : {900, 1100, 1260}) {
      SCOPED_TRACE(testing::Message() << "x " << x);
      EXPECT_EQ(at(x, 148), p.background);
      EXPECT_EQ(at(x, 170), fill);
      EXPECT_EQ(at(x, 199), fill);
      EXPECT_EQ(at(x, 200), p.background);  // the baseline closes the figure
      EXPECT_EQ(at(x, 149), light ? p.background : p.processor);
      EXPECT_EQ(at(x, 150), light ? fill : p.processor);
      EXPECT_EQ(at(x, 151), fill);
    }
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 880; ++x) ASSERT_EQ(at(x, y), p.background) << x << "," << y;
    }
  }
}

// A level figure from x 0 to 1280 over a baseline at y 200, with its steps up and down far
// outside the pixels, so that nothing overshoots the level where it shows.
std::vector<PointF> LevelFigure(float level) {
  std::vector<PointF> points{{-900, 200}, {-800, level}, {-700, level}, {-600, level}};
  for (int i = 0; i <= 20; ++i) points.push_back({static_cast<float>(i * 64), level});
  for (const float x : {1400.0f, 1500.0f, 2000.0f}) points.push_back({x, level});
  points.push_back({2100, 200});
  return points;
}

// The painter works only in the rows that a figure can reach; the pen's edge above a level and
// the fill's last row above the baseline are still drawn, and a figure drawn after another one
// elsewhere comes out as it does alone.
TEST(CurvePainter, EveryRowAFigureReachesIsDrawnAndNothingElse) {
  const Rgb background{10, 20, 30};
  const Rgb colour{200, 100, 50};
  const PixelRect clip{0, 0, 1280, 512};
  const std::vector<PointF> low = LevelFigure(350.0f);
  for (const float level : {150.0f, 150.25f, 150.75f}) {
    for (const bool outlined : {true, false}) {
      SCOPED_TRACE(testing::Message() << "level " << level << (outlined ? " outlined" : ""));
      const std::vector<PointF> points = LevelFigure(level);
      DrawOp op;
      op.kind = DrawOpKind::Curve;
      op.points = points;
      op.colour = colour;
      op.fillAlpha = 128;
      op.outlined = outlined;
      std::vector<uint32_t> alone(1280 * 512, Pack(background));
      CurvePainter painter;
      painter.Draw(op, clip, {alone.data(), 1280, 512});
      const auto at = [&](int y) { return Unpack(alone[y * 1280 + 640]); };
      // The pen covers pixel centres within 1.5 of the level; the fill starts at the level.
      const int top =
          outlined ? static_cast<int>(std::floor(level - 1.0f)) : static_cast<int>(level);
      EXPECT_EQ(at(top - 1), background);
      EXPECT_NE(at(top), background);
      EXPECT_NE(at(199), background);
      EXPECT_EQ(at(200), background);

      DrawOp other = op;
      other.points = low;
      std::vector<uint32_t> after(1280 * 512, Pack(background));
      CurvePainter shared;
      shared.Draw(other, clip, {after.data(), 1280, 512});
      std::fill(after.begin(), after.end(), Pack(background));
      shared.Draw(op, clip, {after.data(), 1280, 512});
      EXPECT_TRUE(after == alone);
    }
  }
}

}  // namespace
