// The settings menu reached from the keyboard on the real OS: the icon's key notifications, handed
// to the meter window as a shell hands them, open the owner-drawn menu at the icon's anchor with
// its check marks, one menu per key press; a right click's own context-menu notification opens
// nothing more; keys choose in the menu.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/tray_meter_win.h"

namespace {

using namespace tray_meter;

enum class Close { End, Escape, ChooseLightMode };

struct Case {
  const char* name;
  Delivery delivery;
  std::vector<TrayEvent> events;
  Close close;
  std::vector<POINT> menusAt;  // where each menu opened
};

// What one case left behind.
struct Seen {
  std::vector<POINT> menusAt;
  std::vector<ItemSeen> firstMenuItems;
  SettingFlags flagsBefore;
  SettingFlags flagsAfter;
  bool guardFired;
};

constexpr POINT kPointer{300, 300};
constexpr POINT kIcon{200, 150};
constexpr POINT kOtherIcon{250, 180};

// The shell's own notifications, as Wine's delivers a right click: each carries the pointer.
const std::vector<TrayEvent> kRightClick = {{WM_MOUSEMOVE, kPointer},
                                            {WM_RBUTTONDOWN, kPointer},
                                            {WM_RBUTTONUP, kPointer},
                                            {WM_CONTEXTMENU, kPointer}};

bool SamePoints(const std::vector<POINT>& a, const std::vector<POINT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

std::string Points(const std::vector<POINT>& points) {
  std::ostringstream text;
  for (const POINT& p : points) text << "(" << p.x << ", " << p.y << ") ";
  return text.str();
}

// Runs the cases one after the other in one meter window, the pointer at kPointer throughout.
std::vector<Seen> RunCases(const std::vector<Case>& cases) {
  std::vector<Seen> seen(cases.size());
  TrayMeter meter;
  std::function<void(TrayMeter&, size_t)> start = [&](TrayMeter& m, size_t i) {
    if (i == cases.size()) {
      ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
      return;
    }
    const Case& c = cases[i];
    const size_t popupsBefore = m.popups.size();
    m.menusAt.clear();
    m.guardFired = false;
    seen[i].flagsBefore = m.m_settings;
    m.onMenuUp = nullptr;
    if (c.close == Close::Escape) {
      m.onMenuUp = [](TrayMeter&) { PressKeys({VK_ESCAPE}); };
    } else if (c.close == Close::ChooseLightMode) {
      // From no selection, Down reaches the product line, then skips the separator.
      m.onMenuUp = [](TrayMeter&) {
        PressKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
      };
    }
    ::SetCursorPos(kPointer.x, kPointer.y);
    m.FromShell(c.delivery, c.events, [&, i, popupsBefore](TrayMeter& after) {
      seen[i].menusAt = after.menusAt;
      if (after.popups.size() > popupsBefore) seen[i].firstMenuItems = after.popups[popupsBefore];
      seen[i].guardFired = after.guardFired;
      // A chosen command arrives as a posted WM_COMMAND: read the flags once it has been handled.
      ::PostMessageW(after.m_hWnd, kScriptMessage, 0, 0);
      after.script = [&, i](TrayMeter& later) {
        seen[i].flagsAfter = later.m_settings;
        start(later, i + 1);
      };
    });
  };
  meter.script = [&](TrayMeter& m) {
    m.m_settings = {.m_onTop = true, .m_light = false, .m_renames = true, .m_clickThrough = true};
    start(m, 0);
  };
  meter.DoModal();
  return seen;
}

TEST(TrayKeyboard, KeysOpenOneMenuAtTheIconAndRightClicksOneAtThePointer) {
  const std::vector<Case> cases = {
      {"Enter or Space, as Wine's shell sends its notifications",
       Delivery::Notified,
       {{NIN_KEYSELECT, kIcon}},
       Close::Escape,
       {kIcon}},
      {"Shift+F10, posted; Light Mode chosen with the arrow keys and Enter",
       Delivery::Posted,
       {{WM_CONTEXTMENU, kOtherIcon}},
       Close::ChooseLightMode,
       {kOtherIcon}},
      {"a second key notification while the first one's menu is open",
       Delivery::Notified,
       {{NIN_KEYSELECT, kIcon}, {NIN_KEYSELECT, kIcon}, {WM_CONTEXTMENU, kIcon}},
       Close::End,
       {kIcon}},
      {"a right click as Wine's shell sends it",
       Delivery::Notified,
       kRightClick,
       Close::End,
       {kPointer}},
      {"a right click, posted", Delivery::Posted, kRightClick, Close::End, {kPointer}},
      {"a right click from a shell that waits for each notification to be handled",
       Delivery::SentAndWaited,
       kRightClick,
       Close::Escape,
       {kPointer}},
      {"two key presses, one after the other",
       Delivery::SentAndWaited,
       {{NIN_KEYSELECT, kIcon}, {WM_CONTEXTMENU, kOtherIcon}},
       Close::End,
       {kIcon, kOtherIcon}},
  };
  const std::vector<Seen> seen = RunCases(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Seen& s = seen[i];
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(s.guardFired);
    EXPECT_TRUE(SamePoints(s.menusAt, c.menusAt))
        << "menus at " << Points(s.menusAt) << "expected at " << Points(c.menusAt);
    // The owner-drawn menu, checked as the flags stood when it opened.
    const std::map<UINT, bool> checked = {{ID_CLICK_THROUGH, s.flagsBefore.m_clickThrough},
                                          {ID_ON_TOP, s.flagsBefore.m_onTop},
                                          {ID_LIGHT_MODE, s.flagsBefore.m_light},
                                          {ID_PENDING_RENAMES, s.flagsBefore.m_renames},
                                          {ID_PRODUCT, false},
                                          {ID_EXIT, false}};
    ASSERT_EQ(s.firstMenuItems.size(), 9u);
    for (const ItemSeen& item : s.firstMenuItems) {
      SCOPED_TRACE(item.id);
      EXPECT_TRUE(item.type & MFT_OWNERDRAW);
      const auto it = checked.find(item.id);
      if (it != checked.end()) {
        EXPECT_EQ((item.state & MFS_CHECKED) != 0, it->second);
      }
    }
    // Only the choice changes a setting.
    const bool lightChosen = c.close == Close::ChooseLightMode;
    EXPECT_EQ(s.flagsAfter.m_light, s.flagsBefore.m_light != lightChosen);
    EXPECT_EQ(s.flagsAfter.m_onTop, s.flagsBefore.m_onTop);
    EXPECT_EQ(s.flagsAfter.m_clickThrough, s.flagsBefore.m_clickThrough);
  }
}

}  // namespace
