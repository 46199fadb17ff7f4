// A pen along a polyline as coverage of each pixel, from the distance between the pixel's centre
// and the line: each straight piece covers the pixels of its rows near it, four at a time (a steep
// piece's rows two at a time where the processor has eight-float registers), and a pixel keeps
// the largest coverage that a piece gives it. No accumulation, so the pixels between
// the pen's two sides cost nothing more than its edges.

#include <algorithm>
#include <cmath>

#include "raster/coverage_raster.h"
#include "raster/wide_simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Pens are narrower than this; their pieces are cut to the clip widened by it.
constexpr double kStrokeMargin = 32.0;
// Rows of a piece taken over the same columns.
constexpr int32_t kStrokeBand = 8;

// Floor and ceiling of a value well within the int32_t range, without branches.
int32_t FloorOf(float v) {
  const auto t = static_cast<int32_t>(v);
  return t - (static_cast<float>(t) > v ? 1 : 0);
}
int32_t CeilOf(float v) {
  const auto t = static_cast<int32_t>(v);
  return t + (static_cast<float>(t) < v ? 1 : 0);
}

// The part of the segment from (x0, y0) to (x1, y1) inside [left, right] x [top, bottom], in
// place; false when none of it is.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double top,
                 double right, double bottom) {
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  double t0 = 0.0;
  double t1 = 1.0;
  const auto side = [&](double p, double q) {  // inside where p t <= q
    if (p == 0.0) return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    return t0 <= t1;
  };
  if (!side(-dx, x0 - left) || !side(dx, right - x0) || !side(-dy, y0 - top) ||
      !side(dy, bottom - y0)) {
    return false;
  }
  const double ax = x0 + dx * t0, ay = y0 + dy * t0;
  if (t1 < 1.0) {
    x1 = x0 + dx * t1;
    y1 = y0 + dy * t1;
  }
  x0 = ax;
  y0 = ay;
  return true;
}

#if defined(__SSE2__)

// A piece's direction, its length and the pen's reach, in every lane.
struct PieceLanes {
  __m128 ux, uy, length, reach;
};

// The coverage of four pixel centres of a row: px is each centre's x less the piece's start, and
// along and across are the row's part of the centres' offsets along and across the piece.
inline __m128 FourCoverage(__m128 px, __m128 along, __m128 across, const PieceLanes& piece) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 t = _mm_add_ps(_mm_mul_ps(px, piece.ux), along);
  const __m128 s = _mm_sub_ps(across, _mm_mul_ps(px, piece.uy));
  const __m128 e = _mm_max_ps(_mm_max_ps(_mm_sub_ps(zero, t), _mm_sub_ps(t, piece.length)), zero);
  const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(s, s), _mm_mul_ps(e, e)));
  return _mm_min_ps(_mm_max_ps(_mm_sub_ps(piece.reach, d), zero), _mm_set1_ps(1.0f));
}

inline void KeepLarger(float* cells, __m128 coverage) {
  _mm_storeu_ps(cells, _mm_max_ps(_mm_loadu_ps(cells), coverage));
}

#endif

#if VANTIC_WIDE_SIMD

