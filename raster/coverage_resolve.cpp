// The running sums of the accumulated cells, row by row, turned into coverage and blended. Only the
// groups of cells that an edge or the stroke reached are visited, four at a time or, where the
// processor has eight-float registers, two groups at a time; between them the fill's coverage is
// the one the row has reached and the stroke is absent, so those stretches are skipped when it is
// zero and blended at one alpha otherwise. The fill and the stroke are taken side by side and
// blended with one alpha per pixel.

#include <algorithm>
#include <bit>
#include <cmath>

#include "raster/coverage_raster.h"
#include "raster/pixel_blend.h"
#include "raster/wide_simd.h"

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

Quad Zero() {
  return _mm_setzero_ps();
}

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

// The stroke's coverage of four pixels; the cells are cleared.
Quad TakeGroup(float* cells) {
  const Quad v = _mm_loadu_ps(cells);
  _mm_storeu_ps(cells, _mm_setzero_ps());
  return v;
}

// The marks of sixteen groups that are set, as bits; the marks are cleared.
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

Quad Zero() {
  return {};
}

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

Quad TakeGroup(float* cells) {
  Quad v;
  for (int i = 0; i < 4; ++i) {
    v.v[i] = cells[i];
    cells[i] = 0.0f;
  }
  return v;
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

#if VANTIC_WIDE_SIMD

using Octet = __m256;

// Two groups' running sums on top of carry, which moves on to the last of them: the first four
// on top of the carry and the second four on top of the first's last, the same sums in the same
// order as two groups one after the other. The cells are cleared.
VANTIC_WIDE inline Octet SumPair(float* cells, Quad& carry) {
  __m256 v = _mm256_loadu_ps(cells);
  _mm256_storeu_ps(cells, _mm256_setzero_ps());
  v = _mm256_add_ps(v, _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(v), 4)));
  v = _mm256_add_ps(v, _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(v), 8)));
  v = _mm256_add_ps(v, _mm256_insertf128_ps(_mm256_setzero_ps(), carry, 0));
  const __m256 firstLast = _mm256_permutevar8x32_ps(v, _mm256_set1_epi32(3));
  v = _mm256_add_ps(v, _mm256_blend_ps(_mm256_setzero_ps(), firstLast, 0xF0));
  carry = _mm256_castps256_ps128(_mm256_permutevar8x32_ps(v, _mm256_set1_epi32(7)));
  return v;
}

VANTIC_WIDE inline Octet FoldPair(Octet acc, FillRule rule) {
  const Octet one = _mm256_set1_ps(1.0f);
  const Octet a = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), acc);
  if (rule == FillRule::NonZero) return _mm256_min_ps(a, one);
  const Octet pairs =
      _mm256_cvtepi32_ps(_mm256_cvttps_epi32(_mm256_mul_ps(a, _mm256_set1_ps(0.5f))));
  const Octet f = _mm256_sub_ps(a, _mm256_add_ps(pairs, pairs));
  return _mm256_min_ps(f, _mm256_sub_ps(_mm256_add_ps(one, one), f));
}

VANTIC_WIDE inline Octet TakePair(float* cells) {
  const Octet v = _mm256_loadu_ps(cells);
  _mm256_storeu_ps(cells, _mm256_setzero_ps());
  return v;
}

// MixFour on the four pixels of each half, each at its own alpha.
VANTIC_WIDE inline __m256i MixEight(__m256i colour16, __m256i pixels, __m256i alphas) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i a16 = _mm256_packs_epi32(alphas, alphas);
  const __m256i pairs = _mm256_unpacklo_epi16(a16, a16);
  const auto mix = [&](__m256i p, __m256i a) VANTIC_WIDE {
    const __m256i v =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(colour16, a),
                                          _mm256_mullo_epi16(p, _mm256_sub_epi16(full, a))),
                         half);
    return _mm256_mulhi_epu16(v, _mm256_set1_epi16(257));
  };
  const __m256i lo = mix(_mm256_unpacklo_epi8(pixels, zero), _mm256_unpacklo_epi32(pairs, pairs));
  const __m256i hi = mix(_mm256_unpackhi_epi8(pixels, zero), _mm256_unpackhi_epi32(pairs, pairs));
  return _mm256_packus_epi16(lo, hi);
}

