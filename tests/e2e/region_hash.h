#pragma once
// One number for the look of a rectangle of the strip: FNV-1a over the red, green and blue of each
// pixel, row by row. The same rectangle of the screen and of a frame that the strip's own code
// drew hash alike exactly when they look alike, texts included.

#include <cstdint>

#include "raster/raster_types.h"

template <class PixelAt>
uint64_t HashRegion(int x0, int y0, int x1, int y1, PixelAt at) {
  uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](uint8_t value) {
    hash ^= value;
    hash *= 1099511628211ull;
  };
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgb colour = at(x, y);
      add(colour.r);
      add(colour.g);
      add(colour.b);
    }
  }
  return hash;
}
