// Exact coverage: areas, half-covered edges, clipping, the outline's width and the blending of
// coverage with the fill alpha.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "render/coverage_raster.h"
#include "render/curve_stroke.h"
#include "render/strip_palette.h"
#include "render_test_support.h"

namespace {

constexpr float kExact = 1e-4f;

// Coverage of a figure over a 40 x 30 clip at (100, 200).
class CoverageTest : public testing::Test {
 protected:
  static constexpr PixelRect kClip{100, 200, 40, 30};

  void SetUp() override { m_raster.Reset(kClip); }

  void Polygon(std::vector<PointD> points) { m_raster.AddPolygon(points); }
  void Rect(double x0, double y0, double x1, double y1) {
    Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
  }
  // The 2-pixel pen along line, alone, resolved.
  void Stroke(const std::vector<PointD>& line) {
    SetUp();
    std::vector<PointD> polygon;
    Stroker().Build(line, 2.0, polygon);
    m_raster.AddPolygon(polygon);
    Resolve();
  }
  void Resolve(FillRule rule = FillRule::NonZero) {
    m_coverage.assign(kClip.width * kClip.height, -1.0f);
    m_raster.ResolveCoverage(rule, m_coverage);
  }
  // Coverage of the target pixel (x, y).
  float At(int x, int y) const {
    return m_coverage[static_cast<size_t>(y - kClip.y) * kClip.width + (x - kClip.x)];
  }
  double Sum() const { return std::accumulate(m_coverage.begin(), m_coverage.end(), 0.0); }
  double ColumnSum(int x) const {
    double sum = 0;
    for (int y = kClip.y; y < kClip.y + kClip.height; ++y) sum += At(x, y);
    return sum;
  }

  CoverageRaster m_raster;
  std::vector<float> m_coverage;
};

TEST_F(CoverageTest, ARectangleAtSubPixelOffsetsSumsToItsArea) {
  const struct {
    double x0, y0, x1, y1;
  } rows[] = {{110, 205, 120, 215},           {110.25, 205.5, 120.75, 215.125},
              {110.9, 205.1, 111.1, 205.3},   {103.333, 201.7, 137.6, 228.01},
              {110.5, 205.5, 110.75, 220.25}, {120.001, 210.999, 125.999, 211.001}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.x0 << "," << r.y0 << " - " << r.x1 << "," << r.y1);
    SetUp();
    Rect(r.x0, r.y0, r.x1, r.y1);
    Resolve();
    EXPECT_NEAR(Sum(), (r.x1 - r.x0) * (r.y1 - r.y0), 1e-3);
    for (const float c : m_coverage) {
      EXPECT_GE(c, 0.0f);
      EXPECT_LE(c, 1.0f);
    }
  }
}

// Each pixel gets the part of it that the rectangle covers, whichever way the rectangle winds.
TEST_F(CoverageTest, EdgePixelsCarryTheirCoveredFraction) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "anticlockwise");
    SetUp();
    std::vector<PointD> r{{110.25, 205.5}, {120.75, 205.5}, {120.75, 215.0}, {110.25, 215.0}};
    if (reversed) std::reverse(r.begin(), r.end());
    Polygon(r);
    Resolve();
    EXPECT_NEAR(At(115, 205), 0.5f, kExact);    // horizontal edge at half a pixel
    EXPECT_NEAR(At(110, 210), 0.75f, kExact);   // left edge a quarter into its column
    EXPECT_NEAR(At(120, 210), 0.75f, kExact);   // right edge three quarters in
    EXPECT_NEAR(At(110, 205), 0.375f, kExact);  // corner: 0.75 x 0.5
    EXPECT_NEAR(At(115, 210), 1.0f, kExact);
    EXPECT_NEAR(At(115, 215), 0.0f, kExact);  // bottom edge on a pixel boundary
    EXPECT_NEAR(At(109, 210), 0.0f, kExact);
    EXPECT_NEAR(At(121, 210), 0.0f, kExact);
  }
}

