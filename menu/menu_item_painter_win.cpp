#include "menu/menu_item_painter_win.h"

#include <cwchar>

#include "framework/handle.h"

namespace {

COLORREF ToColorRef(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

RECT ToRect(const PixelRect& r) {
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// A font like the item font, changed as the operation's font asks; null for the item font.
FontHandle DerivedFont(HFONT itemFont, MenuFont kind) {
  if (kind == MenuFont::Item) return FontHandle();
  LOGFONTW lf{};
  if (!::GetObjectW(itemFont, sizeof(lf), &lf)) return FontHandle();
  switch (kind) {
    case MenuFont::Bold:
      lf.lfWeight = FW_BOLD;
      break;
    case MenuFont::Submenu:
      std::wcsncpy(lf.lfFaceName, kSubmenuGlyphFace, LF_FACESIZE - 1);
      lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
      [[fallthrough]];
    case MenuFont::Check:
      lf.lfHeight = GlyphFontHeight(lf.lfHeight);
      break;
    case MenuFont::Item:
      break;
  }
  return FontHandle(::CreateFontIndirectW(&lf));
}

UINT TextFormat(MenuTextAlign align) {
  // No DT_NOPREFIX: an ampersand marks the mnemonic.
  const UINT base = DT_SINGLELINE | DT_VCENTER;
  switch (align) {
    case MenuTextAlign::Centre:
      return base | DT_CENTER;
    case MenuTextAlign::Right:
      return base | DT_RIGHT;
    case MenuTextAlign::Left:
      break;
  }
  return base;
}

void PaintOp(HDC dc, const MenuOp& op, HFONT itemFont) {
  RECT rc = ToRect(op.rect);
  switch (op.kind) {
    case MenuOpKind::Fill: {
      const BrushHandle brush(::CreateSolidBrush(ToColorRef(op.colour)));
      ::FillRect(dc, &rc, brush.get());
      break;
    }
    case MenuOpKind::EtchedLine:
      ::DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP);
      break;
    case MenuOpKind::Text: {
      const FontHandle own = DerivedFont(itemFont, op.font);
      const SelectGuard font(dc, own ? own.get() : itemFont);
      ::SetTextColor(dc, ToColorRef(op.colour));
      ::DrawTextW(dc, op.text.data(), static_cast<int>(op.text.size()), &rc, TextFormat(op.align));
      break;  // the guard puts the font back before `own` deletes it
    }
  }
}

}  // namespace

void PaintMenuItem(HDC target, const RECT& item, const MenuItemOps& ops, HFONT itemFont) {
  const int width = item.right - item.left;
  const int height = item.bottom - item.top;
  {
    const MemoryDcHandle memory(::CreateCompatibleDC(target));
    const BitmapHandle bitmap(::CreateCompatibleBitmap(target, width, height));
    if (memory && bitmap) {
      const SelectGuard selectBitmap(memory.get(), bitmap.get());
      ::SetBkMode(memory.get(), TRANSPARENT);
      for (const MenuOp& op : ops.Ops()) PaintOp(memory.get(), op, itemFont);
      ::BitBlt(target, item.left, item.top, width, height, memory.get(), 0, 0, SRCCOPY);
    }
  }
  // Nothing drawn later for this menu covers the item.
  ::ExcludeClipRect(target, item.left, item.top, item.right, item.bottom);
}
