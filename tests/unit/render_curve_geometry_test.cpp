// The spline of a curve as Bezier segments, and the part of a curve kept for a narrow strip.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "render/curve_geometry.h"
#include "render/curve_points.h"
#include "render/strip_layout.h"
#include "render_test_support.h"

namespace {

void ExpectPoints(std::span<const PointF> actual, const std::vector<PointF>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    EXPECT_FLOAT_EQ(actual[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(actual[i].y, expected[i].y);
  }
}

// P = (0,0) (6,12) (12,0) (18,6): T0 = (1,2) and T3 = (1,1) from the end rule, T1 = (2,0) and
// T2 = (2,-1) from the neighbours.
const std::array<PointF, 4> kFour{{{0, 0}, {6, 12}, {12, 0}, {18, 6}}};

TEST(CardinalBeziers, ControlPointsFromTheNeighboursTangents) {
  std::array<PointF, 10> out{};
  const size_t n = CardinalBeziers(kFour, 0, 3, out);
  ExpectPoints(
      std::span(out).first(n),
      {{0, 0}, {1, 2}, {4, 12}, {6, 12}, {8, 12}, {10, 1}, {12, 0}, {14, -1}, {17, 5}, {18, 6}});
}

TEST(CardinalBeziers, APartKeepsTheTangentsOfTheWhole) {
  std::array<PointF, 10> out{};
  const size_t n = CardinalBeziers(kFour, 1, 3, out);
  ExpectPoints(std::span(out).first(n),
               {{6, 12}, {8, 12}, {10, 1}, {12, 0}, {14, -1}, {17, 5}, {18, 6}});
}

CurvePoints ProcessorPoints(int32_t width, int32_t tick) {
  StillMeter meter(width, 132);
  meter.m_frameTick = tick;
  for (int32_t i = 0; i < 256; ++i) meter.m_cpuHistory[i] = (i * 37) % 101;
  StripCurves curves;
  BuildCurvePoints(meter, ComputeStripLayout(meter), curves);
  return curves.processor;
}

TEST(FirstVisiblePoint, KeepsEverythingWithinTheMarginOfTheVisibleEdge) {
  const struct {
    int32_t left;
    int32_t tick;
    size_t first;
  } rows[] = {
      {0, 0, 0},       // full width: from point 0
      {3, 0, 0},       // point 0 at x 0 is within the margin
      {4, 0, 1},       // sample 0 at x -2 is not
      {880, 0, 176},   // x 873, the next at 878
      {880, 11, 177},  // everything 4.58 further left
      {1276, 0, 255},  // x 1268
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "L " << row.left << ", tick " << row.tick);
    const CurvePoints points = ProcessorPoints(1280 - row.left, row.tick);
    const size_t first = FirstVisiblePoint(points, row.left);
    EXPECT_EQ(first, row.first);
    if (first > 0) {
      EXPECT_LE(points[first].x, row.left - kCurveTrimMargin);
      EXPECT_GT(points[first + 1].x, row.left - kCurveTrimMargin);
    }
  }
}

TEST(BuildCurvePath, FullWidthIsTheWholeSplineInAlignedRuns) {
  const CurvePoints points = ProcessorPoints(1280, 0);
  CurvePath path;
  BuildCurvePath(points, 0, path);
  std::array<PointF, CurvePath::kMaxPoints> whole{};
  const size_t n = CardinalBeziers(points, 0, 259, whole);
  ExpectPoints(std::span(path.points).first(path.pointCount), {whole.begin(), whole.begin() + n});
  // 259 segments: sixteen runs of 16 and one of 3, sharing their end points.
  ASSERT_EQ(path.runCount, 17u);
  for (size_t r = 0; r < path.runCount; ++r) {
    SCOPED_TRACE(testing::Message() << "run " << r);
    EXPECT_EQ(path.runs[r].begin, 48 * r);
    EXPECT_EQ(path.runs[r].count, r < 16 ? 49u : 10u);
  }
}

// A narrow strip keeps the segments from the first kept point on unchanged, joins them to the
// baseline with a straight segment, and ends its runs at the same segments as the whole curve.
TEST(BuildCurvePath, ANarrowStripStartsOnTheBaselineUnderTheFirstKeptPoint) {
  const CurvePoints points = ProcessorPoints(400, 0);  // L 880, first kept point 176
  CurvePath path;
  BuildCurvePath(points, 880, path);
  std::array<PointF, CurvePath::kMaxPoints> whole{};
  CardinalBeziers(points, 0, 259, whole);
  const PointF kept = points[176];
  const PointF base{kept.x, 66.0f};
  ASSERT_EQ(path.pointCount, 3 + 3 * (259 - 176) + 1);
  ExpectPoints(std::span(path.points).first(4), {base, base, kept, kept});
  ExpectPoints(std::span(path.points).subspan(3, path.pointCount - 3),
               {whole.begin() + 3 * 176, whole.begin() + 3 * 259 + 1});
  // Segments 176 to 191, then 192 to 207 and so on; the join from the baseline is not outlined.
  ASSERT_EQ(path.runCount, 6u);
  EXPECT_EQ(path.runs[0].begin, 3u);
  EXPECT_EQ(path.runs[0].count, 3u * 16 + 1);
  EXPECT_EQ(path.runs[1].begin, 3u + 3 * 16);
  EXPECT_EQ(path.runs[5].begin + path.runs[5].count, path.pointCount);
}

}  // namespace