// A sloped edge splits its pixels by the trapezoids under it: a triangle's exact area.
TEST_F(CoverageTest, ASlopedEdgeGivesTheAreaUnderIt) {
  Polygon({{110, 210}, {120, 210}, {120, 215}});  // hypotenuse of slope 1/2
  Resolve();
  EXPECT_NEAR(Sum(), 25.0, 1e-3);
  // Column 119 under the edge from y 214.5 to 215 (height 4.5 to 5 above the bottom)...
  EXPECT_NEAR(ColumnSum(119), 4.75, 1e-4);
  // ...and row 214 of column 119: the part of the pixel below the edge.
  EXPECT_NEAR(At(119, 214), 0.75f, kExact);
}

// What lies left of the clip still counts for the pixels right of it; what lies above, below
// or right of the clip is dropped.
TEST_F(CoverageTest, APolygonCutAtTheLeftEdgeKeepsItsWinding) {
  Polygon({{60, 210}, {105.5, 210}, {105.5, 220}, {60, 220}});
  Resolve();
  for (int x = 100; x < 105; ++x) EXPECT_NEAR(At(x, 215), 1.0f, kExact) << "x " << x;
  EXPECT_NEAR(At(105, 215), 0.5f, kExact);
  EXPECT_NEAR(At(106, 215), 0.0f, kExact);
  EXPECT_NEAR(Sum(), 5.5 * 10, 1e-3);

  // A triangle whose apex lies far left: inside the clip it is the part from x 100 to 104,
  // whose half-height grows linearly from 10 x 1100/1104 to 10.
  SetUp();
  Polygon({{-1000, 215}, {104, 205}, {104, 225}});
  Resolve();
  EXPECT_NEAR(Sum(), 10.0 / 1104 * (1104.0 * 1104 - 1100.0 * 1100), 1e-3);

  // Far beyond the clip on every other side: nothing.
  SetUp();
  Rect(100, -5000, 140, 150);
  Rect(100, 300, 140, 5000);
  Rect(150, 205, 5000, 225);
  Resolve();
  EXPECT_NEAR(Sum(), 0.0, 1e-6);
}

TEST_F(CoverageTest, EvenOddLeavesAHoleWhereNonZeroFillsIt) {
  for (const FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
    SetUp();
    Rect(105, 205, 135, 225);
    Rect(110, 210, 120, 220);  // same winding, inside the first
    Resolve(rule);
    EXPECT_NEAR(At(115, 215), rule == FillRule::EvenOdd ? 0.0f : 1.0f, kExact);
    EXPECT_NEAR(At(107, 215), 1.0f, kExact);
  }
}

// The pen is 2 pixels wide across the line whatever its direction; its ends are flat.
TEST_F(CoverageTest, TheOutlineIsTwoPixelsWide) {
  const std::vector<PointD> onBoundary{{105, 215}, {135, 215}};
  const std::vector<PointD> throughCentre{{105, 215.5}, {135, 215.5}};
  const std::vector<PointD> vertical{{120, 205}, {120, 225}};
  const struct {
    const char* name;
    std::vector<PointD> line;
    double area;  // length x 2
  } areas[] = {
      {"horizontal on a row boundary", onBoundary, 60},
      {"horizontal through a row centre", throughCentre, 60},
      {"vertical", vertical, 40},
      {"diagonal", {{105, 205}, {125, 225}}, 2 * std::sqrt(800.0)},
      {"two straight pieces in one line", {{105, 210}, {115, 210}, {130, 210}}, 50},
  };
  for (const auto& row : areas) {
    SCOPED_TRACE(row.name);
    Stroke(row.line);
    EXPECT_NEAR(Sum(), row.area, 1e-3);
  }
  // On a row boundary the pen covers the rows above and below in full; through a row centre it
  // covers that row and halves of its neighbours; a vertical pen covers two columns.
  const struct {
    const char* name;
    const std::vector<PointD>& line;
    int x, y;
    float coverage;
  } pixels[] = {
      {"boundary, row above the pen", onBoundary, 120, 213, 0.0f},
      {"boundary, upper row", onBoundary, 120, 214, 1.0f},
      {"boundary, lower row", onBoundary, 120, 215, 1.0f},
      {"boundary, row below the pen", onBoundary, 120, 216, 0.0f},
      {"centre, row above", throughCentre, 120, 214, 0.5f},
      {"centre, its row", throughCentre, 120, 215, 1.0f},
      {"centre, row below", throughCentre, 120, 216, 0.5f},
      {"vertical, left column", vertical, 119, 215, 1.0f},
      {"vertical, right column", vertical, 120, 215, 1.0f},
      {"vertical, beside it", vertical, 121, 215, 0.0f},
  };
  for (const auto& row : pixels) {
    SCOPED_TRACE(row.name);
    Stroke(row.line);
    EXPECT_NEAR(At(row.x, row.y), row.coverage, kExact);
  }
}

