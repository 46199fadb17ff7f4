#pragma once
// One owner-drawn menu item as a short list of drawing operations in item coordinates (0, 0 at
// the item's top-left): the background, the selection, the glyphs and the texts, or the etched
// line of a separator. The colours are the menu's own and do not follow the strip's colour set.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "menu/menu_measures.h"
#include "model/pixel_types.h"

constexpr Rgb kMenuBackground{255, 255, 255};
constexpr Rgb kMenuSelected{230, 230, 230};
constexpr Rgb kMenuText{0, 0, 0};
constexpr Rgb kMenuGrayedText{200, 200, 200};

// U+2714, the check mark, in the item font; U+E0E3, the submenu arrow, in the symbol face.
constexpr std::wstring_view kCheckGlyph = L"\u2714";
constexpr std::wstring_view kSubmenuGlyph = L"\uE0E3";
constexpr const wchar_t* kSubmenuGlyphFace = L"Segoe UI Symbol";

// The fonts of an item, all made from the item font.
enum class MenuFont : uint8_t {
  Item,
  Bold,     // the default item's text
  Check,    // the item font at the glyph height
  Submenu,  // the symbol face at the glyph height
};

enum class MenuOpKind : uint8_t {
  Fill,        // rect in colour
  EtchedLine,  // an etched line along the top of rect
  Text,        // one line of text, vertically centred in rect
};

enum class MenuTextAlign : uint8_t { Left, Centre, Right };

struct MenuOp {
  MenuOpKind kind = MenuOpKind::Fill;
  PixelRect rect;
  Rgb colour;
  MenuFont font = MenuFont::Item;
  MenuTextAlign align = MenuTextAlign::Left;
  std::wstring_view text;  // the item's own text or a glyph; lives as long as the item's drawing
};

// What the system says of an item when it asks for it to be drawn.
struct MenuItemLook {
  bool separator = false;
  bool grayed = false;
  bool selected = false;
  bool checked = false;
  bool isDefault = false;
  bool opensSubmenu = false;
  // The whole item is drawn, or its selection changed: only then is the selection filled.
  bool drawSelection = false;
};

class MenuItemOps {
 public:
  void Clear() { m_count = 0; }
  void Fill(PixelRect rect, Rgb colour);
  void EtchedLine(PixelRect rect);
  void Text(PixelRect rect, Rgb colour, MenuFont font, MenuTextAlign align, std::wstring_view text);
  std::span<const MenuOp> Ops() const { return {m_ops.data(), m_count}; }

 private:
  MenuOp& Next(MenuOpKind kind);

  std::array<MenuOp, 6> m_ops{};  // background, selection, two glyphs, label, accelerator
  size_t m_count = 0;
};

// Composes an item of `size` with its text (label, TAB, accelerator) into `ops`.
void ComposeMenuItem(const MenuMeasures& m, PixelSize size, const MenuItemLook& look,
                     std::wstring_view text, MenuItemOps& ops);
