#pragma once
// Paints a composed menu item: into a memory bitmap of the item's size, copied to the menu's
// device context in one block. Every GDI object it makes lives only while the item is drawn.

#include <windows.h>

#include "menu/menu_item_compose.h"

// Draws `ops` for the item at `item` of `target`; `itemFont` is the item's text font, from which
// the bold and glyph fonts are made (and deleted as soon as their text is drawn).
void PaintMenuItem(HDC target, const RECT& item, const MenuItemOps& ops, HFONT itemFont);
