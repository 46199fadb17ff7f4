#pragma once
// Exact anti-aliased coverage of polygons by signed-area accumulation: every edge adds, to the
// cells it crosses, the signed area it encloses to its right within each row; a running sum along
// the row then gives each pixel's covered fraction. Coverage is gathered for a clip rectangle
// only; edges left of it still carry their winding into it, edges elsewhere outside it are
// dropped. Two figures can be gathered side by side and blended in one pass, the second over the
// first. The accumulation buffers keep their storage from figure to figure.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/pixel_types.h"
#include "render/point_d.h"

// 32-bit pixels 0x00RRGGBB, rows top-down, `width` pixels apart.
struct PixelBuffer {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

enum class FillRule { EvenOdd, NonZero };

// How a figure is blended: the colour at alpha times the coverage under the rule.
struct CoveragePaint {
  uint8_t alpha = 255;
  FillRule rule = FillRule::NonZero;
};

enum class Figure : uint8_t { Under, Over };

class CoverageRaster {
 public:
  // Starts the figures whose coverage is wanted inside clip (x, y, width, height).
  void Reset(PixelRect clip);

  // One edge of a figure, in the coordinates of the clip's target. Horizontal edges add nothing.
  void AddLine(double x0, double y0, double x1, double y1, Figure figure = Figure::Under);

  // The edges of a closed polygon, the last point joined to the first.
  void AddPolygon(std::span<const PointD> polygon, Figure figure = Figure::Under);

  // Blends colour with alpha times each pixel's coverage of the under figure into target (which
  // contains the clip), then clears the accumulation for the next figures.
  void BlendInto(PixelBuffer target, Rgb colour, uint8_t alpha, FillRule rule);

  // Both figures in one pass, the over figure on top: each pixel takes the colour once, at the
  // alpha of the two layered, a + b - a b / 255 for under alpha a and over alpha b, rounded once.
  void BlendInto(PixelBuffer target, Rgb colour, CoveragePaint under, CoveragePaint over);

  // Each pixel's coverage of the under figure in [0, 1], clip-relative, row by row (out holds
  // clip width x height), then clears the accumulation.
  void ResolveCoverage(FillRule rule, std::span<float> out);

  const PixelRect& Clip() const { return m_clip; }

 private:
  static constexpr int32_t kGroupShift = 2;  // four cells a group
  static constexpr int32_t kGroupCells = 1 << kGroupShift;
  static constexpr int32_t kMarkChunk = 16;  // marks are scanned sixteen at a time

  // The cells of a figure, sized for the clip.
  float* Plane(Figure figure);
  // An edge in clip-relative coordinates that may reach outside the clip.
  void AddClippedLine(float* plane, double x0, double y0, double x1, double y1);
  // One piece of an edge inside the clip, in clip-relative pixels: 0 <= x <= width,
  // 0 <= y <= height.
  void AccumulateLine(float* plane, float x0, float y0, float x1, float y1);
  template <bool kOver, class Sink>
  void Resolve(FillRule under, FillRule over, Sink& sink);

  PixelRect m_clip;
  int32_t m_stride = 0;      // cells per row: the clip width, two for edges at its right side,
                             // rounded up to whole groups of four
  int32_t m_markStride = 0;  // marks per row: one per group, rounded up to sixteen
  std::array<std::vector<float>, 2> m_planes;  // the cells of the under and the over figure
  bool m_overUsed = false;
  // Per row, a non-zero byte for each group of four cells that an edge of either figure reached:
  // the running sums are constant across the groups between them.
  std::vector<uint8_t> m_marks;
  int32_t m_firstRow = 0;
  int32_t m_endRow = 0;
};
