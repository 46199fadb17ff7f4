#pragma once
// Geometry of a curve through a point list: the open cardinal spline of tension 0.5 as cubic
// Bezier segments, and the part of a curve that can reach the visible strip.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/curve_points.h"
#include "render/draw_list.h"

// Pixels left of the visible edge beyond which nothing of a curve, its outline or its
// anti-aliasing can show.
constexpr float kCurveTrimMargin = 4.0f;

// Segment k runs from P[k] to P[k+1] with the control points P[k] + T[k] and P[k+1] - T[k+1],
// where T[k] = (P[k+1] - P[k-1]) x 0.5 / 3 and an end point stands in for its missing neighbour.
// Writes the segments first..last-1 as P[first], c, c, P[first+1], c, c, ... P[last] into out
// (3 x (last - first) + 1 points; out must hold them) and returns the count.
size_t CardinalBeziers(std::span<const PointF> points, size_t first, size_t last,
                       std::span<PointF> out);

// Index of the first point of a curve from which on it must be drawn to show correctly from
// column visibleLeft on: every segment before it lies at least the margin left of that column.
// Point 0 lies at x 0 and points 1 onwards grow in x.
size_t FirstVisiblePoint(std::span<const PointF> points, int32_t visibleLeft);

// Segments per figure of a curve's outline. A long open figure is costly to widen into a stroke
// on some graphics back ends; runs of this many segments, in one path, stroke the same line.
constexpr size_t kOutlineRun = 16;

// The drawable part of one curve, ready for the graphics library: the filled figure as Bezier
// points, and the outline as runs of that figure's segments.
struct CurvePath {
  static constexpr size_t kMaxPoints = 3 + 3 * (kCurvePoints - 1) + 1;
  static constexpr size_t kMaxRuns = (kCurvePoints - 1) / kOutlineRun + 2;

  struct Run {
    size_t begin;  // index of the run's first point in points
    size_t count;  // points in the run: 3 x segments + 1
  };

  std::array<PointF, kMaxPoints> points;
  size_t pointCount = 0;
  std::array<Run, kMaxRuns> runs;
  size_t runCount = 0;
};

// Builds the path of the curve through points (at most kCurvePoints, point 0 on the baseline)
// for a strip whose visible part starts at column visibleLeft. When the start of the curve lies
// out of view the figure begins on the baseline under the first point kept, so that filling it
// still closes along the baseline; the outline skips that join. Runs end at segment indices that
// are multiples of kOutlineRun whatever the visible part, so the outline is the same at every
// width.
void BuildCurvePath(std::span<const PointF> points, int32_t visibleLeft, CurvePath& path);
