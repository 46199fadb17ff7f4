// The running sum of the accumulated cells, row by row, turned into coverage and blended. Only the
// groups of cells that an edge reached are summed, four at a time; between them the coverage is
// the one the row has reached, so those stretches are skipped when it is zero and filled at one
// alpha otherwise.

#include <algorithm>
#include <bit>
#include <cmath>

#include "render/coverage_raster.h"
#include "render/pixel_blend.h"

namespace {

float Fold(float acc, FillRule rule) {
  float a = std::fabs(acc);
  if (a <= 1.0f) return a;
  if (rule == FillRule::NonZero) return 1.0f;
  a -= 2.0f * static_cast<float>(static_cast<int32_t>(a * 0.5f));
  return a > 1.0f ? 2.0f - a : a;
}

#if defined(__SSE2__)

using Quad = __m128;

float Last(Quad q) {
  return _mm_cvtss_f32(_mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3)));
}

// The running sum over four cells on top of carry (all lanes the sum so far), which moves on to
// the last of them; the cells are cleared.
Quad SumGroup(float* cells, Quad& carry) {
  Quad v = _mm_loadu_ps(cells);
  _mm_storeu_ps(cells, _mm_setzero_ps());
  v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
  v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
  v = _mm_add_ps(v, carry);
  carry = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
  return v;
}

// Fold of four sums at once; for even-odd, f = a - 2 trunc(a / 2) folded to min(f, 2 - f).
Quad FoldGroup(Quad acc, FillRule rule) {
  const Quad one = _mm_set1_ps(1.0f);
  const Quad a = _mm_andnot_ps(_mm_set1_ps(-0.0f), acc);
  if (rule == FillRule::NonZero) return _mm_min_ps(a, one);
  const Quad pairs = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_mul_ps(a, _mm_set1_ps(0.5f))));
  const Quad f = _mm_sub_ps(a, _mm_add_ps(pairs, pairs));
  return _mm_min_ps(f, _mm_sub_ps(_mm_add_ps(one, one), f));
}

// The groups of sixteen marks that are set, as bits; the marks are cleared.
uint32_t TakeMarks(uint8_t* marks) {
  const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(marks));
  const auto bits =
      static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(m, _mm_setzero_si128()))) ^ 0xFFFFu;
  if (bits != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(marks), _mm_setzero_si128());
  return bits;
}

#else

struct Quad {
  float v[4];
};

float Last(Quad q) {
  return q.v[3];
}

Quad SumGroup(float* cells, Quad& carry) {
  Quad sums;
  float acc = carry.v[0];
  for (int i = 0; i < 4; ++i) {
    acc += cells[i];
    cells[i] = 0.0f;
    sums.v[i] = acc;
  }
  carry = {{acc, acc, acc, acc}};
  return sums;
}

Quad FoldGroup(Quad acc, FillRule rule) {
  for (float& v : acc.v) v = Fold(v, rule);
  return acc;
}

uint32_t TakeMarks(uint8_t* marks) {
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) {
    if (marks[i] != 0) bits |= 1u << i;
    marks[i] = 0;
  }
  return bits;
}

#endif

// Colour over pixels at alpha x coverage.
class BlendSink {
 public:
  BlendSink(PixelBuffer target, const PixelRect& clip, Rgb colour, uint8_t alpha)
      : m_origin(target.pixels + static_cast<ptrdiff_t>(clip.y) * target.width + clip.x),
        m_stride(target.width),
        m_colour((uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b),
        m_alpha(static_cast<float>(alpha)) {}

  // Pixels x .. x + count - 1 (count at most four) of row, each at its own coverage.
  void Group(int32_t row, int32_t x, Quad coverage, int32_t count) {
    uint32_t* p = Row(row) + x;
#if defined(__SSE2__)
    const __m128i alphas =
        _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(coverage, _mm_set1_ps(m_alpha)), _mm_set1_ps(0.5f)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_setzero_si128())) == 0xFFFF) return;
    if (count == 4) {
      const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), MixFour(ColourLanes(m_colour), q, alphas));
      return;
    }
    alignas(16) int32_t a[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(a), alphas);
    for (int32_t i = 0; i < count; ++i) {
      if (a[i] != 0) p[i] = MixPixel(m_colour, p[i], static_cast<uint32_t>(a[i]));
    }
