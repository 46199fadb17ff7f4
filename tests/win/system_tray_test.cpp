// The notification-area icon object against the real shell of the Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/handle.h"
#include "res/resource.h"
#include "tests/support/key_input_win.h"
#include "tests/support/tray_icon_probe_win.h"
#include "tray/system_tray_win.h"

namespace {

constexpr UINT kCallback = WM_APP + 10;

// A top-level window that owns the icon, as the meter window does.
WindowHandle OwnerWindow() {
  return WindowHandle(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        ::GetModuleHandleW(nullptr), nullptr));
}

HICON MeterIcon() {
  return ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_METER));
}

TEST(SystemTray, AddsTheIconAndRemovesItWhenDestroyed) {
  const WindowHandle owner = OwnerWindow();
  ASSERT_TRUE(owner);
  ASSERT_FALSE(TrayIconPresent(owner.get()));
  HWND hidden = nullptr;
  {
    CSystemTray tray;
    EXPECT_FALSE(tray.m_hWnd);
    tray.CreateTray(owner.get(), kCallback, L"Vantic", MeterIcon(), IDR_TRAY_MENU);
    EXPECT_TRUE(tray.m_trayAvailable);  // Wine reports major version 6
    EXPECT_FALSE(tray.m_iconHidden);
    EXPECT_FALSE(tray.m_iconAbsent);
    EXPECT_FALSE(tray.m_addPending);
    EXPECT_EQ(tray.m_addFlags,
              static_cast<uint32_t>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP));

    const NOTIFYICONDATAW& data = tray.m_iconData;
    EXPECT_EQ(data.cbSize, 976u);
    EXPECT_EQ(data.hWnd, owner.get());
    EXPECT_EQ(data.uID, 130u);
    EXPECT_EQ(data.uCallbackMessage, 0x800Au);
    EXPECT_STREQ(data.szTip, L"Vantic");
    EXPECT_EQ(data.hIcon, MeterIcon());
    EXPECT_EQ(data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION_4));
    EXPECT_TRUE(TrayIconPresent(owner.get()));

    // The hidden window: a top-level pop-up of an empty title and no size, never shown, of a
    // class with no style, cursor, brush or icon.
    hidden = tray.m_hWnd;
    ASSERT_TRUE(::IsWindow(hidden));
    EXPECT_EQ(::GetParent(hidden), nullptr);
    EXPECT_EQ(::GetWindowLongW(hidden, GWL_STYLE) & (WS_POPUP | WS_VISIBLE),
              static_cast<LONG>(WS_POPUP));
    EXPECT_EQ(::GetWindowLongW(hidden, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
    EXPECT_EQ(::GetWindowTextLengthW(hidden), 0);
    RECT r{};
    ::GetWindowRect(hidden, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);
    EXPECT_EQ(::GetClassLongPtrW(hidden, GCL_STYLE), 0u);
    EXPECT_EQ(::GetClassLongPtrW(hidden, GCLP_HCURSOR), 0u);
    EXPECT_EQ(::GetClassLongPtrW(hidden, GCLP_HBRBACKGROUND), 0u);
    EXPECT_EQ(::GetClassLongPtrW(hidden, GCLP_HICON), 0u);

    // A new image goes to the icon that is there.
    const HICON other = ::LoadIconW(nullptr, IDI_APPLICATION);
    tray.ChangeIcon(other);
    EXPECT_EQ(tray.m_iconData.hIcon, other);
    EXPECT_EQ(tray.m_iconData.uFlags, static_cast<UINT>(NIF_ICON));
  }
  EXPECT_FALSE(TrayIconPresent(owner.get()));
  EXPECT_FALSE(::IsWindow(hidden));
}

TEST(SystemTray, TooltipIsCutTo127Characters) {
  const WindowHandle owner = OwnerWindow();
  const std::wstring tip(200, L'x');
  CSystemTray tray;
  tray.CreateTray(owner.get(), kCallback, tip.c_str(), nullptr, IDR_TRAY_MENU);
  EXPECT_EQ(std::wstring(tray.m_iconData.szTip), tip.substr(0, 127));
}

