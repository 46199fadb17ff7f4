#include "render/curve_painter.h"

#include <span>

namespace {

// How far outside the clip a piece of the outline can still cover a pixel in it: half the pen,
// its half-pixel ramp and a pixel to spare.
constexpr double kOutlineReach = kOutlineWidth * 0.5 + 0.5 + 1.0;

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
  m_raster.Reset(clip);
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