#else
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t a = Alpha(coverage.v[i]);
      if (a != 0) p[i] = MixPixel(m_colour, p[i], a);
    }
#endif
  }

  // Pixels x0 .. x1 - 1 of row at one coverage.
  void Run(int32_t row, int32_t x0, int32_t x1, float coverage) {
    const uint32_t a = Alpha(coverage);
    if (a == 0) return;
    uint32_t* p = Row(row);
    if (a == 255) {
      std::fill(p + x0, p + x1, m_colour);
      return;
    }
    int32_t x = x0;
#if defined(__SSE2__)
    const auto lanes = static_cast<int16_t>(a);
    const __m128i term = _mm_add_epi16(
        _mm_mullo_epi16(ColourLanes(m_colour), _mm_set1_epi16(lanes)), _mm_set1_epi16(128));
    const __m128i inverse = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    for (; x + 4 <= x1; x += 4) {
      auto* four = reinterpret_cast<__m128i*>(p + x);
      _mm_storeu_si128(four, MixFourAtOne(_mm_loadu_si128(four), term, inverse));
    }
#endif
    for (; x < x1; ++x) p[x] = MixPixel(m_colour, p[x], a);
  }

 private:
  uint32_t* Row(int32_t row) const {
    return m_origin + static_cast<ptrdiff_t>(row) * m_stride;
  }
  uint32_t Alpha(float coverage) const {
    return static_cast<uint8_t>(m_alpha * coverage + 0.5f);
  }

  uint32_t* m_origin;
  int32_t m_stride;
  uint32_t m_colour;
  float m_alpha;
};

class CoverageSink {
 public:
  CoverageSink(std::span<float> out, int32_t width) : m_out(out), m_width(width) {}

  void Group(int32_t row, int32_t x, Quad coverage, int32_t count) {
    float c[4];
#if defined(__SSE2__)
    _mm_storeu_ps(c, coverage);
#else
    std::copy(coverage.v, coverage.v + 4, c);
#endif
    std::copy(c, c + count, &At(row, x));
  }
  void Run(int32_t row, int32_t x0, int32_t x1, float coverage) {
    std::fill(&At(row, x0), &At(row, x0) + (x1 - x0), coverage);
  }

 private:
  float& At(int32_t row, int32_t x) {
    return m_out[static_cast<size_t>(row) * m_width + x];
  }
  std::span<float> m_out;
  int32_t m_width;
};

}  // namespace

template <class Sink>
void CoverageRaster::Resolve(FillRule rule, Sink& sink) {
  const int32_t width = m_clip.width;
  for (int32_t row = m_firstRow; row < m_endRow; ++row) {
    uint8_t* marks = &m_marks[static_cast<size_t>(row) * m_markStride];
    float* cells = &m_cells[static_cast<size_t>(row) * m_stride];
#if defined(__SSE2__)
    Quad carry = _mm_setzero_ps();
#else
    Quad carry{};
#endif
    int32_t done = 0;  // pixels before this one have their coverage
    for (int32_t chunk = 0; chunk < m_markStride; chunk += kMarkChunk) {
      for (uint32_t bits = TakeMarks(marks + chunk); bits != 0; bits &= bits - 1) {
        const int32_t x = (chunk + std::countr_zero(bits)) << kGroupShift;
        if (x > done && done < width) {
          sink.Run(row, done, std::min(x, width), Fold(Last(carry), rule));
        }
        const Quad coverage = FoldGroup(SumGroup(cells + x, carry), rule);
        if (x < width) sink.Group(row, x, coverage, std::min(kGroupCells, width - x));
        done = x + kGroupCells;
      }
    }
    if (done < width) sink.Run(row, done, width, Fold(Last(carry), rule));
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
