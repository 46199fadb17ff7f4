/*
 * Turns a curve's point list into Bezier points and outline runs. BuildCurvePath asks
 * FirstVisiblePoint where to start, puts a join from the baseline in front when points were
 * dropped, then has CardinalBeziers append the spline and cuts it into runs.
 */
#include "render/curve_geometry.h"

#include <algorithm>

namespace {

PointF Tangent(std::span<const PointF> p, size_t k) {
  const PointF& before = p[k == 0 ? 0 : k - 1];
  const PointF& after = p[k + 1 == p.size() ? k : k + 1];
  constexpr float kScale = 0.5f / 3.0f;
  return {(after.x - before.x) * kScale, (after.y - before.y) * kScale};
}

}  // namespace

// Tangents are taken over the whole list, so a segment keeps its shape when first moves: the point
// before first still counts.
size_t CardinalBeziers(std::span<const PointF> points, size_t first, size_t last,
                       std::span<PointF> out) {
  size_t n = 0;
  out[n++] = points[first];
  PointF t0 = Tangent(points, first);
  for (size_t k = first; k < last; ++k) {
    const PointF t1 = Tangent(points, k + 1);
    out[n++] = {points[k].x + t0.x, points[k].y + t0.y};
    out[n++] = {points[k + 1].x - t1.x, points[k + 1].y - t1.y};
    out[n++] = points[k + 1];
    t0 = t1;
  }
  return n;
}

size_t FirstVisiblePoint(std::span<const PointF> points, int32_t visibleLeft) {
  const float limit = static_cast<float>(visibleLeft) - kCurveTrimMargin;
  if (points.empty() || points[0].x > limit) return 0;
  size_t first = 0;
  for (size_t k = 1; k < points.size() && points[k].x <= limit; ++k) first = k;
  return first;
}

void BuildCurvePath(std::span<const PointF> points, int32_t visibleLeft, CurvePath& path) {
  path.pointCount = 0;
  path.runCount = 0;
  if (points.size() < 2 || points.size() > kCurvePoints) return;
  const size_t first = FirstVisiblePoint(points, visibleLeft);
  const size_t last = points.size() - 1;
  size_t lead = 0;
  if (first > 0) {
    // A straight segment up from the baseline to the first kept point.
    const PointF base{points[first].x, points[0].y};
    // Base twice, then the kept point twice (CardinalBeziers writes the second at index 3), makes
    // a cubic that is a straight line.
    path.points[0] = base;
    path.points[1] = base;
    path.points[2] = points[first];
    lead = 3;
  }
  path.pointCount =
      lead + CardinalBeziers(points, first, last, std::span(path.points).subspan(lead));
  for (size_t a = first; a < last;) {
    // With first 20 and last 40 the runs are {3, 37} and {39, 25}: split at segment 32 and sharing
    // point 39.
    const size_t b = std::min(last, (a / kOutlineRun + 1) * kOutlineRun);
    path.runs[path.runCount++] = {lead + 3 * (a - first), 3 * (b - a) + 1};
    a = b;
  }
}
