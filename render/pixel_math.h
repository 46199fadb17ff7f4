#pragma once
// Integer conversions of the strip's pixel arithmetic. Products of a sample and a scale can fall
// far outside 32 bits; converting such a double to int is undefined, so it saturates instead.

#include <cstdint>

// Truncates toward zero and holds the result to the 32-bit range; NaN gives 0.
int32_t SaturatingTrunc(double value);

// Truncates toward zero and holds the result to the 64-bit range; NaN gives 0.
int64_t SaturatingTrunc64(double value);

// Holds a 64-bit result to the 32-bit range.
int32_t SaturateInt32(int64_t value);

// A length given at 96 DPI, scaled to dpi and rounded to the nearest pixel (halves away from zero).
int32_t ScaledPx(int32_t n, int32_t dpi);

// The em height in pixels of a font of sizeTenths tenths of a point at dpi: dpi x size / 720,
// rounded as ScaledPx rounds.
int32_t PointFontHeight(int32_t sizeTenths, int32_t dpi);
