#pragma once
// Exact anti-aliased coverage of polygons by signed-area accumulation: every edge adds, to the
// cells it crosses, the signed area it encloses to its right within each row; a running sum along
// the row then gives each pixel's covered fraction. Coverage is gathered for a clip rectangle
// only; edges left of it still carry their winding into it, edges elsewhere outside it are
// dropped. The accumulation buffer keeps its storage from figure to figure.

#include <cstdint>
#include <span>
#include <vector>

#include "model/pixel_types.h"

// 32-bit pixels 0x00RRGGBB, rows top-down, `width` pixels apart.
struct PixelBuffer {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

enum class FillRule { EvenOdd, NonZero };

class CoverageRaster {
 public:
  // Starts a figure whose coverage is wanted inside clip (x, y, width, height).
  void Reset(PixelRect clip);

  // One edge of the figure, in the coordinates of the clip's target. Horizontal edges add nothing.
  void AddLine(double x0, double y0, double x1, double y1);

  // Blends colour with alpha times each pixel's coverage into target (which contains the clip),
  // then clears the accumulation for the next figure.
  void BlendInto(PixelBuffer target, Rgb colour, uint8_t alpha, FillRule rule);

  // Each pixel's coverage in [0, 1], clip-relative, row by row (out holds clip width x height),
  // then clears the accumulation.
  void ResolveCoverage(FillRule rule, std::span<float> out);

  const PixelRect& Clip() const { return m_clip; }

 private:
  static constexpr int32_t kGroupShift = 2;  // four cells a group
  static constexpr int32_t kGroupCells = 1 << kGroupShift;
  static constexpr int32_t kMarkChunk = 16;  // marks are scanned sixteen at a time

  // One piece of an edge inside the clip, in clip-relative pixels: 0 <= x <= width,
  // 0 <= y <= height.
  void AccumulateLine(float x0, float y0, float x1, float y1);
  template <class Sink>
  void Resolve(FillRule rule, Sink& sink);

  PixelRect m_clip;
  int32_t m_stride = 0;      // cells per row: the clip width, two for edges at its right side,
                             // rounded up to whole groups of four
  int32_t m_markStride = 0;  // marks per row: one per group, rounded up to sixteen
  std::vector<float> m_cells;
  // Per row, a non-zero byte for each group of four cells that an edge reached: the running sum
  // is constant across the groups between them.
  std::vector<uint8_t> m_marks;
  int32_t m_firstRow = 0;
  int32_t m_endRow = 0;
};
