#pragma once
// Text measuring during composition: later texts of a frame are placed by the height of earlier
// ones. The window measures with the frame's surface; tests use a fake.

#include <cstdint>
#include <string_view>

#include "render/draw_list.h"

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Fits rect to one line of text in font, keeping its top-left, and returns the text height.
  virtual int32_t FitSingleLine(const FontSpec& font, std::wstring_view text, PixelRect& rect) = 0;
};