// The rows of a band whose columns are one four from x, two rows in one eight-float step (the
// upper row in the low half), with the same arithmetic as FourCoverage row by row; each row marks
// the groups markFirst and markLast.
VANTIC_WIDE void StrokeRowPairs(float* cells, uint8_t* marks, ptrdiff_t stride,
                                ptrdiff_t markStride, int32_t rows, int32_t x, int32_t markFirst,
                                int32_t markLast, __m128 px, __m128 along, __m128 across,
                                const PieceLanes& piece) {
  const __m256 zero = _mm256_setzero_ps();
  const __m256 one = _mm256_set1_ps(1.0f);
  const __m256 ux = _mm256_set_m128(piece.ux, piece.ux);
  const __m256 uy = _mm256_set_m128(piece.uy, piece.uy);
  const __m256 length = _mm256_set_m128(piece.length, piece.length);
  const __m256 reach = _mm256_set_m128(piece.reach, piece.reach);
  const __m256 px8 = _mm256_set_m128(px, px);
  const auto mark = [&](uint8_t* row) {
    row[markFirst] = 1;
    row[markLast] = 1;
  };
  cells += x;
  for (; rows >= 2; rows -= 2, cells += 2 * stride, marks += 2 * markStride) {
    const __m128 alongBelow = _mm_add_ps(along, piece.uy);
    const __m128 acrossBelow = _mm_add_ps(across, piece.ux);
    const __m256 t = _mm256_add_ps(_mm256_mul_ps(px8, ux), _mm256_set_m128(alongBelow, along));
    const __m256 s = _mm256_sub_ps(_mm256_set_m128(acrossBelow, across), _mm256_mul_ps(px8, uy));
    const __m256 e =
        _mm256_max_ps(_mm256_max_ps(_mm256_sub_ps(zero, t), _mm256_sub_ps(t, length)), zero);
    const __m256 d = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(s, s), _mm256_mul_ps(e, e)));
    const __m256 c = _mm256_min_ps(_mm256_max_ps(_mm256_sub_ps(reach, d), zero), one);
    KeepLarger(cells, _mm256_castps256_ps128(c));
    KeepLarger(cells + stride, _mm256_extractf128_ps(c, 1));
    mark(marks);
    mark(marks + markStride);
    along = _mm_add_ps(alongBelow, piece.uy);
    across = _mm_add_ps(acrossBelow, piece.ux);
  }
  if (rows == 1) {
    KeepLarger(cells, FourCoverage(px, along, across, piece));
    mark(marks);
  }
}

#endif

}  // namespace

void CoverageRaster::AddStroke(std::span<const PointD> line, double width) {
  if (line.size() < 2 || m_clip.width == 0 || m_clip.height == 0 || !(width > 0.0)) return;
  float* plane = StrokePlane();
  const double reach = width * 0.5 + 0.5;  // no pixel centre farther from the line is covered
  // Pieces are cut a little beyond the reach of the clip's pixel centres, which cuts nothing
  // that covers them, and keeps the rest within the range where float arithmetic is exact enough.
  const double margin = reach + 1.0;
  if (!(margin < kStrokeMargin)) return;
  const double right = m_clip.width + margin;
  const double bottom = m_clip.height + margin;
  const bool wide = s_wideBlend && WideBlendAvailable();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    double x0 = line[i].x - m_clip.x, y0 = line[i].y - m_clip.y;
    double x1 = line[i + 1].x - m_clip.x, y1 = line[i + 1].y - m_clip.y;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
      continue;
    }
    // A piece cut short ends where nothing it covers shows.
    const bool last = i + 2 == line.size();
    const auto inside = [&](double x, double y) {
      return x >= -margin && x <= right && y >= -margin && y <= bottom;
    };
    if (!(inside(x0, y0) && inside(x1, y1)) &&
        !ClipSegment(x0, y0, x1, y1, -margin, -margin, right, bottom)) {
      continue;
    }
    StrokeSegment(plane, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                  static_cast<float>(y1), static_cast<float>(reach), last, wide);
  }
}

// A pixel centre p at distance d from the segment: with t the part of p - a along the segment
// and s across it, d^2 = s^2 + e^2, where e is how far t lies beyond either end. A segment visits
// the rows where its own length lies, widened by the reach across it, and the rows around its
// start: a pixel nearest to a segment's end is nearest to the next one's start, which that one
// visits, so every pixel is visited by the segment nearest to it.
void CoverageRaster::StrokeSegment(float* plane, float ax, float ay, float bx, float by,
                                   float reach, bool lastOfLine, [[maybe_unused]] bool wide) {
  const float dx = bx - ax;
  const float dy = by - ay;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 1e-6f)) return;  // a point repeated: its neighbours' round ends cover it
  const float ux = dx / length;
  const float uy = dy / length;
  const float across = reach * std::fabs(ux);  // the reach across the segment, in rows
  float yMin = std::min(ay, by) - across;
  float yMax = std::max(ay, by) + across;
  yMin = std::min(yMin, ay - reach);
  yMax = std::max(yMax, ay + reach);
  if (lastOfLine) {
    yMin = std::min(yMin, by - reach);
    yMax = std::max(yMax, by + reach);
  }
  // Rows r with yMin < r + 1/2 < yMax.
  const int32_t firstRow = std::max(FloorOf(yMin - 0.5f) + 1, 0);
  const int32_t lastRow = std::min(CeilOf(yMax - 0.5f) - 1, m_clip.height - 1);
  if (firstRow > lastRow) return;
  m_firstRow = std::min(m_firstRow, firstRow);
  m_endRow = std::max(m_endRow, lastRow + 1);
  const float xMin = std::min(ax, bx);
  const float xMax = std::max(ax, bx);
  const float segmentTop = std::min(ay, by);
  const float segmentBottom = std::max(ay, by);
  // x along the segment at a height, for the part of it within a row's reach.
  const bool level = std::fabs(dy) < 1e-6f;
  const float dxdy = level ? 0.0f : dx / dy;
