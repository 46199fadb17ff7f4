// The owner-drawn menu on the real OS: its fonts, its measures at 96 and 144 DPI, and the pixels
// it draws for an item into a 32-bit DIB.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/handle.h"
#include "menu/owner_draw_menu_win.h"
#include "res/resource.h"

namespace {

// Menu 130's popup, loaded afresh.
class SettingsMenu {
 public:
  SettingsMenu()
      : m_menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU))) {}
  HMENU popup() const { return ::GetSubMenu(m_menu.get(), 0); }

 private:
  MenuHandle m_menu;
};

MEASUREITEMSTRUCT Measure(BriselMenu& menu, HMENU popup, int position) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  const HMENU sub = ::GetSubMenu(popup, position);
  mis.itemID =
      sub ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub)) : ::GetMenuItemID(popup, position);
  if (::GetMenuState(popup, position, MF_BYPOSITION) & MF_SEPARATOR) mis.itemID = 0;
  mis.itemData = reinterpret_cast<ULONG_PTR>(popup);
  menu.MeasureItem(&mis);
  return mis;
}

TEST(OwnerDrawMenu, ScaleAndFontFromTheDpi) {
  struct Row {
    int32_t dpi;
    double scale;
    LONG height;
  };
  for (const Row row : {Row{96, 1.0, -14}, Row{144, 1.5, -21}}) {
    SCOPED_TRACE(row.dpi);
    const BriselMenu menu(row.dpi);
    EXPECT_DOUBLE_EQ(menu.m_scale, row.scale);
    EXPECT_EQ(menu.m_faceName, L"Calibri");
    EXPECT_EQ(menu.m_fontHeight, row.height);
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    const FontHandle font = menu.CreateItemFont();
    LOGFONTW lf{};
    ASSERT_TRUE(::GetObjectW(font.get(), sizeof(lf), &lf));
    EXPECT_EQ(lf.lfHeight, row.height);
    EXPECT_STREQ(lf.lfFaceName, L"Calibri");
    // Everything else is the system menu font's.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_EQ(metrics.cbSize, 504u);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    EXPECT_EQ(lf.lfWeight, metrics.lfMenuFont.lfWeight);
    EXPECT_EQ(lf.lfCharSet, metrics.lfMenuFont.lfCharSet);
    // A face given by the caller wins.
    const FontHandle other = menu.CreateItemFont(L"Tahoma");
    ASSERT_TRUE(::GetObjectW(other.get(), sizeof(lf), &lf));
    EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
  }
  // The program's instance reads the screen, 96 DPI in the test prefix.
  EXPECT_DOUBLE_EQ(g_ownerDrawMenu.m_scale, 1.0);
}

// Each menu opens at the DPI of its monitor: the measures and the font follow the DPI given, and
// a DPI that could not be read leaves them as they were.
TEST(OwnerDrawMenu, TakesTheDpiOfEachOpening) {
  BriselMenu menu(96);
  for (const int32_t dpi : {144, 120, 192, 96}) {
    SCOPED_TRACE(dpi);
    menu.UseDpi(dpi);
    const BriselMenu madeThere(dpi);
    EXPECT_DOUBLE_EQ(menu.m_scale, madeThere.m_scale);
    EXPECT_EQ(menu.m_fontHeight, madeThere.m_fontHeight);
    EXPECT_EQ(menu.Measures().leftColumn, madeThere.Measures().leftColumn);
    EXPECT_EQ(menu.Measures().minItemHeight, madeThere.Measures().minItemHeight);
    menu.UseDpi(0);
    EXPECT_EQ(menu.m_fontHeight, madeThere.m_fontHeight);
  }
}

