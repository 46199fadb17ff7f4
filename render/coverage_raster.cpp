#include "render/coverage_raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kBlockShift = 5;  // 32 cells a block
constexpr int32_t kBlockCells = 1 << kBlockShift;
// A row's blocks fit the bits of one 64-bit word.
constexpr int32_t kMaxCells = 64 * kBlockCells;

float Fold(float acc, FillRule rule) {
  float a = std::fabs(acc);
  if (a <= 1.0f) return a;
  if (rule == FillRule::NonZero) return 1.0f;
  a -= 2.0f * static_cast<float>(static_cast<int32_t>(a * 0.5f));
  return a > 1.0f ? 2.0f - a : a;
}

// Bits of the blocks that cells first..last (inclusive) lie in.
uint64_t BlockBits(int32_t first, int32_t last) {
  const int32_t a = first >> kBlockShift;
  const int32_t b = last >> kBlockShift;
  return (~uint64_t{0} << a) & (~uint64_t{0} >> (63 - b));
}

// Colour over pixels at alpha / 255, rounded exactly like (c a + p (255 - a) + 127) / 255.
class BlendSink {
 public:
  using Value = uint8_t;  // the alpha of a pixel's coverage

  BlendSink(PixelBuffer target, const PixelRect& clip, Rgb colour, uint8_t alpha)
      : m_origin(target.pixels + static_cast<ptrdiff_t>(clip.y) * target.width + clip.x),
        m_stride(target.width),
        m_colour((uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b),
        m_alpha(static_cast<float>(alpha)) {}

  Value Prepare(float coverage) const { return static_cast<uint8_t>(m_alpha * coverage + 0.5f); }

  // Pixels x .. x + count - 1 of row, each at its own alpha.
  void Block(int32_t row, int32_t x, const Value* alphas, int32_t count) {
    uint32_t* p = Row(row) + x;
    int32_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, with the same arithmetic as Mix.
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(m_colour)), zero);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    const auto mix = [&](__m128i q, __m128i a) {
      const __m128i v = _mm_add_epi16(
          _mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(q, _mm_sub_epi16(full, a))),
          half);
      return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
      uint32_t four;
      std::memcpy(&four, alphas + i, sizeof four);
      if (four == 0) continue;
      // Each pixel's alpha in all four of its lanes.
      const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
      const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
      const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i lo = mix(_mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi32(pairs, pairs));
      const __m128i hi = mix(_mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi32(pairs, pairs));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i) {
      if (alphas[i] != 0) p[i] = Mix(p[i], alphas[i]);
    }
  }

  void Run(int32_t row, int32_t x0, int32_t x1, Value a) {
    uint32_t* p = Row(row);
    if (a == 255) {
      std::fill(p + x0, p + x1, m_colour);
      return;
    }
    for (int32_t x = x0; x < x1; ++x) p[x] = Mix(p[x], a);
  }

 private:
  uint32_t* Row(int32_t row) const {
    return m_origin + static_cast<ptrdiff_t>(row) * m_stride;
  }

  // Red and blue side by side in one word, green alone; x / 255 rounded as (x + 128 +
  // ((x + 128) >> 8)) >> 8, exact for every x up to 255 x 255.
  uint32_t Mix(uint32_t p, uint32_t a) const {
    const uint32_t na = 255 - a;
    uint32_t rb = (m_colour & 0xFF00FFu) * a + (p & 0xFF00FFu) * na + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    uint32_t g = ((m_colour >> 8) & 0xFFu) * a + ((p >> 8) & 0xFFu) * na + 0x80u;
    g = (g + (g >> 8)) >> 8;
    return rb | (g << 8);
  }

  uint32_t* m_origin;
  int32_t m_stride;
  uint32_t m_colour;
  float m_alpha;
};

class CoverageSink {
 public:
  using Value = float;

  CoverageSink(std::span<float> out, int32_t width) : m_out(out), m_width(width) {}
  Value Prepare(float coverage) const { return coverage; }
  void Block(int32_t row, int32_t x, const Value* coverage, int32_t count) {
    std::copy(coverage, coverage + count, &At(row, x));
  }
  void Run(int32_t row, int32_t x0, int32_t x1, float coverage) {
    for (int32_t x = x0; x < x1; ++x) At(row, x) = coverage;
  }

 private:
  float& At(int32_t row, int32_t x) { return m_out[static_cast<size_t>(row) * m_width + x]; }
  std::span<float> m_out;
  int32_t m_width;
};

}  // namespace

void CoverageRaster::Reset(PixelRect clip) {
  clip.width = std::clamp(clip.width, 0, kMaxCells - 2);
  clip.height = std::max(clip.height, 0);
  m_clip = clip;
  m_stride = clip.width + 2;
  const size_t cells = static_cast<size_t>(m_stride) * static_cast<size_t>(clip.height);
  // Cells are cleared as they are resolved, so only growth needs filling.
  if (m_cells.size() < cells) m_cells.resize(cells, 0.0f);
  if (m_touched.size() < static_cast<size_t>(clip.height)) m_touched.resize(clip.height, 0);
  m_firstRow = clip.height;
  m_endRow = 0;
}

