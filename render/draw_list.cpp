#include "render/draw_list.h"

namespace {
constexpr size_t kTextReserve = 128;
}  // namespace

DrawOp& DrawList::Next(DrawOpKind kind) {
  if (m_count == m_ops.size()) {
    // Room for a formatted line from the start: slots change roles as the number of grid labels
    // varies, and a longer text landing in a short slot would allocate mid-run.
    m_ops.emplace_back().text.reserve(kTextReserve);
  }
  DrawOp& op = m_ops[m_count++];
  // Reset every field but the text's storage, which the slot keeps for later frames.
  op.kind = kind;
  op.rect = {};
  op.colour = {};
  op.fillAlpha = 255;
  op.outlined = false;
  op.points = {};
  op.font = {};
  op.text.clear();
  return op;
}

void DrawList::FillRect(PixelRect rect, Rgb colour) {
  DrawOp& op = Next(DrawOpKind::FillRect);
  op.rect = rect;
  op.colour = colour;
}

void DrawList::Text(int32_t x, int32_t y, Rgb colour, std::wstring_view text) {
  DrawOp& op = Next(DrawOpKind::Text);
  op.rect = {x, y, 0, 0};
  op.colour = colour;
  op.text.assign(text);
}

void DrawList::Text(int32_t x, int32_t y, Rgb colour, std::wstring_view first,
                    std::wstring_view second) {
  Text(x, y, colour, first);
  m_ops[m_count - 1].text.append(second);
}

void DrawList::TextInRect(PixelRect rect, Rgb colour, std::wstring_view text) {
  DrawOp& op = Next(DrawOpKind::TextInRect);
  op.rect = rect;
  op.colour = colour;
  op.text.assign(text);
}

void DrawList::Curve(std::span<const PointF> points, Rgb colour, uint8_t fillAlpha, bool outlined) {
  DrawOp& op = Next(DrawOpKind::Curve);
  op.points = points;
  op.colour = colour;
  op.fillAlpha = fillAlpha;
  op.outlined = outlined;
}

void DrawList::SelectFont(FontSpec font) {
  Next(DrawOpKind::SelectFont).font = font;
}