// Whether this processor and its system take eight floats at a time; asked once.
bool WideAvailable() {
  static const bool available = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

#endif

// Colour over the pixels of one row at a time, at the alpha of the fill's coverage and, with
// kStroke, the stroke's layered on it.
template <bool kStroke>
class BlendSink {
 public:
  BlendSink(PixelBuffer target, const PixelRect& clip, Rgb colour, uint8_t fillAlpha,
            uint8_t strokeAlpha)
      : m_origin(target.pixels + static_cast<ptrdiff_t>(clip.y) * target.width + clip.x),
        m_stride(target.width),
        m_colour((uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b),
        m_under(static_cast<float>(fillAlpha)),
        m_over(static_cast<float>(strokeAlpha)),
        m_overShare(static_cast<float>(strokeAlpha) / 255.0f) {}

  void BeginRow(int32_t row) { m_row = m_origin + static_cast<ptrdiff_t>(row) * m_stride; }

  // Pixels x .. x + 3, each at its own coverage.
  void Group(int32_t x, Quad under, Quad over) {
#if defined(__SSE2__)
    // Nearly every group an edge reached shows; blending at alpha 0 keeps a pixel as it is.
    const __m128i alphas = Alphas(under, over);
    auto* four = reinterpret_cast<__m128i*>(m_row + x);
    _mm_storeu_si128(four, MixFour(ColourLanes(m_colour), _mm_loadu_si128(four), alphas));
#else
    Partial(x, under, over, 4);
#endif
  }

#if VANTIC_WIDE_SIMD
  // Pixels x .. x + 8 pairs - 1 from the cells of two groups at a time, as Group would blend
  // them group by group; fill and stroke are the row's cells, cleared as they are taken, and
  // stroke may be null.
  VANTIC_WIDE void Pairs(int32_t x, int32_t pairs, float* fill, float* stroke, Quad& fillSum,
                         FillRule rule) {
    const Octet under = _mm256_set1_ps(m_under);
    const Octet overShare = _mm256_set1_ps(m_overShare);
    const Octet over = _mm256_set1_ps(m_over);
    const Octet one = _mm256_set1_ps(1.0f);
    const Octet half = _mm256_set1_ps(0.5f);
    const __m256i colour = _mm256_broadcastsi128_si256(ColourLanes(m_colour));
    for (const int32_t end = x + 8 * pairs; x < end; x += 8) {
      const Octet f = FoldPair(SumPair(fill + x, fillSum), rule);
      Octet a = _mm256_mul_ps(under, f);
      if constexpr (kStroke) {
        const Octet s = stroke != nullptr ? TakePair(stroke + x) : _mm256_setzero_ps();
        const Octet keep = _mm256_sub_ps(one, _mm256_mul_ps(overShare, s));
        a = _mm256_add_ps(_mm256_mul_ps(a, keep), _mm256_mul_ps(over, s));
      } else if (stroke != nullptr) {
        TakePair(stroke + x);
      }
      const __m256i alphas = _mm256_cvttps_epi32(_mm256_add_ps(a, half));
      auto* eight = reinterpret_cast<__m256i*>(m_row + x);
      _mm256_storeu_si256(eight, MixEight(colour, _mm256_loadu_si256(eight), alphas));
    }
  }
#endif

  // Pixels x .. x + count - 1 (count below four) at the right side of the clip.
  void Partial(int32_t x, Quad under, Quad over, int32_t count) {
    float u[4], o[4];
#if defined(__SSE2__)
    _mm_storeu_ps(u, under);
    _mm_storeu_ps(o, over);
#else
    std::copy(under.v, under.v + 4, u);
    std::copy(over.v, over.v + 4, o);
#endif
    for (int32_t i = 0; i < count; ++i) {
      const uint32_t a = Alpha(u[i], o[i]);
      if (a != 0) m_row[x + i] = MixPixel(m_colour, m_row[x + i], a);
    }
  }

  // Pixels x0 .. x1 - 1 at one coverage.
  void Run(int32_t x0, int32_t x1, float under, float over) {
    const uint32_t a = Alpha(under, over);
    if (a == 0) return;
    uint32_t* p = m_row;
    if (a == 255) {
      std::fill(p + x0, p + x1, m_colour);
      return;
    }
    int32_t x = x0;
#if defined(__SSE2__)
    const __m128i term = _mm_add_epi16(
        _mm_mullo_epi16(ColourLanes(m_colour), _mm_set1_epi16(static_cast<int16_t>(a))),
        _mm_set1_epi16(128));
    const __m128i inverse = _mm_set1_epi16(static_cast<int16_t>(255 - a));
    for (; x + 4 <= x1; x += 4) {
      auto* four = reinterpret_cast<__m128i*>(p + x);
      _mm_storeu_si128(four, MixFourAtOne(_mm_loadu_si128(four), term, inverse));
    }
#endif
    for (; x < x1; ++x) p[x] = MixPixel(m_colour, p[x], a);
  }

 private:
  // The fill's alpha a, and with the stroke's alpha b on top a (1 - b / 255) + b, rounded; the
  // same arithmetic for one pixel and for four.
  uint32_t Alpha(float under, float over) const {
    float a = m_under * under;
    if constexpr (kStroke) a = a * (1.0f - m_overShare * over) + m_over * over;
    return static_cast<uint32_t>(static_cast<int32_t>(a + 0.5f));
  }
#if defined(__SSE2__)
  __m128i Alphas(Quad under, Quad over) const {
    __m128 a = _mm_mul_ps(_mm_set1_ps(m_under), under);
    if constexpr (kStroke) {
      const __m128 keep = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_set1_ps(m_overShare), over));
      a = _mm_add_ps(_mm_mul_ps(a, keep), _mm_mul_ps(_mm_set1_ps(m_over), over));
    }
    return _mm_cvttps_epi32(_mm_add_ps(a, _mm_set1_ps(0.5f)));
  }
#endif

  uint32_t* m_origin;
  int32_t m_stride;
  uint32_t m_colour;
  float m_under;
  float m_over;
  float m_overShare;
  uint32_t* m_row = nullptr;
};

