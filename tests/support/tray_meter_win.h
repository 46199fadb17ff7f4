#pragma once
// The meter window as the application runs it, for tests of its icon and settings menu: a script
// runs once it has initialised, every popup, measure and draw of its menus is recorded, and each
// menu, once up and drawn, is closed (or driven with keys) from the window's own idle message.
// Events on the icon can come as a shell delivers them, from a thread of their own.

#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/meter_dlg_win.h"
#include "framework/app.h"
#include "res/resource.h"
#include "tests/support/key_input_win.h"

namespace tray_meter {

inline constexpr UINT kScriptMessage = WM_APP + 78;
// The shell thread has delivered its last event; a menu has left its loop.
inline constexpr UINT kShellDone = WM_APP + 79;
inline constexpr UINT kAfterMenu = WM_APP + 80;
inline constexpr UINT_PTR kMenuGuardTimer = 4711;
inline constexpr UINT kMenuGuardMs = 20000;

class QuietCounterHost : public CounterHost {
 public:
  uint32_t TickCount() override { return ::GetTickCount(); }
  void ShowMessage(const std::wstring&) override {}
};

inline QuietCounterHost& QuietHost() {
  static QuietCounterHost host;
  return host;
}

// One item of an open popup as the system holds it.
struct ItemSeen {
  UINT id;
  UINT state;
  UINT type;
  ULONG_PTR data;
};

inline std::vector<ItemSeen> ItemsOf(HMENU popup) {
  std::vector<ItemSeen> items;
  for (int p = 0; p < ::GetMenuItemCount(popup); ++p) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_FTYPE | MIIM_ID | MIIM_DATA;
    ::GetMenuItemInfoW(popup, p, TRUE, &info);
    items.push_back({info.wID, info.fState, info.fType, info.dwItemData});
  }
  return items;
}

// How a shell hands the icon's events to its window.
enum class Delivery { Posted, Notified, SentAndWaited };

// One event on the icon with the anchor point its wParam carries.
struct TrayEvent {
  UINT event;
  POINT anchor;
};

// The meter as the application runs it (its main window), with a test script run once it has
// initialised and every popup, measure and draw of its menus recorded. Settings are not stored.
class TrayMeter : public CMeterDlg {
 public:
  TrayMeter() : CMeterDlg(QuietHost(), nullptr) { m_app.m_pMainWnd = this; }
  ~TrayMeter() override {
    if (m_shell.joinable()) m_shell.join();
    m_app.m_pMainWnd = nullptr;
  }

  std::function<void(TrayMeter&)> script;
  std::vector<std::vector<ItemSeen>> popups;
  std::vector<HMENU> popupHandles;
  std::vector<ItemSeen> transparencyItems;
  std::vector<MEASUREITEMSTRUCT> measured;
  int draws = 0;
  int taskbarCreatedSeen = 0;
  bool guardFired = false;
  // The menu loops the window ran, and where each menu window stood once up and drawn.
  int menuLoops = 0;
  std::vector<POINT> menusAt;
  // What to do with each menu once it is up and drawn; unset: close it.
  std::function<void(TrayMeter&)> onMenuUp;

  // Hands `events` to the window's icon callback from a thread of its own, as a shell does, and
  // runs `then` on the window's thread once the window has handled them and no menu is open.
  void FromShell(Delivery delivery, std::vector<TrayEvent> events,
                 std::function<void(TrayMeter&)> then) {
    m_shellDone = false;
    m_afterShell = std::move(then);
    ::SetTimer(m_hWnd, kMenuGuardTimer, kMenuGuardMs, nullptr);
    m_shell = std::thread([this, delivery, events = std::move(events)] {
      for (const TrayEvent& e : events) {
        const WPARAM wParam = MAKEWPARAM(e.anchor.x, e.anchor.y);
        const LPARAM lParam = MAKELPARAM(e.event, IDR_TRAY_MENU);
        switch (delivery) {
          case Delivery::Posted:
            ::PostMessageW(m_hWnd, kTrayCallback, wParam, lParam);
            break;
          case Delivery::Notified:
            ::SendNotifyMessageW(m_hWnd, kTrayCallback, wParam, lParam);
            break;
          case Delivery::SentAndWaited:
            ::SendMessageW(m_hWnd, kTrayCallback, wParam, lParam);
            break;
        }
      }
      // Behind the events in the same queue: posted after posted ones, sent after sent ones.
      if (delivery == Delivery::Posted) {
        ::PostMessageW(m_hWnd, kShellDone, 0, 0);
      } else {
        ::SendNotifyMessageW(m_hWnd, kShellDone, 0, 0);
      }
    });
  }

