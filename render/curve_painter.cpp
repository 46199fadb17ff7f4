#include "render/curve_painter.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// How far outside the clip a piece of the outline can still cover a pixel in it: half the pen,
// its half-pixel ramp and a pixel to spare.
constexpr double kOutlineReach = kOutlineWidth * 0.5 + 0.5 + 1.0;

// The clip's rows that the figure's points, widened by reach, can cover. The raster's cells start
// at the clip's first row, so each figure of a frame works in the same few rows of them, which stay
// in the caches from one figure to the next.
PixelRect FigureRows(std::span<const PointD> line, double reach, PixelRect clip) {
  double top = line.front().y;
  double bottom = top;
  for (const PointD& p : line) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  if (!std::isfinite(top) || !std::isfinite(bottom)) return clip;
  const double first = std::max(std::floor(top - reach), static_cast<double>(clip.y));
  const double end = std::min(std::ceil(bottom + reach), static_cast<double>(clip.y + clip.height));
  if (!(first < end)) return {clip.x, clip.y, clip.width, 0};
  clip.y = static_cast<int32_t>(first);
  clip.height = static_cast<int32_t>(end) - clip.y;
  return clip;
}

}  // namespace

void CurvePainter::Draw(const DrawOp& op, PixelRect clip, PixelBuffer target) {
  BuildCurvePath(op.points, clip.x, m_path);
  if (m_path.pointCount == 0) return;
  const std::span<const PointF> beziers(m_path.points.data(), m_path.pointCount);
  const bool outlined = op.outlined && m_path.runCount > 0;
  const double reach = outlined ? kOutlineReach : 1.0;
  const FlattenBounds bounds{clip.x - reach, clip.y - reach, clip.x + clip.width + reach,
                             clip.y + clip.height + reach};
  const size_t outlineStart =
      FlattenChain(beziers, bounds, outlined ? m_path.runs[0].begin : 0, m_line);

  // The fill closes the figure from its last point straight back to its first.
  const PixelRect rows = FigureRows(m_line, reach, clip);
  if (rows.height == 0) return;
  m_raster.Reset(rows);
  m_raster.AddPolygon(m_line);
  const CoveragePaint fill{op.fillAlpha, FillRule::EvenOdd};
  if (!outlined) {
    m_raster.BlendInto(target, op.colour, fill.alpha, fill.rule);
    return;
  }
  // The outline follows the open figure from the first outlined point on: no closing line. It
  // lies over the fill, and both are blended in one pass.
  m_raster.AddStroke(std::span(m_line).subspan(outlineStart), kOutlineWidth);
  m_raster.BlendInto(target, op.colour, fill, 255);
}