// Every item, separators and the submenu included, measured as the system asks for it.
TEST(OwnerDrawMenu, MeasuresAt96And144Dpi) {
  struct Row {
    int32_t dpi;
    UINT separator;
    UINT minHeight;  // also the height of every item of the menu's short texts
    LONG extra;
  };
  for (const Row row : {Row{96, 12, 30, 88}, Row{144, 18, 46, 132}}) {
    SCOPED_TRACE(row.dpi);
    BriselMenu menu(row.dpi);
    SettingsMenu settings;
    menu.MakeItemsOwnerDrawn(settings.popup());
    const FontHandle font = menu.CreateItemFont();
    const WindowDc screen(nullptr);
    const SelectGuard select(screen.get(), font.get());
    for (int p = 0; p < 9; ++p) {
      SCOPED_TRACE(p);
      const MEASUREITEMSTRUCT mis = Measure(menu, settings.popup(), p);
      if (p == 1 || p == 7) {
        EXPECT_EQ(mis.itemWidth, row.separator);
        EXPECT_EQ(mis.itemHeight, row.separator);
        continue;
      }
      wchar_t text[64] = {};
      ::GetMenuStringW(settings.popup(), p, text, 64, MF_BYPOSITION);
      RECT rc{};
      ::DrawTextW(screen.get(), text, -1, &rc, DT_CALCRECT | DT_SINGLELINE);
      ASSERT_GT(rc.right, 0);
      ASSERT_LE(rc.bottom + 2, static_cast<LONG>(row.minHeight));
      EXPECT_EQ(mis.itemHeight, row.minHeight);
      EXPECT_EQ(static_cast<LONG>(mis.itemWidth), rc.right + row.extra);
    }
  }
}

// A 32-bit top-down DIB filled with a marker colour, and a DC over it.
class ItemCanvas {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 60;
  static constexpr COLORREF kMarker = RGB(1, 2, 3);

