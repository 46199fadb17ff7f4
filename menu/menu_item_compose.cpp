#include "menu/menu_item_compose.h"

MenuOp& MenuItemOps::Next(MenuOpKind kind) {
  MenuOp& op = m_ops[m_count++];
  op = MenuOp{};
  op.kind = kind;
  return op;
}

void MenuItemOps::Fill(PixelRect rect, Rgb colour) {
  MenuOp& op = Next(MenuOpKind::Fill);
  op.rect = rect;
  op.colour = colour;
}

void MenuItemOps::EtchedLine(PixelRect rect) {
  Next(MenuOpKind::EtchedLine).rect = rect;
}

void MenuItemOps::Text(PixelRect rect, Rgb colour, MenuFont font, MenuTextAlign align,
                       std::wstring_view text) {
  MenuOp& op = Next(MenuOpKind::Text);
  op.rect = rect;
  op.colour = colour;
  op.font = font;
  op.align = align;
  op.text = text;
}

void ComposeMenuItem(const MenuMeasures& m, PixelSize size, const MenuItemLook& look,
                     std::wstring_view text, MenuItemOps& ops) {
  ops.Clear();
  const int32_t w = size.cx;
  const int32_t h = size.cy;
  ops.Fill({0, 0, w, h}, kMenuBackground);
  if (look.separator) {
    // A zero-height rectangle across the middle, inset on both sides.
    ops.EtchedLine({m.separatorInset, h / 2, w - 2 * m.separatorInset, 0});
    return;
  }
  if (look.selected && look.drawSelection) ops.Fill({0, 0, w, h}, kMenuSelected);
  const Rgb colour = look.grayed ? kMenuGrayedText : kMenuText;
  if (look.checked) {
    ops.Text({0, 0, m.leftColumn, h}, colour, MenuFont::Check, MenuTextAlign::Centre, kCheckGlyph);
  }
  if (look.opensSubmenu) {
    ops.Text({w - m.rightColumn, 0, m.rightColumn, h}, colour, MenuFont::Submenu,
             MenuTextAlign::Centre, kSubmenuGlyph);
  }
  const PixelRect textRect{m.TextLeft(), 0, w - m.rightColumn - m.TextLeft(), h};
  const MenuFont font = look.isDefault ? MenuFont::Bold : MenuFont::Item;
  const MenuItemText parts = SplitItemText(text);
  ops.Text(textRect, colour, font, MenuTextAlign::Left, parts.label);
  if (!parts.accelerator.empty()) {
    ops.Text(textRect, colour, font, MenuTextAlign::Right, parts.accelerator);
  }
}
