// The accumulation side of the coverage raster: the cell planes sized for the clip and cleared
// between figures, and each edge of a filled figure cut to the clip's rows and sides and added,
// row by row, to the cells it crosses.

#include "raster/coverage_raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int32_t RoundUp(int32_t n, int32_t multiple) {
  return (n + multiple - 1) / multiple * multiple;
}

// The cells of one figure and the marks, from row 0 of the clip; copied out of the raster, since a
// store to a mark may alias any member.
struct Cells {
  float* cells;
  uint8_t* marks;
  ptrdiff_t stride;
  ptrdiff_t markStride;
  int32_t height;
  int32_t groupShift;
};

// A piece of an edge from (xTop, yTop) down to yBottom within one column, where each row splits
// its height between the column and the next at the piece's mean x in the row.
inline void AccumulateInColumn(const Cells& to, int32_t column, float xTop, float yTop,
                               float yBottom, float dxdy, float dir) {
  if (!(yTop < yBottom)) return;
  const auto firstRow = static_cast<int32_t>(yTop);
  auto endRow = static_cast<int32_t>(yBottom);
  if (static_cast<float>(endRow) < yBottom) ++endRow;
  endRow = std::min(endRow, to.height);
  float* cells = to.cells + firstRow * to.stride + column;
  uint8_t* mark = to.marks + firstRow * to.markStride + (column >> to.groupShift);
  const ptrdiff_t next = ((column + 1) >> to.groupShift) - (column >> to.groupShift);
  const float start = xTop - static_cast<float>(column);
  const float halfSlope = 0.5f * dxdy;
  float rowTop = static_cast<float>(firstRow);
  for (int32_t row = firstRow; row < endRow; ++row) {
    const float top = std::max(rowTop, yTop);
    rowTop += 1.0f;
    const float bottom = std::min(rowTop, yBottom);
    const float d = (bottom - top) * dir;
    const float right = d * (start + halfSlope * ((top - yTop) + (bottom - yTop)));
    cells[0] += d - right;
    cells[1] += right;
    mark[0] = 1;
    mark[next] = 1;
    cells += to.stride;
    mark += to.markStride;
  }
}

}  // namespace

void CoverageRaster::Reset(PixelRect clip) {
  // Cells and marks are cleared as they are resolved; figures that never were leave none.
  for (int32_t row = m_firstRow; row < m_endRow; ++row) {
    for (std::vector<float>* plane : {&m_fill, &m_stroke}) {
      // A plane that the figures did not use may be smaller, and is clear.
      if (plane->size() < static_cast<size_t>(m_endRow) * m_stride) continue;
      std::fill_n(&(*plane)[static_cast<size_t>(row) * m_stride], m_stride, 0.0f);
    }
    std::fill_n(&m_marks[static_cast<size_t>(row) * m_markStride], m_markStride, uint8_t{0});
  }
  clip.width = std::max(clip.width, 0);
  clip.height = std::max(clip.height, 0);
  m_clip = clip;
  m_stride = RoundUp(clip.width + 3, kGroupCells);
  m_markStride = RoundUp(m_stride / kGroupCells, kMarkChunk);
  const size_t marks = static_cast<size_t>(m_markStride) * static_cast<size_t>(clip.height);
  if (m_marks.size() < marks) m_marks.resize(marks, 0);
  m_stroked = false;
  m_firstRow = clip.height;
  m_endRow = 0;
}

namespace {

float* Sized(std::vector<float>& plane, size_t cells) {
  if (plane.size() < cells) plane.resize(cells, 0.0f);
  return plane.data();
}

}  // namespace

float* CoverageRaster::FillPlane() {
  return Sized(m_fill, static_cast<size_t>(m_stride) * static_cast<size_t>(m_clip.height));
}

float* CoverageRaster::StrokePlane() {
  m_stroked = true;
  return Sized(m_stroke, static_cast<size_t>(m_stride) * static_cast<size_t>(m_clip.height));
}

void CoverageRaster::AddLine(double x0, double y0, double x1, double y1) {
  AddClippedLine(FillPlane(), x0 - m_clip.x, y0 - m_clip.y, x1 - m_clip.x, y1 - m_clip.y);
}