  ItemCanvas() : m_dc(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_bitmap.reset(::CreateDIBSection(m_dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    m_bits = static_cast<uint32_t*>(bits);
    m_old = ::SelectObject(m_dc.get(), m_bitmap.get());
    const RECT all{0, 0, kWidth, kHeight};
    const BrushHandle marker(::CreateSolidBrush(kMarker));
    ::FillRect(m_dc.get(), &all, marker.get());
  }
  ~ItemCanvas() { ::SelectObject(m_dc.get(), m_old); }

  HDC dc() const { return m_dc.get(); }
  COLORREF At(int x, int y) const {
    ::GdiFlush();
    const uint32_t p = m_bits[y * kWidth + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  MemoryDcHandle m_dc;
  BitmapHandle m_bitmap;
  uint32_t* m_bits = nullptr;
  HGDIOBJ m_old = nullptr;
};

std::string Name(COLORREF c) {
  return std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
         std::to_string(GetBValue(c));
}

class OwnerDrawItemTest : public testing::Test {
 protected:
  // Draws item `id` (0: the first separator) of the settings menu at (10, 5), W x H.
  void Draw(UINT id, UINT itemState, UINT itemAction = ODA_DRAWENTIRE) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = id;
    dis.itemAction = itemAction;
    dis.itemState = itemState;
    dis.hwndItem = reinterpret_cast<HWND>(m_settings.popup());
    dis.hDC = m_canvas.dc();
    dis.rcItem = {kLeft, kTop, kLeft + kW, kTop + kH};
    m_menu.DrawItem(&dis);
  }
  // Pixels of the item's rectangle that are not `colour`.
  int CountOther(COLORREF colour, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += m_canvas.At(x, y) != colour;
    }
    return n;
  }
  void ExpectMarkerAround() const {
    for (int x = 0; x < ItemCanvas::kWidth; ++x) {
      EXPECT_EQ(m_canvas.At(x, kTop - 1), ItemCanvas::kMarker);
      EXPECT_EQ(m_canvas.At(x, kTop + kH), ItemCanvas::kMarker);
    }
    for (int y = kTop; y < kTop + kH; ++y) {
      EXPECT_EQ(m_canvas.At(kLeft - 1, y), ItemCanvas::kMarker);
      EXPECT_EQ(m_canvas.At(kLeft + kW, y), ItemCanvas::kMarker);
    }
  }

  static constexpr int kLeft = 10;
  static constexpr int kTop = 5;
  static constexpr int kW = 200;
  static constexpr int kH = 30;
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  static constexpr COLORREF kSelected = RGB(230, 230, 230);

  BriselMenu m_menu{96};
  SettingsMenu m_settings;
  ItemCanvas m_canvas;
};

// The selected item's background covers the whole item, both columns included; the text is black.
TEST_F(OwnerDrawItemTest, SelectedItemIsLightGreyAcrossItsWholeWidth) {
  Draw(ID_ON_TOP, ODS_SELECTED | ODS_CHECKED, ODA_SELECT);
  ExpectMarkerAround();
  for (int x = kLeft; x < kLeft + kW; ++x) {
    ASSERT_EQ(m_canvas.At(x, kTop), kSelected) << x;
    ASSERT_EQ(m_canvas.At(x, kTop + kH - 1), kSelected) << x;
  }
  for (int y = kTop; y < kTop + kH; ++y) {
    EXPECT_EQ(m_canvas.At(kLeft, y), kSelected);
    EXPECT_EQ(m_canvas.At(kLeft + kW - 1, y), kSelected);
  }
  // Text and check mark: dark pixels in the text column and in the left column.
  EXPECT_GT(CountOther(kSelected, kLeft + 40, kTop, kLeft + kW - 24, kTop + kH), 20);
  EXPECT_GT(CountOther(kSelected, kLeft, kTop, kLeft + 32, kTop + kH), 5);
  // A focus change alone leaves the item white. (The drawn item left the clip.)
  ::SelectClipRgn(m_canvas.dc(), nullptr);
  Draw(ID_ON_TOP, ODS_SELECTED, ODA_FOCUS);
  EXPECT_EQ(m_canvas.At(kLeft, kTop), kWhite);
}

TEST_F(OwnerDrawItemTest, GrayedTextIs200Grey) {
  Draw(ID_LIGHT_MODE, ODS_GRAYED);
  ExpectMarkerAround();
  int grey = 0, darker = 0;
  for (int y = kTop; y < kTop + kH; ++y) {
    for (int x = kLeft; x < kLeft + kW; ++x) {
      const COLORREF c = m_canvas.At(x, y);
      grey += c == RGB(200, 200, 200);
      darker += GetRValue(c) < 200 || GetGValue(c) < 200 || GetBValue(c) < 200;
    }
  }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(darker, 0);
  // Unchecked: the left column stays white.
  EXPECT_EQ(CountOther(kWhite, kLeft, kTop, kLeft + 32, kTop + kH), 0);
}

// A separator is white with an etched line across the middle, 8 pixels in from each side.
TEST_F(OwnerDrawItemTest, SeparatorIsWhiteWithAnEtchedLine) {
  Draw(0, 0);
  ExpectMarkerAround();
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const int line = kTop + kH / 2;
  for (int y = kTop; y < kTop + kH; ++y) {
    for (int x = kLeft; x < kLeft + kW; ++x) {
      const bool across = x >= kLeft + 8 && x < kLeft + kW - 8;
      COLORREF expected = kWhite;
      if (across && y == line) expected = shadow;
      if (across && y == line + 1) expected = light;
      ASSERT_EQ(Name(m_canvas.At(x, y)), Name(expected)) << "(" << x << ", " << y << ")";
    }
  }
  EXPECT_NE(shadow, kWhite);
}

// What is drawn later into the menu's context does not cover a drawn item.
TEST_F(OwnerDrawItemTest, DrawnItemIsExcludedFromTheClip) {
  Draw(ID_EXIT, 0);
  const RECT all{0, 0, ItemCanvas::kWidth, ItemCanvas::kHeight};
  const BrushHandle black(::CreateSolidBrush(RGB(0, 0, 0)));
  ::FillRect(m_canvas.dc(), &all, black.get());
  EXPECT_EQ(m_canvas.At(kLeft, kTop), kWhite);
  EXPECT_EQ(m_canvas.At(kLeft + kW - 1, kTop + kH - 1), kWhite);
  EXPECT_EQ(m_canvas.At(kLeft - 1, kTop), RGB(0, 0, 0));
}

}  // namespace
