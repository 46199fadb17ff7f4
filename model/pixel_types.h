#pragma once
// Small geometry and colour types for platform-free code; the Win32 glue converts to and from
// POINT, SIZE, RECT and COLORREF.

#include <cstdint>

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// x, y, width, height in pixels.
struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct PointF {
  float x = 0.0f;
  float y = 0.0f;
};

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