// Without an owner the hidden window receives the icon's events.
TEST(SystemTray, WithoutAnOwnerTheHiddenWindowOwnsTheIcon) {
  CSystemTray tray;
  tray.CreateTray(nullptr, kCallback, L"Vantic", nullptr, IDR_TRAY_MENU);
  EXPECT_EQ(tray.m_iconData.hWnd, tray.m_hWnd);
  EXPECT_TRUE(TrayIconPresent(tray.m_hWnd));
  // A callback for another icon reaches the tray and is refused.
  EXPECT_EQ(::SendMessageW(tray.m_hWnd, kCallback, 0, MAKELPARAM(WM_RBUTTONUP, 131)), 0);
}

// The hidden window hears the shell's restart by itself, and a work-area change re-adds an icon
// that the shell may have lost.
TEST(SystemTray, HiddenWindowReAddsTheIcon) {
  const WindowHandle owner = OwnerWindow();
  CSystemTray tray;
  tray.CreateTray(owner.get(), kCallback, L"Vantic", nullptr, IDR_TRAY_MENU);
  ASSERT_TRUE(ShellForgetsTrayIcon(owner.get()));
  ::SendMessageW(tray.m_hWnd, CSystemTray::s_taskbarCreated, 0, 0);
  EXPECT_TRUE(TrayIconPresent(owner.get()));
  EXPECT_FALSE(tray.m_iconHidden);
  EXPECT_FALSE(tray.m_addPending);

  // The icon is there: the work area's add fails and holds the icon out until a restore.
  ::SendMessageW(tray.m_hWnd, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  EXPECT_TRUE(tray.m_iconHidden);
  EXPECT_TRUE(tray.m_addPending);
  EXPECT_TRUE(TrayIconPresent(owner.get()));
  // Other setting changes do nothing.
  ASSERT_TRUE(ShellForgetsTrayIcon(owner.get()));
  ::SendMessageW(tray.m_hWnd, WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0);
  EXPECT_FALSE(TrayIconPresent(owner.get()));
  EXPECT_TRUE(tray.RestoreIcon());
  EXPECT_TRUE(TrayIconPresent(owner.get()));
}

// A window that owns the menu and receives its commands; once a menu is up and drawn, it acts on
// it once.
struct MenuOwner : CWnd {
  MenuOwner() {
    BeginCreation(this);
    ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                      ::GetModuleHandleW(nullptr), nullptr);
    EndCreation();
  }
  std::function<void()> onMenuUp;
  bool acted = false;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERMENULOOP) acted = false;
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !acted && onMenuUp) {
      acted = true;
      onMenuUp();
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The command target replaces the main window: a left click brings it forward, a double click
// posts the default command to it.
TEST(SystemTray, DoubleClickPostsTheDefaultCommandToTheTarget) {
  MenuOwner target;
  ASSERT_TRUE(target.m_hWnd);
  CSystemTray tray;
  tray.CreateTray(target.m_hWnd, kCallback, L"Vantic", nullptr, IDR_TRAY_MENU);
  EXPECT_EQ(tray.HandleTrayMessage(0, MAKELPARAM(WM_LBUTTONDBLCLK, 130)), 0);  // no main window
  tray.SetTargetWnd(&target);
  EXPECT_TRUE(tray.SetDefaultMenuItem(ID_DEFAULT_ITEM, FALSE));
  EXPECT_EQ(tray.HandleTrayMessage(0, MAKELPARAM(WM_LBUTTONDBLCLK, 130)), 1);
  EXPECT_EQ(tray.HandleTrayMessage(0, MAKELPARAM(WM_MOUSEMOVE, 130)), 1);
  // By position: the first item of the menu, the product line.
  EXPECT_TRUE(tray.SetDefaultMenuItem(0, TRUE));
  EXPECT_EQ(tray.HandleTrayMessage(0, MAKELPARAM(WM_LBUTTONDBLCLK, 130)), 1);
  MSG msg;
  std::vector<WPARAM> commands;
  while (::PeekMessageW(&msg, target.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    commands.push_back(msg.wParam);
  }
  EXPECT_EQ(commands, (std::vector<WPARAM>{ID_DEFAULT_ITEM, ID_PRODUCT}));
}

// The icon as the shell sees it: each call the tray makes, with the icon record it sent and the
// shell's answer.
struct ShellCall {
  NotifyAction action;
  HWND hWnd;
  UINT id;
  DWORD size;
  bool ok;
  bool menuWasOpen;
};

class RecordingTray : public CSystemTray {
 public:
  std::vector<ShellCall> calls;

  std::vector<ShellCall> FocusCalls() const {
    std::vector<ShellCall> focus;
    for (const ShellCall& call : calls) {
      if (call.action == NotifyAction::SetFocus) focus.push_back(call);
    }
    return focus;
  }

 protected:
  bool ShellNotify(NotifyAction action, uint32_t flags) override {
    const bool ok = CSystemTray::ShellNotify(action, flags);
    calls.push_back({action, m_iconData.hWnd, m_iconData.uID, m_iconData.cbSize, ok, m_menuOpen});
    return ok;
  }
};

// Leaving a menu opened from the keyboard without a choice hands the keyboard focus back to the
// notification area, for our icon, once the menu has closed; a choice, or a menu opened by the
// mouse, does not. A second key while the menu is open changes nothing.
TEST(SystemTray, FocusGoesBackToTheIconsAfterAKeysMenuIsDismissed) {
  struct Row {
    const char* name;
    UINT event;
    std::vector<WORD> keys;
    bool secondKeyWhileOpen;
    size_t focusCalls;
    std::vector<WPARAM> commands;
  };
  const Row rows[] = {
      {"key select, Escape", NIN_KEYSELECT, {VK_ESCAPE}, false, 1, {}},
      {"context-menu key, Escape", WM_CONTEXTMENU, {VK_ESCAPE}, false, 1, {}},
      {"key select, a choice", NIN_KEYSELECT, {VK_DOWN, VK_RETURN}, false, 0, {ID_PRODUCT}},
      {"right click, Escape", WM_RBUTTONUP, {VK_ESCAPE}, false, 0, {}},
      {"a second key while the menu is open", NIN_KEYSELECT, {VK_ESCAPE}, true, 1, {}},
  };
  // One icon for all rows: each add costs the shell a couple of seconds under Wine.
  MenuOwner owner;
  ASSERT_TRUE(owner.m_hWnd);
  RecordingTray tray;
  tray.CreateTray(owner.m_hWnd, kCallback, L"Vantic", nullptr, IDR_TRAY_MENU);
  tray.SetTargetWnd(&owner);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    tray.calls.clear();
    owner.acted = false;
    const LPARAM event = MAKELPARAM(row.event, IDR_TRAY_MENU);
    owner.onMenuUp = [&] {
      if (row.secondKeyWhileOpen) {
        EXPECT_EQ(tray.HandleTrayMessage(MAKEWPARAM(20, 30), event), 1);
      }
      for (const WORD key : row.keys) PressKeys({key});
    };
    EXPECT_EQ(tray.HandleTrayMessage(MAKEWPARAM(20, 30), event), 1);
    EXPECT_TRUE(owner.acted);  // the menu came up
    const std::vector<ShellCall> focus = tray.FocusCalls();
    ASSERT_EQ(focus.size(), row.focusCalls);
    EXPECT_EQ(tray.calls.size(), focus.size());  // no other shell call
    for (const ShellCall& call : focus) {
      EXPECT_EQ(call.hWnd, owner.m_hWnd);
      EXPECT_EQ(call.id, 130u);
      EXPECT_EQ(call.size, 976u);
      EXPECT_FALSE(call.menuWasOpen);
      // Wine's shell has no keyboard focus to return: it refuses the call.
      RecordProperty("setFocusSucceeded", call.ok ? 1 : 0);
    }
    MSG msg;
    std::vector<WPARAM> commands;
    while (::PeekMessageW(&msg, owner.m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
      commands.push_back(msg.wParam);
    }
    EXPECT_EQ(commands, row.commands);
  }
}

}  // namespace