  BOOL OnInitDialog() override {
    const BOOL result = CMeterDlg::OnInitDialog();
    ::PostMessageW(m_hWnd, kScriptMessage, 0, 0);
    return result;
  }
  void SaveSettings() override {}

  // Opens the settings menu as a right click on the icon does; returns when it has closed.
  LRESULT RightClickIcon() {
    ::SetTimer(m_hWnd, kMenuGuardTimer, kMenuGuardMs, nullptr);
    const LRESULT result = ::SendMessageW(m_hWnd, kTrayCallback, 0, MAKELPARAM(WM_RBUTTONUP, 130));
    ::KillTimer(m_hWnd, kMenuGuardTimer);
    return result;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == s_taskbarCreated) ++taskbarCreatedSeen;
    switch (message) {
      case kScriptMessage:
        if (script) script(*this);
        return 0;
      case WM_ENTERMENULOOP:
        ++menuLoops;
        ++m_openMenus;
        m_menuUp = false;
        break;
      case WM_EXITMENULOOP:
        --m_openMenus;
        ::PostMessageW(m_hWnd, kAfterMenu, 0, 0);
        break;
      case WM_ENTERIDLE:
        // The menu is up and drawn: note where, then close it or hand it to the test, once.
        if (wParam == MSGF_MENU && !m_menuUp) {
          m_menuUp = true;
          RECT r{};
          ::GetWindowRect(reinterpret_cast<HWND>(lParam), &r);
          menusAt.push_back({r.left, r.top});
          if (onMenuUp) {
            onMenuUp(*this);
            return 0;
          }
        }
        if (!onMenuUp) ::EndMenu();
        return 0;
      case kShellDone:
        m_shell.join();
        m_shellDone = true;
        FinishShell();
        return 0;
      case kAfterMenu:
        FinishShell();
        return 0;
      case WM_TIMER:
        if (wParam == kMenuGuardTimer) {
          guardFired = true;
          ::EndMenu();
          return 0;
        }
        break;
      case WM_INITMENUPOPUP: {
        const LRESULT result = CMeterDlg::WindowProc(message, wParam, lParam);
        const HMENU popup = reinterpret_cast<HMENU>(wParam);
        popupHandles.push_back(popup);
        popups.push_back(ItemsOf(popup));
        // The transparency submenu as the check marks left it.
        if (const HMENU sub = ::GetSubMenu(popup, 3)) transparencyItems = ItemsOf(sub);
        return result;
      }
      case WM_MEASUREITEM: {
        const LRESULT result = CMeterDlg::WindowProc(message, wParam, lParam);
        measured.push_back(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return result;
      }
      case WM_DRAWITEM:
        ++draws;
        break;
      default:
        break;
    }
    return CMeterDlg::WindowProc(message, wParam, lParam);
  }

 private:
  void FinishShell() {
    if (!m_shellDone || m_openMenus > 0 || !m_afterShell) return;
    ::KillTimer(m_hWnd, kMenuGuardTimer);
    std::function<void(TrayMeter&)> then = std::move(m_afterShell);
    m_afterShell = nullptr;
    then(*this);
  }

  CWinAppEx m_app;
  std::thread m_shell;
  bool m_shellDone = false;
  std::function<void(TrayMeter&)> m_afterShell;
  int m_openMenus = 0;
  bool m_menuUp = false;
};

}  // namespace tray_meter
