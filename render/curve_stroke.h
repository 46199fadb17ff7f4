#pragma once
// The outline of a curve: a polyline widened by a pen of a given width into a closed polygon
// with flat ends and mitred joins, whose non-zero winding is the area the pen covers.

#include <span>
#include <vector>

#include "render/curve_flatten.h"

// Beyond this ratio of mitre length to half the pen width a join is bevelled.
constexpr double kMiterLimit = 10.0;

struct StrokeSegment {
  PointD from;
  PointD to;
  PointD dir;  // unit
  double length;
};

class Stroker {
 public:
  // Builds the widened polygon of line (consecutive equal points are passed over) into polygon.
  // Empty when the line has no length.
  void Build(std::span<const PointD> line, double width, std::vector<PointD>& polygon);

 private:
  std::vector<StrokeSegment> m_segments;  // kept from line to line
};
