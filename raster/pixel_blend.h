#pragma once
// A colour over 32-bit pixels 0x00RRGGBB at alpha / 255, every channel rounded exactly like
// (c a + p (255 - a) + 127) / 255: one pixel at a time, and four at a time with SSE2.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Red and blue side by side in one word, green alone; x / 255 rounded as (x + 128 +
// ((x + 128) >> 8)) >> 8, exact for every x up to 255 x 255.
inline uint32_t MixPixel(uint32_t colour, uint32_t p, uint32_t a) {
  const uint32_t na = 255 - a;
  uint32_t rb = (colour & 0xFF00FFu) * a + (p & 0xFF00FFu) * na + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  uint32_t g = ((colour >> 8) & 0xFFu) * a + ((p >> 8) & 0xFFu) * na + 0x80u;
  g = (g + (g >> 8)) >> 8;
  return rb | (g << 8);
}

#if defined(__SSE2__)

// The same rounding in 16-bit lanes: ((x + 128) x 257) >> 16 equals the shifts above while
// x + 128 fits 16 bits, which 255 x 255 + 128 does.
inline __m128i DivideBy255(__m128i xPlus128) {
  return _mm_mulhi_epu16(xPlus128, _mm_set1_epi16(257));
}

// The colour in the 16-bit lanes of both pixels of a half.
inline __m128i ColourLanes(uint32_t colour) {
  return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), _mm_setzero_si128());
}

// Four pixels, each at its own alpha, given as four 32-bit lanes of 0 to 255.
inline __m128i MixFour(__m128i colour16, __m128i pixels, __m128i alphas) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  // Each pixel's alpha in the four lanes of its channels.
  const __m128i a16 = _mm_packs_epi32(alphas, alphas);
  const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
  const auto mix = [&](__m128i p, __m128i a) {
    const __m128i v = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(colour16, a), _mm_mullo_epi16(p, _mm_sub_epi16(full, a))),
        half);
    return DivideBy255(v);
  };
  const __m128i lo = mix(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(pairs, pairs));
  const __m128i hi = mix(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(pairs, pairs));
  return _mm_packus_epi16(lo, hi);
}

// Four pixels at one alpha a, with colourTerm = c a + 128 and inverse = 255 - a in every lane.
inline __m128i MixFourAtOne(__m128i pixels, __m128i colourTerm, __m128i inverse) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = DivideBy255(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pixels, zero), inverse), colourTerm));
  const __m128i hi = DivideBy255(
      _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pixels, zero), inverse), colourTerm));
  return _mm_packus_epi16(lo, hi);
}

#endif
