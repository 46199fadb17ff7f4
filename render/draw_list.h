#pragma once
// One frame of the strip as an ordered list of drawing operations. The list keeps its slots (and
// the capacity of their texts) from frame to frame, so composing a frame allocates nothing once
// the list has grown to its working size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/pixel_types.h"
#include "render/strip_palette.h"

// A font by face name and size in tenths of a point, at a DPI (0: the screen's vertical DPI).
struct FontSpec {
  const wchar_t* face = L"";
  int32_t sizeTenths = 0;
  int32_t dpi = 0;
};

// The same font made for another DPI.
constexpr FontSpec AtDpi(FontSpec font, int32_t dpi) {
  font.dpi = dpi;
  return font;
}

// Every text of the frame but the restart indicator.
constexpr FontSpec kStripFont{L"Bahnschrift Condensed", 90};
// The restart indicator alone.
constexpr FontSpec kSymbolFont{L"Segoe UI Symbol", 110};

enum class DrawOpKind : uint8_t {
  FillRect,    // opaque rectangle: rect, colour
  Text,        // text with its top-left at (rect.x, rect.y): colour, text
  TextInRect,  // one line of text in rect (already fitted to the text): colour, text
  Curve,       // cardinal spline through points, filled to a closed figure: colour, alpha, outline
  SelectFont,  // font for the texts that follow
};

struct DrawOp {
  DrawOpKind kind = DrawOpKind::FillRect;
  PixelRect rect;
  Rgb colour;
  uint8_t fillAlpha = 255;
  bool outlined = false;
  std::span<const PointF> points;
  FontSpec font;
  std::wstring text;
};

class DrawList {
 public:
  DrawList() { m_ops.reserve(96); }

  void Clear() { m_count = 0; }

  void FillRect(PixelRect rect, Rgb colour);
  void Text(int32_t x, int32_t y, Rgb colour, std::wstring_view text);
  // A text made of two parts, joined without a copy of its own.
  void Text(int32_t x, int32_t y, Rgb colour, std::wstring_view first, std::wstring_view second);
  void TextInRect(PixelRect rect, Rgb colour, std::wstring_view text);
  // The points must outlive the list's use; they belong to the frame.
  void Curve(std::span<const PointF> points, Rgb colour, uint8_t fillAlpha, bool outlined);
  void SelectFont(FontSpec font);

  std::span<const DrawOp> Ops() const { return {m_ops.data(), m_count}; }
  size_t size() const { return m_count; }
  const DrawOp& operator[](size_t i) const { return m_ops[i]; }

 private:
  DrawOp& Next(DrawOpKind kind);

  std::vector<DrawOp> m_ops;
  size_t m_count = 0;
};
