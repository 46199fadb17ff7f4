#pragma once
// Small geometry types for platform-free code; the Win32 glue converts to and from POINT and SIZE.

#include <cstdint>

struct PixelPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct PixelSize {
  int32_t cx = 0;
  int32_t cy = 0;
};
