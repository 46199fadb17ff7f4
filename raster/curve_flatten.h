#pragma once
// Cubic Bezier segments turned into straight edges for rasterising. Work is spent only where it
// can show: a segment that lies wholly outside the region of interest becomes its chord, which
// carries the same winding into the region as the curve does.

#include <cstddef>
#include <span>
#include <vector>

#include "raster/raster_types.h"

// Greatest distance between a flattened segment and its curve, in pixels: a quarter, as GDI+
// flattens by default.
constexpr double kFlatness = 0.25;

// Region outside which a segment is replaced by its chord: left, top, right, bottom.
struct FlattenBounds {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// Appends the points of the Bezier segment p0 c1 c2 p1 after p0 (which the line already ends
// with) to line: p1 last.
void FlattenCubic(PointD p0, PointD c1, PointD c2, PointD p1, const FlattenBounds& bounds,
                  std::vector<PointD>& line);

// Replaces line with the chain of segments P0 c c P1 c c P2 ... flattened, from P0. Returns the
// index in line of the point where the segment starting at bezier index `mark` begins (0 when
// no segment starts there).
size_t FlattenChain(std::span<const PointF> beziers, const FlattenBounds& bounds, size_t mark,
                    std::vector<PointD>& line);