// The fill's and the stroke's coverage as they are.
class CoverageSink {
 public:
  CoverageSink(std::span<float> fill, std::span<float> stroke, int32_t width)
      : m_fill(fill), m_stroke(stroke), m_width(width) {}

  void BeginRow(int32_t row) { m_offset = static_cast<size_t>(row) * m_width; }
  void Group(int32_t x, Quad fill, Quad stroke) { Partial(x, fill, stroke, 4); }
#if VANTIC_WIDE_SIMD
  // As the blend's Pairs, with each pixel's coverage as it is.
  VANTIC_WIDE void Pairs(int32_t x, int32_t pairs, float* fill, float* stroke, Quad& fillSum,
                         FillRule rule) {
    for (const int32_t end = x + 8 * pairs; x < end; x += 8) {
      _mm256_storeu_ps(&m_fill[m_offset + x], FoldPair(SumPair(fill + x, fillSum), rule));
      if (stroke == nullptr) continue;
      const Octet s = TakePair(stroke + x);
      if (!m_stroke.empty()) _mm256_storeu_ps(&m_stroke[m_offset + x], s);
    }
  }
#endif
  void Partial(int32_t x, Quad fill, Quad stroke, int32_t count) {
    Put(m_fill, x, fill, count);
    if (!m_stroke.empty()) Put(m_stroke, x, stroke, count);
  }
  void Run(int32_t x0, int32_t x1, float fill, float) {
    std::fill(&m_fill[m_offset + x0], &m_fill[m_offset + x1], fill);
  }

 private:
  void Put(std::span<float> out, int32_t x, Quad q, int32_t count) const {
    float c[4];
#if defined(__SSE2__)
    _mm_storeu_ps(c, q);
#else
    std::copy(q.v, q.v + 4, c);
#endif
    std::copy(c, c + count, &out[m_offset + x]);
  }

  std::span<float> m_fill;
  std::span<float> m_stroke;
  int32_t m_width;
  size_t m_offset = 0;
};

}  // namespace

