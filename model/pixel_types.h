#pragma once
// Small geometry and colour types for platform-free code; the Win32 glue converts to and from
// POINT, SIZE, RECT and COLORREF. The float point, the rectangle and the colour are the
// rasteriser's, the lowest floor of the program; the whole-pixel point and size are added here.

#include <cstdint>

#include "raster/raster_types.h"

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
