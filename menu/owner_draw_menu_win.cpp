#include "menu/owner_draw_menu_win.h"

#include <cwchar>

#include "framework/app.h"
#include "framework/dpi.h"
#include "framework/wnd.h"
#include "menu/menu_item_painter_win.h"

BriselMenu g_ownerDrawMenu;

namespace {

constexpr int kTextBuffer = 260;  // longer texts are cut to their first 259 characters

bool IsSeparator(HMENU menu, UINT itemId) {
  const UINT state = ::GetMenuState(menu, itemId, MF_BYCOMMAND);
  return (state & MF_SEPARATOR) && !(state & MF_POPUP);
}

// Measures single lines with DrawTextW in the font selected into `dc`.
class DcTextMeasurer : public MenuTextMeasurer {
 public:
  explicit DcTextMeasurer(HDC dc) : m_dc(dc) {}
  PixelSize Extent(std::wstring_view text) override {
    RECT rc{0, 0, 0, 0};
    ::DrawTextW(m_dc, text.data(), static_cast<int>(text.size()), &rc,
                DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    return {rc.right, rc.bottom};
  }

 private:
  HDC m_dc;
};

}  // namespace

BriselMenu::BriselMenu() : BriselMenu(ScreenDpi()) {}

BriselMenu::BriselMenu(int32_t dpi)
    : m_scale(MenuScaleForDpi(dpi > 0 ? dpi : kUnknownDpi)),
      m_faceName(L"Calibri"),
      m_fontHeight(MenuMeasuresFor(m_scale).fontHeight),
      m_measures(MenuMeasuresFor(m_scale)),
      m_dpiUnknown(dpi <= 0) {}

BriselMenu::~BriselMenu() = default;

void BriselMenu::UseDpi(int32_t dpi) {
  if (dpi <= 0) return;
  m_scale = MenuScaleForDpi(dpi);
  m_measures = MenuMeasuresFor(m_scale);
  m_fontHeight = m_measures.fontHeight;
  m_dpiUnknown = false;
}

void BriselMenu::MakeItemsOwnerDrawn(HMENU popup) {
  // The screen's DPI, read as the program started, could not be had then, nor a monitor's since:
  // it is read as the menu opens, until it can be.
  if (m_dpiUnknown) UseDpi(ScreenDpi());
  const int count = ::GetMenuItemCount(popup);
  for (int p = 0; p < count; ++p) {
    const UINT state = ::GetMenuState(popup, p, MF_BYPOSITION);
    // Separators and submenus have no command of their own.
    const bool byPosition = (state & (MF_SEPARATOR | MF_POPUP)) != 0;
    const UINT item = byPosition ? static_cast<UINT>(p) : ::GetMenuItemID(popup, p);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
    if (!::GetMenuItemInfoW(popup, item, byPosition, &info)) continue;
    info.fType |= MFT_OWNERDRAW;
    info.dwItemData = reinterpret_cast<ULONG_PTR>(popup);
    ::SetMenuItemInfoW(popup, item, byPosition, &info);
  }
}

FontHandle BriselMenu::CreateItemFont(const wchar_t* face) const {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW lf = metrics.lfMenuFont;
  const auto setFace = [&lf](const wchar_t* name) {
    std::wcsncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  };
  if (!m_faceName.empty()) setFace(m_faceName.c_str());
  if (face && *face) setFace(face);
  if (m_fontHeight != 0) lf.lfHeight = m_fontHeight;
  return FontHandle(::CreateFontIndirectW(&lf));
}

void BriselMenu::MeasureItem(MEASUREITEMSTRUCT* mis) {
  const HMENU menu = reinterpret_cast<HMENU>(mis->itemData);
  if (IsSeparator(menu, mis->itemID)) {
    const PixelSize size = SeparatorItemSize(m_measures);
    mis->itemWidth = static_cast<UINT>(size.cx);
    mis->itemHeight = static_cast<UINT>(size.cy);
    return;
  }
  const CWnd* main = GetMainWnd();
  const WindowDc dc(main ? main->m_hWnd : nullptr);
  wchar_t text[kTextBuffer] = {};
  const int length = ::GetMenuStringW(menu, mis->itemID, text, kTextBuffer, MF_BYCOMMAND);
  const FontHandle font = CreateItemFont();
  PixelSize size;
  {
    const SelectGuard select(dc.get(), font.get());
    DcTextMeasurer measurer(dc.get());
    size = TextItemSize(m_measures, std::wstring_view(text, length > 0 ? length : 0), measurer);
  }
  mis->itemWidth = static_cast<UINT>(size.cx);
  mis->itemHeight = static_cast<UINT>(size.cy);
}

void BriselMenu::DrawItem(DRAWITEMSTRUCT* dis) {
  const HMENU menu = reinterpret_cast<HMENU>(dis->hwndItem);
  wchar_t text[kTextBuffer] = {};
  const int length = ::GetMenuStringW(menu, dis->itemID, text, kTextBuffer, MF_BYCOMMAND);
  const UINT state = ::GetMenuState(menu, dis->itemID, MF_BYCOMMAND);

  MenuItemLook look;
  look.grayed = (dis->itemState & ODS_GRAYED) != 0;
  look.selected = (dis->itemState & ODS_SELECTED) != 0;
  look.checked = (dis->itemState & ODS_CHECKED) != 0;
  look.isDefault = (dis->itemState & ODS_DEFAULT) != 0;
  look.opensSubmenu = (state & MF_POPUP) != 0;
  look.separator = IsSeparator(menu, dis->itemID);
  look.drawSelection = (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;

  const RECT& rc = dis->rcItem;
  const PixelSize size{rc.right - rc.left, rc.bottom - rc.top};
  ComposeMenuItem(m_measures, size, look, std::wstring_view(text, length > 0 ? length : 0), m_ops);
  const FontHandle font = CreateItemFont();
  PaintMenuItem(dis->hDC, rc, m_ops, font.get());
}
