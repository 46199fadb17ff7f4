#pragma once
// Draws the curves of a frame straight into 32-bit pixels: the filled figure with the fill alpha
// under the even-odd rule with exact anti-aliased coverage, and in the outlined set the 2-pixel
// outline opaque on top, anti-aliased by the distance from each pixel's centre to the line. Only
// what lies inside the clip is drawn.

#include <vector>

#include "raster/raster.h"
#include "render/curve_geometry.h"
#include "render/draw_list.h"

constexpr double kOutlineWidth = 2.0;

class CurvePainter {
 public:
  // op is a Curve operation; clip lies inside target and starts at the visible left edge.
  void Draw(const DrawOp& op, PixelRect clip, PixelBuffer target);

 private:
  CurvePath m_path;
  std::vector<PointD> m_line;
  CoverageRaster m_raster;
};
