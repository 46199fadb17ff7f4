#pragma once
// The owner-drawn menu: measures and draws every item of the popups that the meter window owns,
// in fixed colours and a font of its own, scaled by the DPI of the monitor that the menu opens on
// (the screen's until one is given). It holds no menu of its own; one static instance serves every
// request.

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/handle.h"
#include "framework/menu.h"
#include "menu/menu_item_compose.h"
#include "menu/menu_measures.h"

class BriselMenu : public CMenu {
 public:
  // With the horizontal DPI of the screen.
  BriselMenu();
  // With a given DPI instead of the screen's (0: not known yet, read as the menu opens).
  explicit BriselMenu(int32_t dpi);
  ~BriselMenu() override;

  // Measures and draws at `dpi` from now on; a DPI of 0 or less changes nothing.
  void UseDpi(int32_t dpi);

  void DrawItem(DRAWITEMSTRUCT* dis) override;
  void MeasureItem(MEASUREITEMSTRUCT* mis) override;

  // Marks every item of `popup` owner-drawn and stores the popup's handle as the item's data.
  void MakeItemsOwnerDrawn(HMENU popup);
  // The menu text font: the system's menu font with the menu's face (or `face`) and height.
  FontHandle CreateItemFont(const wchar_t* face = nullptr) const;

  const MenuMeasures& Measures() const { return m_measures; }

  double m_scale;
  std::wstring m_faceName;
  int32_t m_fontHeight;

 private:
  // The measures stand at 96 DPI while the screen's cannot be read.
  static constexpr int32_t kUnknownDpi = 96;

  MenuMeasures m_measures;
  MenuItemOps m_ops;  // reused for every item
  bool m_dpiUnknown;
};

extern BriselMenu g_ownerDrawMenu;