// A gentle bend: the mitred outside and the cut inside make exactly the pen's area, length x 2.
TEST_F(CoverageTest, ABentOutlineHasNoGapAndNoDoubleCount) {
  Stroke({{105, 220}, {120, 215}, {135, 214}});
  const double lengths = std::hypot(15.0, 5.0) + std::hypot(15.0, 1.0);
  // Two flat-ended pieces overlap inside the bend in a kite of d^2 tan(turn / 2) and leave the
  // same kite open outside it, which the mitre fills: the union is exactly length x width.
  EXPECT_NEAR(Sum(), lengths * 2.0, 1e-3);
  for (const float c : m_coverage) EXPECT_LE(c, 1.0f);
}

Rgb Blended(Rgb fill, int alpha, Rgb background) {
  const auto mix = [&](int f, int b) {
    return static_cast<uint8_t>((f * alpha + b * (255 - alpha) + 127) / 255);
  };
  return {mix(fill.r, background.r), mix(fill.g, background.g), mix(fill.b, background.b)};
}

uint32_t Pack(Rgb c) {
  return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
}

// A covered pixel takes the colour at the fill alpha; a half-covered one at half of it, rounded.
TEST(CoverageBlend, FillAlphaOverBothPalettesBackgrounds) {
  for (const StripPalette* palette : {&kLightPalette, &kDarkPalette}) {
    for (const Rgb colour : {palette->download, palette->upload, palette->processor,
                             palette->memory, kDiskReadColour, kDiskWriteColour}) {
      SCOPED_TRACE(Hex(colour) + " over " + Hex(palette->background));
      std::vector<uint32_t> pixels(8 * 4, Pack(palette->background));
      const PixelBuffer target{pixels.data(), 8, 4};
      CoverageRaster raster;
      raster.Reset({0, 0, 8, 4});
      raster.AddPolygon(std::vector<PointD>{{1, 1}, {4.5, 1}, {4.5, 3}, {1, 3}});
      raster.BlendInto(target, colour, palette->fillAlpha, FillRule::EvenOdd);
      const uint8_t a = palette->fillAlpha;
      EXPECT_EQ(pixels[1 * 8 + 2], Pack(Blended(colour, a, palette->background)));
      EXPECT_EQ(pixels[2 * 8 + 4], Pack(Blended(colour, (a + 1) / 2, palette->background)));
      EXPECT_EQ(pixels[0 * 8 + 2], Pack(palette->background));
      EXPECT_EQ(pixels[2 * 8 + 5], Pack(palette->background));
    }
  }
}

// An opaque outline replaces what it covers fully; blending twice does not drift.
TEST(CoverageBlend, FullCoverageAtFullAlphaIsTheColour) {
  std::vector<uint32_t> pixels(64 * 4, Pack(kDarkPalette.background));
  const PixelBuffer target{pixels.data(), 64, 4};
  CoverageRaster raster;
  raster.Reset({0, 0, 64, 4});
  raster.AddPolygon(std::vector<PointD>{{0, 1}, {64, 1}, {64, 3}, {0, 3}});
  raster.BlendInto(target, kDarkPalette.memory, 255, FillRule::NonZero);
  for (int x = 0; x < 64; ++x) {
    EXPECT_EQ(pixels[64 + x], Pack(kDarkPalette.memory)) << x;
    EXPECT_EQ(pixels[x], Pack(kDarkPalette.background)) << x;
  }
}