#if defined(__SSE2__)
  const __m128 lanes = _mm_setr_ps(0.5f, 1.5f, 2.5f, 3.5f);
  const PieceLanes piece{_mm_set1_ps(ux), _mm_set1_ps(uy), _mm_set1_ps(length), _mm_set1_ps(reach)};
  const __m128 four = _mm_set1_ps(4.0f);
#endif
  // Rows go in bands of a few, each over the columns that the part of the segment within the
  // band's reach can cover, taken four at a time from the first; each four marks the groups it
  // reaches.
  for (int32_t bandTop = firstRow; bandTop <= lastRow; bandTop += kStrokeBand) {
    const int32_t bandLast = std::min(bandTop + kStrokeBand - 1, lastRow);
    float xLow = xMin;
    float xHigh = xMax;
    if (!level) {
      const float above = static_cast<float>(bandTop) + 0.5f - reach;
      const float below = static_cast<float>(bandLast) + 0.5f + reach;
      const float xa = ax + (std::min(std::max(above, segmentTop), segmentBottom) - ay) * dxdy;
      const float xb = ax + (std::min(std::max(below, segmentTop), segmentBottom) - ay) * dxdy;
      xLow = std::max(std::min(xa, xb), xMin);
      xHigh = std::min(std::max(xa, xb), xMax);
    }
    // Columns c with xLow - reach < c + 1/2 < xHigh + reach.
    const int32_t first = std::max(FloorOf(xLow - reach - 0.5f) + 1, 0);
    const int32_t last = std::min(CeilOf(xHigh + reach - 0.5f) - 1, m_clip.width - 1);
    if (first > last) continue;
    float* cells = plane + static_cast<ptrdiff_t>(bandTop) * m_stride;
    uint8_t* marks = &m_marks[static_cast<size_t>(bandTop) * m_markStride];
    const float qyTop = static_cast<float>(bandTop) + 0.5f - ay;
#if defined(__SSE2__)
    // Along and across the segment from its start to the band's first pixel centres, moving on by
    // the segment's direction from row to row.
    const __m128 pxFirst = _mm_add_ps(_mm_set1_ps(static_cast<float>(first) - ax), lanes);
    __m128 along = _mm_set1_ps(qyTop * uy);
    __m128 side = _mm_set1_ps(qyTop * ux);
#if VANTIC_WIDE_SIMD
    if (wide && last - first < 4) {
      StrokeRowPairs(cells, marks, m_stride, m_markStride, bandLast - bandTop + 1, first,
                     first >> kGroupShift, (first + 3) >> kGroupShift, pxFirst, along, side, piece);
      continue;
    }
#endif
    for (int32_t row = bandTop; row <= bandLast; ++row, cells += m_stride, marks += m_markStride,
                 along = _mm_add_ps(along, piece.uy), side = _mm_add_ps(side, piece.ux)) {
      __m128 px = pxFirst;
      for (int32_t x = first; x <= last; x += 4, px = _mm_add_ps(px, four)) {
        KeepLarger(cells + x, FourCoverage(px, along, side, piece));
        marks[x >> kGroupShift] = 1;
        marks[(x + 3) >> kGroupShift] = 1;
      }
    }
#else
    for (int32_t row = bandTop; row <= bandLast; ++row, cells += m_stride, marks += m_markStride) {
      const float qy = qyTop + static_cast<float>(row - bandTop);
      for (int32_t x = first; x <= last; ++x) {
        const float px = static_cast<float>(x) + 0.5f - ax;
        const float t = px * ux + qy * uy;
        const float s = qy * ux - px * uy;
        const float e = std::max(std::max(-t, t - length), 0.0f);
        const float c = std::clamp(reach - std::sqrt(s * s + e * e), 0.0f, 1.0f);
        cells[x] = std::max(cells[x], c);
      }
      for (int32_t g = first >> kGroupShift; g <= last >> kGroupShift; ++g) marks[g] = 1;
    }
#endif
  }
}
