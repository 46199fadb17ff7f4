// Exact coverage of filled figures (areas, half-covered edges, clipping), the pen's coverage
// along a line, and the blending of both with their alphas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "raster/raster.h"
#include "render/strip_palette.h"
#include "render_test_support.h"

namespace {

constexpr float kExact = 1e-4f;

double DistanceToSegment(PointD p, PointD a, PointD b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t =
      len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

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
    m_raster.AddStroke(line, 2.0);
    std::vector<float> fill(kClip.width * kClip.height, -1.0f);
    m_coverage.assign(kClip.width * kClip.height, -1.0f);
    m_raster.ResolveCoverage(FillRule::NonZero, fill, m_coverage);
    for (const float f : fill) ASSERT_EQ(f, 0.0f);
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

// Share of pixel (x, y) within distance r of the segment a b (a band with round ends), from
// 64 x 64 points spread over the pixel.
double BandShare(int x, int y, PointD a, PointD b, double r) {
  if (DistanceToSegment({x + 0.5, y + 0.5}, a, b) > r + 0.7072) return 0.0;
  int inside = 0;
  for (int i = 0; i < 64; ++i) {
    for (int j = 0; j < 64; ++j) {
      if (DistanceToSegment({x + (i + 0.5) / 64, y + (j + 0.5) / 64}, a, b) <= r) ++inside;
    }
  }
  return inside / 4096.0;
}

// Across a straight line the pen covers exactly the 2-pixel band where the line runs along the
// rows or the columns, and stays within a twentieth of a pixel of the band's exact share
// elsewhere: a linear ramp over the pixel's distance instead of the pixel's overlap with the
// band's edge, which differ most (0.044) at 45 degrees. A column of a steep line, or a row of a
// flat one, away from the ends, covers as much as the band's section.
TEST_F(CoverageTest, TheOutlineIsTwoPixelsWide) {
  const struct {
    const char* name;
    PointD a, b;
    double tolerance;
  } rows[] = {
      {"horizontal on a row boundary", {103, 215}, {137, 215}, kExact},
      {"horizontal through a row centre", {103, 215.5}, {137, 215.5}, kExact},
      {"horizontal at a quarter", {103, 215.25}, {137, 215.25}, kExact},
      {"vertical", {120.25, 195}, {120.25, 235}, kExact},
      {"diagonal", {95, 195.2}, {135, 235.2}, 0.05},
      {"steep", {111.3, 190}, {121.1, 240}, 0.05},
      {"gentle", {90, 207.7}, {150, 219.1}, 0.05},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Stroke({row.a, row.b});
    const double dx = row.b.x - row.a.x, dy = row.b.y - row.a.y;
    const bool steep = std::fabs(dy) > std::fabs(dx);
    double worst = 0;
    for (int y = kClip.y + 3; y < kClip.y + kClip.height - 3; ++y) {
      for (int x = kClip.x + 3; x < kClip.x + kClip.width - 3; ++x) {
        worst = std::max(worst, std::fabs(At(x, y) - BandShare(x, y, row.a, row.b, 1.0)));
      }
    }
    EXPECT_LE(worst, row.tolerance + 1.0 / 4096);
    // The band's section along a column is 2 / cos, along a row 2 / sin.
    const double section = 2.0 * std::hypot(dx, dy) / (steep ? std::fabs(dy) : std::fabs(dx));
    for (int k = 12; k < 28; k += 5) {
      double sum = 0;
      for (int j = 0; j < kClip.height && j < kClip.width; ++j) {
        sum += steep ? At(kClip.x + j, kClip.y + k) : At(kClip.x + k, kClip.y + j);
      }
      EXPECT_NEAR(sum, section, row.tolerance == kExact ? 1e-4 : 0.02 * section) << k;
    }
  }
  // On a row boundary the pen covers the rows above and below in full; through a row centre it
  // covers that row and halves of its neighbours; a vertical pen covers two columns.
  const std::vector<PointD> onBoundary{{105, 215}, {135, 215}};
  const std::vector<PointD> throughCentre{{105, 215.5}, {135, 215.5}};
  const std::vector<PointD> vertical{{120, 205}, {120, 225}};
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

// Where pieces meet, a pixel takes its distance to the nearer piece, which is its distance to the
// whole line: no gap outside a bend, no double count inside it, a round join at a sharp turn and
// round ends. The pieces run through the clip's sides and far beyond them.
TEST_F(CoverageTest, ABentOutlineCoversByTheDistanceToTheWholeLine) {
  const struct {
    const char* name;
    std::vector<PointD> line;
  } rows[] = {
      {"gentle bend", {{105, 220}, {120, 215}, {135, 214}}},
      {"sharp peak", {{110, 228}, {115.3, 203.5}, {119, 228}}},
      {"zigzag across the clip's sides",
       {{90, 210}, {104.5, 225}, {108, 199}, {127.7, 231}, {139.2, 205}, {160, 222}}},
      {"from far above and off to the right", {{121.5, -2e9}, {122.2, 212.6}, {3e9, 214}}},
      {"repeated points", {{102, 204}, {102, 204}, {118, 221}, {118, 221}, {131, 207}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Stroke(row.line);
    for (int y = kClip.y; y < kClip.y + kClip.height; ++y) {
      for (int x = kClip.x; x < kClip.x + kClip.width; ++x) {
        double d = 1e300;
        for (size_t i = 0; i + 1 < row.line.size(); ++i) {
          d = std::min(d, DistanceToSegment({x + 0.5, y + 0.5}, row.line[i], row.line[i + 1]));
        }
        ASSERT_NEAR(At(x, y), std::clamp(1.5 - d, 0.0, 1.0), 1e-4) << x << "," << y;
      }
    }
  }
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
// their own, and the stroke runs out through its right side.
TEST(CoverageBlend, TheStrokeLiesOnTheFillInOnePass) {
  constexpr PixelRect kClip{3, 1, 18, 9};
  const std::vector<PointD> under{{4, 2}, {13.5, 2}, {13.5, 7.5}, {4, 7.5}};
  const std::vector<PointD> over{{9.25, 1.5}, {14.2, 4.4}, {26.5, 6.75}};
  std::vector<float> underCoverage(kClip.width * kClip.height);
  std::vector<float> overCoverage(kClip.width * kClip.height);
  {
    CoverageRaster raster;
    raster.Reset(kClip);
    raster.AddPolygon(under);
    raster.AddStroke(over, 2.0);
    raster.ResolveCoverage(FillRule::EvenOdd, underCoverage, overCoverage);
  }
  for (const StripPalette* palette : {&kLightPalette, &kDarkPalette}) {
    SCOPED_TRACE(Hex(palette->background));
    const Rgb colour = palette->processor;
    std::vector<uint32_t> once(24 * 12, Pack(palette->background));
    std::vector<uint32_t> twice = once;
    CoverageRaster raster;
    raster.Reset(kClip);
    raster.AddPolygon(under);
    raster.AddStroke(over, 2.0);
    raster.BlendInto({once.data(), 24, 12}, colour, {palette->fillAlpha, FillRule::EvenOdd}, 255);
    raster.Reset(kClip);
    raster.AddPolygon(under);
    raster.BlendInto({twice.data(), 24, 12}, colour, palette->fillAlpha, FillRule::EvenOdd);
    raster.Reset(kClip);
    raster.AddStroke(over, 2.0);
    raster.BlendInto({twice.data(), 24, 12}, colour, {0, FillRule::NonZero}, 255);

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

// Eight cells at a time (blending two groups, or the outline of a steep piece two rows at once)
// give the coverage and the pixels that four at a time give, to the last bit: zigzag figures
// whose edges and outline mark stretches of every length, under both rules,
// over a background of every shade, with and without the outline, in a clip whose width is no
// multiple of eight; each case runs after a figure that leaves its outline unblended.
TEST(CoverageBlend, EightAtATimeGivesWhatFourAtATimeGives) {
  if (!CoverageRaster::WideBlendAvailable()) GTEST_SKIP() << "this processor blends four at a time";
  constexpr PixelRect kClip{5, 3, 93, 41};
  constexpr int32_t kWidth = 104, kHeight = 48;
  uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<uint32_t> background(kWidth * kHeight);
  for (uint32_t& p : background) p = next() >> 8;
  // A line across the clip and beyond its sides, and the figure under it down to a baseline.
  const auto zigzag = [&] {
    std::vector<PointD> line;
    for (double x = 2; x < 102; x += 1.7 + (next() % 100) / 40.0) {
      line.push_back({x, 4 + (next() % 4000) / 100.0});
    }
    return line;
  };
  const auto under = [](std::vector<PointD> line) {
    const double left = line.front().x, right = line.back().x;
    line.push_back({right, 46});
    line.push_back({left, 46});
    return line;
  };
  const std::vector<PointD> before = zigzag();
  for (int round = 0; round < 8; ++round) {
    const std::vector<PointD> line = zigzag();
    const std::vector<PointD> figure = under(line);
    for (const FillRule rule : {FillRule::EvenOdd, FillRule::NonZero}) {
      for (const bool outlined : {false, true}) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", rule " << static_cast<int>(rule)
                                        << ", outlined " << outlined);
        struct Result {
          std::vector<float> fill, stroke;
          std::vector<uint32_t> pixels;
        };
        const auto draw = [&](bool wide) {
          CoverageRaster::AllowWideBlend(wide);
          Result r{std::vector<float>(kClip.width * kClip.height),
                   std::vector<float>(kClip.width * kClip.height), background};
          const PixelBuffer target{r.pixels.data(), kWidth, kHeight};
          CoverageRaster raster;
          raster.Reset(kClip);
          raster.AddPolygon(under(before));
          raster.AddStroke(before, 2.0);
          raster.BlendInto(target, kLightPalette.memory, kLightPalette.fillAlpha, rule);
          raster.Reset(kClip);
          raster.AddPolygon(figure);
          raster.AddStroke(line, 2.0);
          raster.ResolveCoverage(rule, r.fill, r.stroke);
          raster.Reset(kClip);
          raster.AddPolygon(figure);
          if (outlined) {
            raster.AddStroke(line, 2.0);
            raster.BlendInto(target, kDarkPalette.processor, {kDarkPalette.fillAlpha, rule}, 255);
          } else {
            raster.BlendInto(target, kLightPalette.memory, kLightPalette.fillAlpha, rule);
          }
          CoverageRaster::AllowWideBlend(true);
          return r;
        };
        const Result four = draw(false);
        const Result eight = draw(true);
        ASSERT_NE(four.pixels, background);
        for (size_t i = 0; i < four.fill.size(); ++i) {
          ASSERT_EQ(eight.fill[i], four.fill[i]) << "fill at " << i;
          ASSERT_EQ(eight.stroke[i], four.stroke[i]) << "stroke at " << i;
        }
        for (size_t i = 0; i < four.pixels.size(); ++i) {
          ASSERT_EQ(eight.pixels[i], four.pixels[i])
              << "pixel " << i % kWidth << ", " << i / kWidth;
        }
      }
    }
  }
}

// Figures reset before they were blended leave nothing behind for the next.
TEST(CoverageBlend, AResetDropsFiguresThatWereNotBlended) {
  std::vector<uint32_t> pixels(40 * 20, 0);
  CoverageRaster raster;
  raster.Reset({0, 0, 40, 20});
  raster.AddPolygon(std::vector<PointD>{{2, 2}, {38, 2}, {38, 18}, {2, 18}});
  raster.AddStroke(std::vector<PointD>{{3, 5}, {30, 6}, {30, 9}}, 2.0);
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
