// Cubic Bezier segments flattened within the flatness where they can show, and as their chord
// where they cannot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/raster.h"

namespace {

// Samples cubic curves densely and measures how far each sample lies from the polyline that
// FlattenCubic appends to the caller's start point. The curve is evaluated with Bernstein weights,
// independently of the code under test. Only samples inside the bounds are held to the flatness,
// since outside them a plain chord is allowed.
PointD Bezier(const PointD p[4], double t) {
  const double u = 1 - t;
  const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  PointD r;
  for (int i = 0; i < 4; ++i) {
    r.x += w[i] * p[i].x;
    r.y += w[i] * p[i].y;
  }
  return r;
}

double DistanceToPolyline(PointD p, const std::vector<PointD>& line) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const PointD a = line[i], b = line[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Repeated points give a zero length, so t stays 0 instead of dividing by zero.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return best;
}

TEST(FlattenCubic, StaysWithinTheFlatnessInsideAndTakesTheChordOutside) {
  const FlattenBounds bounds{0, 0, 100, 100};
  const struct {
    const char* name;
    PointD p[4];
  } rows[] = {{"steep", {{10, 90}, {11.7, 90}, {13.3, 5}, {15, 5}}},
              {"s-bend", {{10, 50}, {60, -20}, {40, 120}, {90, 50}}},
              {"reaching far above", {{20, 90}, {21, 90}, {22, -2e9}, {25, -2e9}}},
              {"running on past its end along its chord", {{10, 50}, {40, 50}, {0, 50}, {20, 50}}}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<PointD> line{row.p[0]};
    FlattenCubic(row.p[0], row.p[1], row.p[2], row.p[3], bounds, line);
    for (int i = 0; i <= 1000; ++i) {
      const PointD c = Bezier(row.p, i / 1000.0);
      if (c.x < 0 || c.x > 100 || c.y < 0 || c.y > 100) continue;
      ASSERT_LE(DistanceToPolyline(c, line), kFlatness + 1e-9) << "t " << i / 1000.0;
    }
    // Closeness alone could be met with endless points, so their number is capped too.
    EXPECT_LT(line.size(), 200u);
  }
  // Wholly left of the bounds: the chord alone.
  std::vector<PointD> line{{-50, 10}};
  // All four x values are negative, so the curve cannot enter the bounds, however far y swings.
  FlattenCubic({-50, 10}, {-40, 300}, {-30, -300}, {-20, 60}, bounds, line);
  ASSERT_EQ(line.size(), 2u);
  EXPECT_EQ(line[1].x, -20);
  EXPECT_EQ(line[1].y, 60);
}

}  // namespace
