#include "menu/menu_measures.h"

#include <algorithm>

#include "render/pixel_math.h"

namespace {
// A length given at 96 DPI times the scale, truncated toward zero on its own.
int32_t Scaled(int32_t length, double scale) {
  return SaturatingTrunc(scale * length);
}
}  // namespace

double MenuScaleForDpi(int32_t dpi) {
  return ScaledPx(100, dpi) / 100.0;
}

MenuMeasures MenuMeasuresFor(double scale) {
  MenuMeasures m;
  m.scale = scale;
  m.fontHeight = SaturatingTrunc(scale * -14.0);
  m.glyphFontHeight = GlyphFontHeight(m.fontHeight);
  m.leftColumn = Scaled(32, scale);
  m.textGap = Scaled(8, scale);
  m.rightColumn = Scaled(24, scale);
  m.separatorInset = Scaled(8, scale);
  m.separatorSize = Scaled(12, scale);
  m.minItemHeight = Scaled(30, scale);
  return m;
}

int32_t GlyphFontHeight(int32_t fontHeight) {
  return SaturatingTrunc(static_cast<float>(fontHeight) * 1.5f);
}

MenuItemText SplitItemText(std::wstring_view text) {
  const size_t tab = text.find(L'\t');
  if (tab == std::wstring_view::npos) return {text, {}};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

PixelSize TextItemSize(const MenuMeasures& m, std::wstring_view text, MenuTextMeasurer& measurer) {
  const MenuItemText parts = SplitItemText(text);
  PixelSize extent = measurer.Extent(parts.label);
  if (!parts.accelerator.empty()) {
    // Measured from empty rectangles, so right edges and bottoms are widths and heights.
    const PixelSize accelerator = measurer.Extent(parts.accelerator);
    extent.cx += accelerator.cx;
    extent.cy = std::max(extent.cy, accelerator.cy);
  }
  const int32_t height = std::max(extent.cy + 2, m.minItemHeight);
  return {extent.cx + m.ExtraWidth(), height + (height & 1)};
}

PixelSize SeparatorItemSize(const MenuMeasures& m) {
  return {m.separatorSize, m.separatorSize};
}