template <bool kStroke, class Sink>
void CoverageRaster::Resolve(FillRule rule, Sink& sink) {
  const int32_t width = m_clip.width;
  const int32_t shownGroups = width >> kGroupShift;  // groups whose four pixels all show
  float* const fillPlane = FillPlane();
  float* const strokePlane = kStroke ? m_stroke.data() : nullptr;
#if VANTIC_WIDE_SIMD
  const bool wide = s_wideBlend && WideAvailable();
#endif
  for (int32_t row = m_firstRow; row < m_endRow; ++row) {
    const ptrdiff_t offset = static_cast<ptrdiff_t>(row) * m_stride;
    float* const fill = fillPlane + offset;
    float* const stroke = kStroke ? strokePlane + offset : nullptr;
    uint8_t* const marks = &m_marks[static_cast<size_t>(row) * m_markStride];
    sink.BeginRow(row);
    Quad fillSum = Zero();
    // Pixels from x0 to x1 at the fill's sum reached so far, where no stroke is.
    const auto run = [&](int32_t x0, int32_t x1) {
      x1 = std::min(x1, width);
      if (x0 >= x1) return;
      sink.Run(x0, x1, Fold(Last(fillSum), rule), 0.0f);
    };
    const auto group = [&](int32_t x) {
      const Quad f = FoldGroup(SumGroup(fill + x, fillSum), rule);
      return std::pair{f, kStroke ? TakeGroup(stroke + x) : Zero()};
    };
    int32_t done = 0;  // groups before this one are resolved
    for (int32_t chunk = 0; chunk < m_markStride; chunk += kMarkChunk) {
      uint32_t bits = TakeMarks(marks + chunk);
      while (bits != 0) {
        // A stretch of marked groups, first to end.
        const int shift = std::countr_zero(bits);
        const int count = std::countr_one(bits >> shift);
        bits &= ~(((1u << count) - 1u) << shift);
        const int32_t first = chunk + shift;
        const int32_t end = first + count;
        if (first > done) run(done << kGroupShift, first << kGroupShift);
        int32_t g = first;
        const int32_t shown = std::min(end, shownGroups);
#if VANTIC_WIDE_SIMD
        if (const int32_t pairs = (shown - g) / 2; wide && pairs > 0) {
          sink.Pairs(g << kGroupShift, pairs, fill, kStroke ? stroke : nullptr, fillSum, rule);
          g += 2 * pairs;
        }
#endif
        for (; g < shown; ++g) {
          const auto [f, s] = group(g << kGroupShift);
          sink.Group(g << kGroupShift, f, s);
        }
        for (; g < end; ++g) {  // at the clip's right side: partly shown or not at all
          const int32_t x = g << kGroupShift;
          const auto [f, s] = group(x);
          if (x < width) sink.Partial(x, f, s, width - x);
        }
        done = end;
      }
    }
    run(done << kGroupShift, width);
  }
  m_firstRow = m_clip.height;
  m_endRow = 0;
}

void CoverageRaster::BlendInto(PixelBuffer target, Rgb colour, uint8_t alpha, FillRule rule) {
  BlendSink<false> sink(target, m_clip, colour, alpha, 0);
  if (m_stroked) {
    Resolve<true>(rule, sink);
  } else {
    Resolve<false>(rule, sink);
  }
}

void CoverageRaster::BlendInto(PixelBuffer target, Rgb colour, CoveragePaint fill,
                               uint8_t strokeAlpha) {
  if (m_stroked) {
    BlendSink<true> sink(target, m_clip, colour, fill.alpha, strokeAlpha);
    Resolve<true>(fill.rule, sink);
  } else {
    BlendSink<false> sink(target, m_clip, colour, fill.alpha, strokeAlpha);
    Resolve<false>(fill.rule, sink);
  }
}

void CoverageRaster::ResolveCoverage(FillRule rule, std::span<float> fill,
                                     std::span<float> stroke) {
  std::fill(fill.begin(), fill.end(), 0.0f);
  std::fill(stroke.begin(), stroke.end(), 0.0f);
  CoverageSink sink(fill, stroke, m_clip.width);
  if (m_stroked) {
    Resolve<true>(rule, sink);
  } else {
    Resolve<false>(rule, sink);
  }
}

bool CoverageRaster::s_wideBlend = true;

void CoverageRaster::AllowWideBlend(bool allowed) {
  s_wideBlend = allowed;
}

bool CoverageRaster::WideBlendAvailable() {
#if VANTIC_WIDE_SIMD
  return WideAvailable();
#else
  return false;
#endif
}
