#include "app/window_modes.h"

uint8_t LayeredAlpha(int32_t transparency) {
  if (transparency == 0) return 255;
  const int64_t alpha = int64_t{transparency} * 255 / 100;
  return static_cast<uint8_t>(alpha);  // the low 8 bits, two's complement for negatives
}
