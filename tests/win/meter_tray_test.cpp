// The meter window with its icon and settings menu on the real OS: the icon it adds, the shell
// restarts it survives, the menu a right click opens, and what opening that menu costs in GDI
// objects. The menu is closed from the meter window's own idle message, once it is up and drawn.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/meter_dlg_win.h"
#include "framework/app.h"
#include "menu/owner_draw_menu_win.h"
#include "res/resource.h"
#include "tests/support/gdi_budget_win.h"
#include "tests/support/tray_icon_probe_win.h"
#include "tests/support/tray_meter_win.h"

namespace {

using namespace tray_meter;

// The width of an icon's image; 0 for no icon.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!icon || !::GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  ::GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

TEST(MeterTray, IconComesWithTheWindowAndGoesWithIt) {
  HWND strip = nullptr;
  {
    TrayMeter meter;
    meter.script = [&](TrayMeter& m) {
      strip = m.m_hWnd;
      EXPECT_TRUE(TrayIconPresent(m.m_hWnd));
      EXPECT_TRUE(m.m_tray.IsTrayAvailable());
      EXPECT_EQ(m.m_tray.m_iconData.hWnd, m.m_hWnd);
      EXPECT_EQ(m.m_tray.m_iconData.uCallbackMessage, 0x800Au);
      EXPECT_STREQ(m.m_tray.m_iconData.szTip, L"Vantic");
      // Icon 128 at the small-icon size, set once the area is there, not shrunk by the shell.
      EXPECT_EQ(IconWidth(m.m_tray.m_iconData.hIcon), ::GetSystemMetrics(SM_CXSMICON));
      EXPECT_EQ(m.m_tray.m_defaultItem, static_cast<uint32_t>(ID_DEFAULT_ITEM));
      EXPECT_FALSE(m.m_tray.m_defaultByPosition);
      EXPECT_EQ(m.m_tray.m_settingFlags, &m.m_settings);
      ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
    // The window is gone, the object not yet: the icon stays until the object goes. Asked about
    // an icon whose window is gone, Wine's shell may drop it on its own, so the tray's own record
    // says whether it removed the icon.
    EXPECT_FALSE(meter.m_tray.m_iconAbsent);
  }
  EXPECT_FALSE(TrayIconPresent(strip));
}

// Counts the "TaskbarCreated" messages that reach a window, passing every message on.
struct TaskbarCreatedTap {
  static inline WNDPROC original = nullptr;
  static inline int seen = 0;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CSystemTray::s_taskbarCreated) ++seen;
    return ::CallWindowProcW(original, hwnd, message, wParam, lParam);
  }
  static void Attach(HWND hwnd) {
    seen = 0;
    original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  static void Detach(HWND hwnd) {
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
};

// Twenty real broadcasts after the shell has forgotten the icon reach both the meter window and
// the tray's hidden window, in whatever order the system delivers them, and leave the icon
// present once: one delete removes it.
TEST(MeterTray, TwentyTaskbarCreatedBroadcastsLeaveOneIcon) {
  TrayMeter meter;
  const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  meter.script = [&](TrayMeter& m) {
    ASSERT_TRUE(m.m_tray.m_hWnd);
    TaskbarCreatedTap::Attach(m.m_tray.m_hWnd);
    EXPECT_TRUE(ShellForgetsTrayIcon(m.m_hWnd));
    for (int i = 0; i < 20; ++i) ::PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    // Posted after the broadcasts to the same thread, so it runs once they have been handled.
    m.script = [](TrayMeter& after) {
      TaskbarCreatedTap::Detach(after.m_tray.m_hWnd);
      EXPECT_EQ(after.taskbarCreatedSeen, 20);
      EXPECT_EQ(TaskbarCreatedTap::seen, 20);
      EXPECT_TRUE(TrayIconPresent(after.m_hWnd));
      EXPECT_FALSE(after.m_tray.m_iconAbsent);
      EXPECT_TRUE(ShellForgetsTrayIcon(after.m_hWnd));
      EXPECT_FALSE(TrayIconPresent(after.m_hWnd));
      ::PostMessageW(after.m_hWnd, WM_CLOSE, 0, 0);
    };
    ::PostMessageW(m.m_hWnd, kScriptMessage, 0, 0);
  };
  meter.DoModal();
}

// A restarted shell has forgotten the icon; whichever window hears it first, the icon is back
// once, with the flags that order leaves.
TEST(MeterTray, ShellRestartInEitherOrder) {
  for (const bool hiddenFirst : {true, false}) {
    SCOPED_TRACE(hiddenFirst ? "hidden window first" : "meter window first");
    TrayMeter meter;
    meter.script = [&](TrayMeter& m) {
      const HWND hidden = m.m_tray.m_hWnd;
      ASSERT_TRUE(hidden);
      for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(ShellForgetsTrayIcon(m.m_hWnd));
        const UINT msg = CMeterDlg::s_taskbarCreated;
        ::SendMessageW(hiddenFirst ? hidden : m.m_hWnd, msg, 0, 0);
        ::SendMessageW(hiddenFirst ? m.m_hWnd : hidden, msg, 0, 0);
        EXPECT_TRUE(TrayIconPresent(m.m_hWnd));
        EXPECT_EQ(m.m_tray.m_iconHidden, !hiddenFirst);
        EXPECT_FALSE(m.m_tray.m_iconAbsent);
        EXPECT_EQ(m.m_tray.m_addPending, !hiddenFirst);
      }
      ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
  }
}

TEST(MeterTray, RightClickOpensTheMenuWithTheFourCheckMarks) {
  TrayMeter meter;
  LRESULT result = -1;
  meter.script = [&](TrayMeter& m) {
    m.m_settings = {.m_onTop = true, .m_light = false, .m_renames = true, .m_clickThrough = true};
    m.m_transparency = 50;
    result = m.RightClickIcon();
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(meter.guardFired);
  ASSERT_EQ(meter.popups.size(), 1u);
  const std::vector<ItemSeen>& items = meter.popups[0];
  ASSERT_EQ(items.size(), 9u);
  const std::map<UINT, bool> checked = {
      {ID_PRODUCT, false},    {ID_CLICK_THROUGH, true},   {ID_ON_TOP, true},
      {ID_LIGHT_MODE, false}, {ID_PENDING_RENAMES, true}, {ID_EXIT, false},
  };
  for (const ItemSeen& item : items) {
    SCOPED_TRACE(item.id);
    EXPECT_TRUE(item.type & MFT_OWNERDRAW);
    EXPECT_EQ(item.data, reinterpret_cast<ULONG_PTR>(meter.popupHandles[0]));
    const auto it = checked.find(item.id);
    if (it != checked.end()) {
      EXPECT_EQ((item.state & MFS_CHECKED) != 0, it->second);
    }
    EXPECT_FALSE(item.state & MFS_DEFAULT);  // 32773 names no item
  }
  // Two separators, one submenu, kept in their place.
  EXPECT_TRUE(items[1].type & MFT_SEPARATOR);
  EXPECT_TRUE(items[7].type & MFT_SEPARATOR);
  // No transparency item carries a check mark, whatever the transparency.
  ASSERT_EQ(meter.transparencyItems.size(), 4u);
  for (const ItemSeen& item : meter.transparencyItems) {
    SCOPED_TRACE(item.id);
    EXPECT_FALSE(item.state & MFS_CHECKED);
  }
  // Every item was measured and drawn.
  EXPECT_EQ(meter.measured.size(), 9u);
  EXPECT_GE(meter.draws, 9);
}

// A window menu keeps the system's look.
TEST(MeterTray, SystemMenuIsNotConverted) {
  TrayMeter meter;
  UINT type = 0;
  meter.script = [&](TrayMeter& m) {
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, 1, L"Close");
    ::SendMessageW(m.m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoW(menu, 0, TRUE, &info);
    type = info.fType;
    ::DestroyMenu(menu);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  EXPECT_FALSE(type & MFT_OWNERDRAW);
  EXPECT_EQ(meter.popups.size(), 1u);
}

// At 96 DPI: separators 12 x 12, text items 30 high and 88 wider than their text in the item font.
// The menu takes the DPI of the monitor where it opens (the test prefix's one, at 96), whatever
// the DPI of the last opening was.
TEST(MeterTray, MenuItemsMeasureAt96Dpi) {
  TrayMeter meter;
  POINT cursor{};
  POINT menuPoint{-1, -1};
  meter.script = [&](TrayMeter& m) {
    g_ownerDrawMenu.UseDpi(144);  // as if the last menu had opened on a monitor at 144 DPI
    ::GetCursorPos(&cursor);
    m.RightClickIcon();
    menuPoint = m.m_tray.MenuPoint();
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  EXPECT_EQ(menuPoint.x, cursor.x);
  EXPECT_EQ(menuPoint.y, cursor.y);
  EXPECT_DOUBLE_EQ(g_ownerDrawMenu.m_scale, 1.0);
  ASSERT_EQ(meter.measured.size(), 9u);
  const FontHandle font = g_ownerDrawMenu.CreateItemFont();
  const WindowDc screen(nullptr);
  const SelectGuard select(screen.get(), font.get());
  const wchar_t* texts[] = {L"Vantic 1.2.2",    nullptr,   L"Click through",
                            L"Transparency",    L"On Top", L"Light Mode",
                            L"Pending Renames", nullptr,   L"Exit"};
  for (size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const MEASUREITEMSTRUCT& mis = meter.measured[i];
    EXPECT_EQ(mis.CtlType, static_cast<UINT>(ODT_MENU));
    if (!texts[i]) {
      EXPECT_EQ(mis.itemWidth, 12u);
      EXPECT_EQ(mis.itemHeight, 12u);
      continue;
    }
    RECT rc{};
    ::DrawTextW(screen.get(), texts[i], -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ASSERT_LE(rc.bottom, 28);
    EXPECT_EQ(mis.itemHeight, 30u);
    EXPECT_EQ(static_cast<LONG>(mis.itemWidth), rc.right + 88);
  }
}

// Opening and closing the menu makes and frees its fonts, bitmaps and contexts item by item.
TEST(MeterTray, HundredMenuOpeningsLeakNoGdiObject) {
  TrayMeter meter;
  int before = 0, after = 0, drawsPerOpening = 0;
  meter.script = [&](TrayMeter& m) {
    m.RightClickIcon();  // the system's first-use allocations happen here
    // A frame makes the strip's surface that its frames keep; frame ticks come during the menus.
    m.OnTimer(m.m_frameTimer);
    before = CreatableGdiObjects();
    const int drawsBefore = m.draws;
    for (int i = 0; i < 100; ++i) m.RightClickIcon();
    drawsPerOpening = (m.draws - drawsBefore) / 100;
    after = CreatableGdiObjects();
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  EXPECT_FALSE(meter.guardFired);
  EXPECT_GE(drawsPerOpening, 9);
  EXPECT_GT(before, 1000);
  EXPECT_EQ(after, before);
}

}  // namespace