// The outline over the fill in one pass gives what blending the fill and then the outline gives:
// the same pixel where at most one of them partly covers it, and within the second rounding (one
// step) where both do. The clip's width is no multiple of four, so the last pixels are a group of
// their own.
TEST(CoverageBlend, TheOverFigureLiesOnTheUnderOneInOnePass) {
  constexpr PixelRect kClip{3, 1, 18, 9};
  const std::vector<PointD> under{{4, 2}, {13.5, 2}, {13.5, 7.5}, {4, 7.5}};
  const std::vector<PointD> over{{9.25, 1.5}, {20.5, 4.4}, {20.5, 5.75}, {9.25, 4.75}};
  const auto coverage = [&](const std::vector<PointD>& figure, FillRule rule) {
    CoverageRaster raster;
    raster.Reset(kClip);
    raster.AddPolygon(figure);
    std::vector<float> out(kClip.width * kClip.height);
    raster.ResolveCoverage(rule, out);
    return out;
  };
  const std::vector<float> underCoverage = coverage(under, FillRule::EvenOdd);
  const std::vector<float> overCoverage = coverage(over, FillRule::NonZero);
  for (const StripPalette* palette : {&kLightPalette, &kDarkPalette}) {
    SCOPED_TRACE(Hex(palette->background));
    const Rgb colour = palette->processor;
    std::vector<uint32_t> once(24 * 12, Pack(palette->background));
    std::vector<uint32_t> twice = once;
    CoverageRaster raster;
    raster.Reset(kClip);
    raster.AddPolygon(under, Figure::Under);
    raster.AddPolygon(over, Figure::Over);
    raster.BlendInto({once.data(), 24, 12}, colour, {palette->fillAlpha, FillRule::EvenOdd},
                     {255, FillRule::NonZero});
    raster.Reset(kClip);
    raster.AddPolygon(under);
    raster.BlendInto({twice.data(), 24, 12}, colour, palette->fillAlpha, FillRule::EvenOdd);
    raster.Reset(kClip);
    raster.AddPolygon(over);
    raster.BlendInto({twice.data(), 24, 12}, colour, 255, FillRule::NonZero);

    int bothPartly = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 24; ++x) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        const uint32_t a = once[y * 24 + x], b = twice[y * 24 + x];
        const bool inClip =
            x >= kClip.x && x < kClip.x + kClip.width && y >= kClip.y && y < kClip.y + kClip.height;
        if (!inClip) {
          ASSERT_EQ(a, Pack(palette->background));
          continue;
        }
        const size_t i = static_cast<size_t>(y - kClip.y) * kClip.width + (x - kClip.x);
        const float u = underCoverage[i], o = overCoverage[i];
        if (u > 0.0f && o > 0.0f && o < 1.0f) {
          ++bothPartly;
          for (const int shift : {0, 8, 16}) {
            EXPECT_LE(std::abs(static_cast<int>((a >> shift) & 0xFF) -
                               static_cast<int>((b >> shift) & 0xFF)),
                      1);
          }
        } else {
          EXPECT_EQ(a, b);
        }
      }
    }
    EXPECT_GT(bothPartly, 8);
  }
}

// Figures reset before they were blended leave nothing behind for the next.
TEST(CoverageBlend, AResetDropsFiguresThatWereNotBlended) {
  std::vector<uint32_t> pixels(40 * 20, 0);
  CoverageRaster raster;
  raster.Reset({0, 0, 40, 20});
  raster.AddPolygon(std::vector<PointD>{{2, 2}, {38, 2}, {38, 18}, {2, 18}}, Figure::Under);
  raster.AddPolygon(std::vector<PointD>{{3, 5}, {30, 6}, {30, 9}}, Figure::Over);
  raster.Reset({0, 0, 40, 20});
  raster.AddPolygon(std::vector<PointD>{{2.5, 5}, {6, 5}, {6, 7}, {2.5, 7}});
  raster.BlendInto({pixels.data(), 40, 20}, {255, 255, 255}, 255, FillRule::NonZero);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool square = x >= 2 && x < 6 && y >= 5 && y < 7;
      const uint32_t expected = !square ? 0u : x == 2 ? 0x808080u : 0xFFFFFFu;
      ASSERT_EQ(pixels[y * 40 + x], expected) << x << "," << y;
    }
  }
}

}  // namespace
