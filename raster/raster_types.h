#pragma once
// The geometry and colour that the rasteriser takes: points in single and double precision, a
// rectangle of whole pixels, an RGB colour. They are the program's own pixel types too:
// model/pixel_types.h adds the whole-pixel point and size beside them.

#include <cstdint>

struct PointF {
  float x = 0.0f;
  float y = 0.0f;
};

// A point in double precision: the points of a curve can lie far outside the 32-bit-float-exact
// range (a saturated sample sits 2^31 pixels above its baseline).
struct PointD {
  double x = 0.0;
  double y = 0.0;
};

// x, y, width, height in pixels.
struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
