#pragma once
// Exact anti-aliased coverage of polygons by signed-area accumulation: every edge adds, to the
// cells it crosses, the signed area it encloses to its right within each row; a running sum along
// the row then gives each pixel's covered fraction. Coverage is gathered for a clip rectangle
// only; edges left of it still carry their winding into it, edges elsewhere outside it are
// dropped. A stroke along a polyline can be gathered beside the filled figure and blended over it
// in the same pass. The buffers keep their storage from figure to figure.

#include <cstdint>
#include <span>
#include <vector>

#include "raster/raster_types.h"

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

class CoverageRaster {
 public:
  // Starts the figures whose coverage is wanted inside clip (x, y, width, height).
  void Reset(PixelRect clip);

  // One edge of the filled figure, in the coordinates of the clip's target. Horizontal edges add
  // nothing.
  void AddLine(double x0, double y0, double x1, double y1);

  // The edges of a closed polygon, the last point joined to the first.
  void AddPolygon(std::span<const PointD> polygon);

  // A pen of the given width drawn along the open polyline line, with round joins and ends: a
  // pixel whose centre lies at distance d from the line is covered by width / 2 + 1/2 - d,
  // clamped to [0, 1]. Across a straight line that is the pen's exact share of each pixel row
  // or column when the line runs along the rows or columns; along a slant, close to it. Where
  // pieces of the line meet, a pixel takes the larger of their coverages.
  void AddStroke(std::span<const PointD> line, double width);

  // Blends colour with alpha times each pixel's coverage of the filled figure into target (which
  // contains the clip), then clears the accumulation for the next figures.
  void BlendInto(PixelBuffer target, Rgb colour, uint8_t alpha, FillRule rule);

  // The filled figure and the stroke in one pass, the stroke on top: each pixel takes the colour
  // once, at the alpha of the two layered, a + b - a b / 255 for fill alpha a and stroke alpha b,
  // rounded once.
  void BlendInto(PixelBuffer target, Rgb colour, CoveragePaint fill, uint8_t strokeAlpha);

  // Each pixel's coverage of the filled figure, and where asked of the stroke, in [0, 1],
  // clip-relative, row by row (each output holds clip width x height), then clears both.
  void ResolveCoverage(FillRule rule, std::span<float> fill, std::span<float> stroke = {});

  const PixelRect& Clip() const { return m_clip; }

  // Whether blending and the stroke may take eight cells at a time where the processor can (the
  // default), and whether this one can; both ways give the same coverage and pixels.
  static void AllowWideBlend(bool allowed);
  static bool WideBlendAvailable();

 private:
  static constexpr int32_t kGroupShift = 2;  // four cells a group
  static constexpr int32_t kGroupCells = 1 << kGroupShift;
  static constexpr int32_t kMarkChunk = 16;  // marks are scanned sixteen at a time

  // The cells of the filled figure and the stroke's coverage, sized for the clip.
  float* FillPlane();
  float* StrokePlane();
  // An edge in clip-relative coordinates that may reach outside the clip.
  void AddClippedLine(float* plane, double x0, double y0, double x1, double y1);
  // One piece of an edge inside the clip, in clip-relative pixels: 0 <= x <= width,
  // 0 <= y <= height.
  void AccumulateLine(float* plane, float x0, float y0, float x1, float y1);
  // One straight piece of a stroke in clip-relative pixels, short enough for float arithmetic;
  // the last piece of the line also covers the pixels around its end. Wide: rows may be taken
  // two at a time in eight-float registers.
  void StrokeSegment(float* plane, float ax, float ay, float bx, float by, float reach,
                     bool lastOfLine, bool wide);
  template <bool kStroke, class Sink>
  void Resolve(FillRule rule, Sink& sink);

  static bool s_wideBlend;

  PixelRect m_clip;
  int32_t m_stride = 0;         // cells per row: the clip width, two for edges at its right side,
                                // one more for a stroke's four from its last column, rounded up to
                                // groups of four
  int32_t m_markStride = 0;     // marks per row: one per group, rounded up to sixteen
  std::vector<float> m_fill;    // the filled figure's cells, summed along the rows
  std::vector<float> m_stroke;  // the stroke's coverage of each pixel as it is
  bool m_stroked = false;
  // Per row, a non-zero byte for each group of four cells that an edge or the stroke reached:
  // the fill's running sums are constant across the groups between them, and the stroke is not
  // there.
  std::vector<uint8_t> m_marks;
  int32_t m_firstRow = 0;
  int32_t m_endRow = 0;
};