void CoverageRaster::AddPolygon(std::span<const PointD> polygon) {
  if (polygon.size() < 3) return;
  float* plane = FillPlane();
  const double w = m_clip.width;
  const double h = m_clip.height;
  const auto inside = [&](double x, double y) { return x >= 0 && x <= w && y >= 0 && y <= h; };
  double ax = polygon.back().x - m_clip.x;
  double ay = polygon.back().y - m_clip.y;
  bool aInside = inside(ax, ay);
  for (const PointD& p : polygon) {
    const double bx = p.x - m_clip.x;
    const double by = p.y - m_clip.y;
    const bool bInside = inside(bx, by);
    if (aInside && bInside) {
      AccumulateLine(plane, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx),
                     static_cast<float>(by));
    } else {
      AddClippedLine(plane, ax, ay, bx, by);
    }
    ax = bx;
    ay = by;
    aInside = bInside;
  }
}

void CoverageRaster::AddClippedLine(float* plane, double x0, double y0, double x1, double y1) {
  const double w = m_clip.width;
  const double h = m_clip.height;
  if (x0 >= 0 && x0 <= w && x1 >= 0 && x1 <= w && y0 >= 0 && y0 <= h && y1 >= 0 && y1 <= h) {
    AccumulateLine(plane, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                   static_cast<float>(y1));
    return;
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  if (y0 == y1 || (y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
  // The part within the clip's rows.
  const auto xAt = [&](double y) { return x0 + (x1 - x0) * ((y - y0) / (y1 - y0)); };
  const double ya = std::clamp(y0, 0.0, h);
  const double yb = std::clamp(y1, 0.0, h);
  const double xa = ya == y0 ? x0 : xAt(ya);
  const double xb = yb == y1 ? x1 : xAt(yb);
  // Split where it crosses the clip's left and right sides; a piece left of the clip runs down
  // its left side instead, so that the pixels right of it keep their winding, and a piece right
  // of it runs down the right side, where nothing is shown.
  double ts[4] = {0.0, 1.0, 1.0, 1.0};
  int n = 1;
  for (const double side : {0.0, w}) {
    if ((xa < side) != (xb < side)) {
      const double t = (side - xa) / (xb - xa);
      if (t > 0.0 && t < 1.0) ts[n++] = t;
    }
  }
  if (n == 3 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
  ts[n++] = 1.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double t0 = ts[i];
    const double t1 = ts[i + 1];
    if (t1 <= t0) continue;
    const double px0 = std::clamp(xa + (xb - xa) * t0, 0.0, w);
    const double px1 = std::clamp(xa + (xb - xa) * t1, 0.0, w);
    const double py0 = ya + (yb - ya) * t0;
    const double py1 = t1 == 1.0 ? yb : ya + (yb - ya) * t1;
    AccumulateLine(plane, static_cast<float>(px0), static_cast<float>(py0), static_cast<float>(px1),
                   static_cast<float>(py1));
  }
}

// Coordinates are clip-relative and not negative, so truncation is the floor. Each row's part of
// an edge adds its height (dir for a whole row) to the cells it crosses, split by the area right
// of it. A steep edge is cut where it crosses from one column into the next, so that each piece
// splits its rows between two cells at the piece's mean x in the row; a flat one covers several
// columns in a row: a triangle in the first, the edge's rise per column in those between and a
// triangle in the last, which needs the edge's slope but no division per row.
void CoverageRaster::AccumulateLine(float* plane, float x0, float y0, float x1, float y1) {
  if (y0 == y1) return;
  // Downwards, with the direction as the sign of what the edge adds.
  const bool up = y0 > y1;
  const float dir = up ? -1.0f : 1.0f;
  const float xTop = up ? x1 : x0;
  const float yTop = up ? y1 : y0;
  const float xBottom = up ? x0 : x1;
  const float yBottom = up ? y0 : y1;
  const auto firstRow = static_cast<int32_t>(yTop);
  auto endRow = static_cast<int32_t>(yBottom);
  if (static_cast<float>(endRow) < yBottom) ++endRow;
  endRow = std::min(endRow, m_clip.height);
  m_firstRow = std::min(m_firstRow, firstRow);
  m_endRow = std::max(m_endRow, endRow);
  const Cells to{plane, m_marks.data(), m_stride, m_markStride, m_clip.height, kGroupShift};
  const float dxdy = (xBottom - xTop) / (yBottom - yTop);
  if (std::fabs(dxdy) < 1.0f) {
    const float xMin = std::min(x0, x1);
    const float xMax = std::max(x0, x1);
    float xa = xTop;
    float ya = yTop;
    if (dxdy > 0.0f) {
      const float dydx = 1.0f / dxdy;
      for (auto k = static_cast<int32_t>(xMin) + 1; static_cast<float>(k) < xMax; ++k) {
        const float xk = static_cast<float>(k);
        const float yk = std::clamp(yTop + (xk - xTop) * dydx, ya, yBottom);
        AccumulateInColumn(to, k - 1, xa, ya, yk, dxdy, dir);
        xa = xk;
        ya = yk;
      }
    } else if (dxdy < 0.0f) {
      const float dydx = 1.0f / dxdy;
      auto k = static_cast<int32_t>(xMax);
      if (static_cast<float>(k) == xMax) --k;
      for (; static_cast<float>(k) > xMin; --k) {
        const float xk = static_cast<float>(k);
        const float yk = std::clamp(yTop + (xk - xTop) * dydx, ya, yBottom);
        AccumulateInColumn(to, k, xa, ya, yk, dxdy, dir);
        xa = xk;
        ya = yk;
      }
    }
    AccumulateInColumn(to, static_cast<int32_t>(std::min(xa, xBottom)), xa, ya, yBottom, dxdy, dir);
    return;
  }

  const ptrdiff_t stride = to.stride;
  const ptrdiff_t markStride = to.markStride;
  float* cells = plane + firstRow * stride;
  uint8_t* marks = to.marks + firstRow * markStride;
  // Rounding must not carry x past the edge's ends, which lie inside the cells.
  const float xMin = std::min(x0, x1);
  const float xMax = std::max(x0, x1);
  float rowTop = static_cast<float>(firstRow);
  const float rise = dir / std::fabs(dxdy);  // over one column, with the edge's direction
  float x = xTop;
  for (int32_t row = firstRow; row < endRow; ++row, cells += stride, marks += markStride) {
    const float top = std::max(rowTop, yTop);
    rowTop += 1.0f;
    const float bottom = std::min(rowTop, yBottom);
    const float xNext =
        bottom >= yBottom ? xBottom : std::clamp(xTop + dxdy * (bottom - yTop), xMin, xMax);
    const float d = (bottom - top) * dir;
    const float xl = std::min(x, xNext);
    const float xr = std::max(x, xNext);
    const auto xli = static_cast<int32_t>(xl);
    x = xNext;
    if (xr <= static_cast<float>(xli + 1)) {
      const float right = d * (0.5f * (xl + xr) - static_cast<float>(xli));
      cells[xli] += d - right;
      cells[xli + 1] += right;
      marks[xli >> kGroupShift] = 1;
      marks[(xli + 1) >> kGroupShift] = 1;
      continue;
    }
    auto xri = static_cast<int32_t>(xr);
    if (static_cast<float>(xri) < xr) ++xri;
    const float fl = 1.0f - (xl - static_cast<float>(xli));
    const float fr = xr - static_cast<float>(xri - 1);
    const float first = 0.5f * rise * fl * fl;
    const float last = 0.5f * rise * fr * fr;
    cells[xli] += first;
    if (xri == xli + 2) {
      cells[xli + 1] += d - first - last;
    } else {
      const float second = rise * (fl + 0.5f);
      cells[xli + 1] += second - first;
      for (int32_t xi = xli + 2; xi < xri - 1; ++xi) cells[xi] += rise;
      const float beforeLast = second + static_cast<float>(xri - xli - 3) * rise;
      cells[xri - 1] += d - beforeLast - last;
    }
    cells[xri] += last;
    // A row of a flat edge reaches a few groups.
    marks[xli >> kGroupShift] = 1;
    for (int32_t g = (xli >> kGroupShift) + 1; g < xri >> kGroupShift; ++g) marks[g] = 1;
    marks[xri >> kGroupShift] = 1;
  }
}