void CoverageRaster::AddLine(double x0, double y0, double x1, double y1) {
  const double w = m_clip.width;
  const double h = m_clip.height;
  x0 -= m_clip.x;
  x1 -= m_clip.x;
  y0 -= m_clip.y;
  y1 -= m_clip.y;
  if (x0 >= 0 && x0 <= w && x1 >= 0 && x1 <= w && y0 >= 0 && y0 <= h && y1 >= 0 && y1 <= h) {
    AccumulateLine(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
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
    AccumulateLine(static_cast<float>(px0), static_cast<float>(py0), static_cast<float>(px1),
                   static_cast<float>(py1));
  }
}

// Coordinates are clip-relative and not negative, so truncation is the floor.
void CoverageRaster::AccumulateLine(float x0, float y0, float x1, float y1) {
  if (y0 == y1) return;
  float dir = 1.0f;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1.0f;
  }
  const float dxdy = (x1 - x0) / (y1 - y0);
  const auto firstRow = static_cast<int32_t>(y0);
  auto endRow = static_cast<int32_t>(y1);
  if (static_cast<float>(endRow) < y1) ++endRow;
  endRow = std::min(endRow, m_clip.height);
  m_firstRow = std::min(m_firstRow, firstRow);
  m_endRow = std::max(m_endRow, endRow);
  // Rounding must not carry x past the edge's ends, which lie inside the cells.
  const float xMin = std::min(x0, x1);
  const float xMax = std::max(x0, x1);
  // Every row the edge crosses is marked with the blocks of its whole width: a steep edge stays
  // in one or two columns, and a flat one crosses few rows.
  const uint64_t blocks = BlockBits(static_cast<int32_t>(xMin), static_cast<int32_t>(xMax) + 1);
  float x = x0;
  float* cells = &m_cells[static_cast<size_t>(firstRow) * m_stride];
  for (int32_t row = firstRow; row < endRow; ++row, cells += m_stride) {
    const auto top = static_cast<float>(row);
    const float bottom = top + 1.0f;
    const float dy = std::min(bottom, y1) - std::max(top, y0);
    const float xNext = bottom >= y1 ? x1 : std::clamp(x + dxdy * dy, xMin, xMax);
    const float d = dy * dir;
    const float xl = std::min(x, xNext);
    const float xr = std::max(x, xNext);
    const auto xli = static_cast<int32_t>(xl);
    auto xri = static_cast<int32_t>(xr);
    if (static_cast<float>(xri) < xr) ++xri;
    if (xri <= xli + 1) {
      // Within one column: the area right of the edge's mean x.
      const float mid = 0.5f * (x + xNext) - static_cast<float>(xli);
      cells[xli] += d * (1.0f - mid);
      cells[xli + 1] += d * mid;
    } else {
      // Across columns: a triangle in the first, trapezoids between, a triangle in the last.
      const float s = 1.0f / (xr - xl);
      const float fl = xl - static_cast<float>(xli);
      const float first = 0.5f * s * (1.0f - fl) * (1.0f - fl);
      const float fr = xr - static_cast<float>(xri) + 1.0f;
      const float last = 0.5f * s * fr * fr;
      cells[xli] += d * first;
      if (xri == xli + 2) {
        cells[xli + 1] += d * (1.0f - first - last);
      } else {
        const float second = s * (1.5f - fl);
        cells[xli + 1] += d * (second - first);
        const float step = d * s;
        for (int32_t xi = xli + 2; xi < xri - 1; ++xi) cells[xi] += step;
        const float beforeLast = second + static_cast<float>(xri - xli - 3) * s;
        cells[xri - 1] += d * (1.0f - beforeLast - last);
      }
      cells[xri] += d * last;
    }
    m_touched[row] |= blocks;
    x = xNext;
  }
}

template <class Sink>
void CoverageRaster::Resolve(FillRule rule, Sink& sink) {
  const int32_t width = m_clip.width;
  for (int32_t row = m_firstRow; row < m_endRow; ++row) {
    uint64_t blocks = std::exchange(m_touched[row], 0);
    if (blocks == 0) continue;
    float* cells = &m_cells[static_cast<size_t>(row) * m_stride];
    float acc = 0.0f;
    typename Sink::Value value{};  // of the coverage so far, worked out only when it changes
    int32_t block = std::countr_zero(blocks);
    for (;;) {
      const int32_t begin = block << kBlockShift;
      const int32_t end = std::min(begin + kBlockCells, m_stride);
      const int32_t shown = std::min(end, width);
      // The running sum along the block, then the block's pixels at once.
      typename Sink::Value values[kBlockCells];
      bool any = value != 0;
      for (int32_t x = begin; x < end; ++x) {
        if (cells[x] != 0.0f) {
          acc += cells[x];
          cells[x] = 0.0f;
          value = sink.Prepare(Fold(acc, rule));
          any = any || value != 0;
        }
        values[x - begin] = value;
      }
      if (any && shown > begin) sink.Block(row, begin, values, shown - begin);
      blocks &= blocks - 1;
      if (blocks == 0) break;
      // Blocks that no edge reached have the coverage that the row has reached so far.
      const int32_t next = std::countr_zero(blocks);
      if (next > block + 1 && value)
        sink.Run(row, end, std::min(next << kBlockShift, width), value);
      block = next;
    }
  }
  m_firstRow = m_clip.height;
  m_endRow = 0;
}

void CoverageRaster::BlendInto(PixelBuffer target, Rgb colour, uint8_t alpha, FillRule rule) {
  BlendSink sink(target, m_clip, colour, alpha);
  Resolve(rule, sink);
}

void CoverageRaster::ResolveCoverage(FillRule rule, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  CoverageSink sink(out, m_clip.width);
  Resolve(rule, sink);
}
