#pragma once
// The owner-drawn menu's measures: lengths given at 96 DPI, each scaled by the factor of the DPI
// read at start-up and truncated on its own, and the size of an item from its text's extent.

#include <cstdint>
#include <string_view>

#include "model/pixel_types.h"

struct MenuMeasures {
  double scale = 1.0;
  int32_t fontHeight = -14;       // item font, negative: character height in pixels
  int32_t glyphFontHeight = -21;  // check mark and submenu arrow
  int32_t leftColumn = 32;        // the check mark's column
  int32_t textGap = 8;            // between the left column and the text
  int32_t rightColumn = 24;       // the submenu arrow's column, also the text's right margin
  int32_t separatorInset = 8;     // the separator line's distance from each side
  int32_t separatorSize = 12;     // a separator item's width and height
  int32_t minItemHeight = 30;     // of a text item

  // Added to the text's width: both columns, the gap and the right margin.
  int32_t ExtraWidth() const { return rightColumn + textGap + leftColumn + rightColumn; }
  // Where an item's text starts.
  int32_t TextLeft() const { return leftColumn + textGap; }
};

// The scale factor of a DPI: dpi x 100 / 96 rounded to a whole percent. 96 gives 1.00, 110 1.15,
// 120 1.25, 144 1.50, 192 2.00.
double MenuScaleForDpi(int32_t dpi);
MenuMeasures MenuMeasuresFor(double scale);
// A font 1.5 times as high as `fontHeight`, in single precision and truncated.
int32_t GlyphFontHeight(int32_t fontHeight);

// An item's text split at its first TAB: the label, and the accelerator when at least one
// character follows the TAB.
struct MenuItemText {
  std::wstring_view label;
  std::wstring_view accelerator;
};
MenuItemText SplitItemText(std::wstring_view text);

// Measures one line of text in the item font: its width and height from an empty rectangle.
class MenuTextMeasurer {
 public:
  virtual ~MenuTextMeasurer() = default;
  virtual PixelSize Extent(std::wstring_view text) = 0;
};

// The size of a text item: the text's width plus the columns and margins; the text's height plus
// 2, at least the minimum height, rounded up to an even number.
PixelSize TextItemSize(const MenuMeasures& m, std::wstring_view text, MenuTextMeasurer& measurer);
// A separator item: a square of the separator size.
PixelSize SeparatorItemSize(const MenuMeasures& m);
