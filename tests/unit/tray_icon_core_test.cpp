// The notification-area icon's flags and event routing against the fake shell.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/support/fake_shell_tray.h"
#include "tray/tray_icon_core.h"

namespace {

// One thing that happens to the icon in a sequence. The two restart steps differ in which window
// hears the shell's announcement first, which decides whether the icon ends up held out.
enum class Step {
  Create,
  Delete,
  Restore,
  RestartHiddenFirst,
  RestartMeterFirst,
  WorkArea,
  Icon,
  RetryTick
};

// A sequence of steps with the state expected after the last of them; states in between show only
// through the call log.
struct FlagRow {
  const char* name;
  bool shellUpAtCreation;
  std::vector<Step> steps;
  // The shell calls in order, separated by spaces. The number in parentheses is the flag set
  // passed, so add(135) is an add with message, image, tip and standard tooltip.
  const char* calls;
  // Expected m_iconHidden, m_iconAbsent and m_addPending. Hidden without absent is the held state:
  // the shell still has the icon, but an add was refused because of it.
  bool hidden, absent, pending;
  bool present;  // the shell holds the icon once; otherwise not at all
  // Armed only where an add failed with no icon there; a refusal because the icon exists needs no
  // retry.
  bool retryArmed;
};

// Results of the calls are dropped here; ResultsOfDeleteAndRestore checks them.
void Apply(FakeShellTray& tray, Step step) {
  switch (step) {
    case Step::Create:
      // Any major version from 4 up has a notification area, so 6 lets the add go through.
      tray.Create(6);
      break;
    case Step::Delete:
      tray.DeleteIcon();
      break;
    case Step::Restore:
      tray.RestoreIcon();
      break;
    case Step::RestartHiddenFirst:
      // True lets the hidden window hear the restart before the meter window, false the other way
      // round.
      tray.RestartShell(true);
      break;
    case Step::RestartMeterFirst:
      tray.RestartShell(false);
      break;
    case Step::WorkArea:
      tray.WorkAreaChanged();
      break;
    case Step::Icon:
      tray.ChangeIcon();
      break;
    case Step::RetryTick:
      tray.RetryTick();
      break;
  }
}

TEST(TrayIconFlags, EventSequences) {
  using S = Step;
  // The pending flag spans two work-area changes. The first one adds again, is refused because the
  // icon is there, and sets hidden and pending; the second finds pending set, clears it and calls
  // nothing. That is why the log still ends at "add(135) version add(135)" after two changes, and
  // why only a restore, which deletes before it adds, brings hidden back to false.
  const FlagRow rows[] = {
      {"add succeeds", true, {S::Create}, "add(135) version", false, false, false, true, false},
      // The callback version follows only an add that worked.
      {"add fails: the shell is not up",
       false,
       {S::Create},
       "add(135)",
       true,
       true,
       true,
       false,
       true},
      {"new image",
       true,
       {S::Create, S::Icon},
       "add(135) version modify(2)",
       false,
       false,
       false,
       true,
       false},
      {"delete",
       true,
       {S::Create, S::Delete},
       "add(135) version delete",
       true,
       true,
       false,
       false,
       false},
      // The add may have timed out with the icon up: the shell is asked to delete it all the same.
      {"delete after a failed add asks the shell",
       false,
       {S::Create, S::Delete},
       "add(135) delete",
       true,
       true,
       false,
       false,
       false},
      {"restore after delete",
       true,
       {S::Create, S::Delete, S::Restore},
       "add(135) version delete add(135) version",
       false,
       false,
       false,
       true,
       false},
      {"restore while present deletes first",
       true,
       {S::Create, S::Restore},
       "add(135) version delete add(135) version",
       false,
       false,
       false,
       true,
       false},
      {"shell restart, hidden window first",
       true,
       {S::Create, S::RestartHiddenFirst},
       "add(135) version add(135) version delete add(135) version",
       false,
       false,
       false,
       true,
       false},
      // The new shell does not know the icon: both deletes fail, the add succeeds, and the hidden
      // window's retry then fails because the icon is there (and sets no version).
      {"shell restart, meter window first",
       true,
       {S::Create, S::RestartMeterFirst},
       "add(135) version delete delete add(135) version add(135)",
       true,
       false,
       true,
       true,
       false},
      {"second restart after meter first, hidden first",
       true,
       {S::Create, S::RestartMeterFirst, S::RestartHiddenFirst},
       "add(135) version delete delete add(135) version add(135) "
       "delete delete add(135) version",
       false,
       false,
       false,
       true,
       false},
      {"second restart after meter first, meter first",
       true,
       {S::Create, S::RestartMeterFirst, S::RestartMeterFirst},
       "add(135) version delete delete add(135) version add(135) "
       "delete delete add(135) version add(135)",
       true,
       false,
       true,
       true,
       false},
      // The failed add may have put the icon up after all, so the meter window's delete asks the
      // shell; the new one holds nothing and refuses it.
      {"shell comes up after a failed add, hidden first",
       false,
       {S::Create, S::RestartHiddenFirst},
       "add(135) delete add(135) version",
       false,
       false,
       false,
       true,
       false},
      {"shell comes up after a failed add, meter first",
       false,
       {S::Create, S::RestartMeterFirst},
       "add(135) delete add(135) version add(135)",
       true,
       false,
       true,
       true,
       false},
      {"work area changes while present",
       true,
       {S::Create, S::WorkArea},
       "add(135) version add(135)",
       true,
       false,
       true,
       true,
       false},
      {"later work-area changes do nothing",
       true,
       {S::Create, S::WorkArea, S::WorkArea},
       "add(135) version add(135)",
       true,
       false,
       false,
       true,
       false},
      // An add refused because the icon is there is no failure: no retry, and the hold stays.
      {"a retry tick between work-area changes",
       true,
       {S::Create, S::WorkArea, S::RetryTick, S::WorkArea},
       "add(135) version add(135)",
       true,
       false,
       false,
       true,
       false},
      {"work area after a restart that the meter window handled first",
       true,
       {S::Create, S::RestartMeterFirst, S::WorkArea, S::RetryTick},
       "add(135) version delete delete add(135) version add(135)",
       true,
       false,
       false,
       true,
       false},
      {"restore clears the hold",
       true,
       {S::Create, S::WorkArea, S::WorkArea, S::Restore},
       "add(135) version add(135) delete add(135) version",
       false,
       false,
       false,
       true,
       false},
      {"work area after a delete",
       true,
       {S::Create, S::Delete, S::WorkArea},
       "add(135) version delete",
       true,
       true,
       false,
       false,
       false},
  };
  for (const FlagRow& row : rows) {
    SCOPED_TRACE(row.name);
    FakeShellTray tray;
    // Must be set before the steps run, because Create already tries the add.
    tray.shellUp = row.shellUpAtCreation;
    for (const Step step : row.steps) Apply(tray, step);
    // The whole log is compared, so an extra, missing or reordered shell call fails the row even
    // when the final flags agree.
    EXPECT_EQ(tray.calls, row.calls);
    // Holds for failed adds too: availability follows from the system version, not from the
    // shell's answer.
    EXPECT_TRUE(tray.m_trayAvailable);
    EXPECT_EQ(tray.m_iconHidden, row.hidden);
    EXPECT_EQ(tray.m_iconAbsent, row.absent);
    EXPECT_EQ(tray.m_addPending, row.pending);
    // A count rather than a flag, so a second icon would show up as 2.
    EXPECT_EQ(tray.icons, row.present ? 1 : 0);
    EXPECT_EQ(tray.retryArmed.has_value(), row.retryArmed);
    // Message, image, tip, and the standard tooltip that the version-4 callbacks need.
    EXPECT_EQ(tray.m_addFlags, 135u);
  }
}

// Hidden and absent start out true because no add has been made. The default item starts as
// position 0, the first in the menu, and the add flags stay 0 until Create.
TEST(TrayIconFlags, ConstructedWithNothingInTheNotificationArea) {
  FakeShellTray tray;
  EXPECT_FALSE(tray.m_trayAvailable);
  EXPECT_TRUE(tray.m_iconHidden);
  EXPECT_TRUE(tray.m_iconAbsent);
  EXPECT_FALSE(tray.m_addPending);
  EXPECT_EQ(tray.m_defaultItem, 0u);
  EXPECT_TRUE(tray.m_defaultByPosition);
  EXPECT_EQ(tray.m_addFlags, 0u);
  EXPECT_EQ(tray.m_settingFlags, nullptr);
}

TEST(TrayIconFlags, ResultsOfDeleteAndRestore) {
  FakeShellTray tray;
  tray.Create(6);
  // The icon is already up, so this deletes and adds again, and still reports success.
  EXPECT_TRUE(tray.RestoreIcon());
  EXPECT_TRUE(tray.DeleteIcon());
  EXPECT_TRUE(tray.DeleteIcon());  // nothing left to do
  // With the shell down the restore's add fails. The result is false and the add stays pending.
  tray.shellUp = false;
  EXPECT_FALSE(tray.RestoreIcon());
  EXPECT_TRUE(tray.m_addPending);

  // A delete that the shell refuses changes nothing and reports the icon as still there.
  FakeShellTray refused;
  refused.Create(6);
  // Takes the icon away behind the object's back: the shell has nothing to delete, while the
  // object's flags still say that the icon is present.
  refused.icons = 0;
  EXPECT_FALSE(refused.DeleteIcon());
  EXPECT_FALSE(refused.m_iconAbsent);
  EXPECT_FALSE(refused.m_iconHidden);
}

// A system older than version 4 has no notification area: no shell call at all, whatever happens.
TEST(TrayIconFlags, NoNotificationAreaMakesNoShellCall) {
  // Both lie below 4; 0 covers a version that reads as nothing at all.
  for (const uint32_t major : {0u, 3u}) {
    SCOPED_TRACE(major);
    FakeShellTray tray;
    tray.Create(major);
    EXPECT_FALSE(tray.m_trayAvailable);
    tray.ChangeIcon();
    // Succeeds because there is nothing to remove, whereas the restore below fails because no icon
    // can come up.
    EXPECT_TRUE(tray.DeleteIcon());
    EXPECT_FALSE(tray.RestoreIcon());
    // Even an announced restart must not lead to an add here.
    tray.MeterWindowHearsRestart();
    EXPECT_EQ(tray.calls, "");
    EXPECT_EQ(tray.icons, 0);
  }
  FakeShellTray four;
  // The lowest version that has the area, so the limit itself is included.
  four.Create(4);
  EXPECT_TRUE(four.m_trayAvailable);
}

// A result of 1 means the event was taken, even if nothing visible follows, as for a mouse move.
// It is 0 for another icon, for a missing target window, or when the menu to show cannot load.
TEST(TrayIconRouting, EventsOnTheIcon) {
  struct Row {
    const char* name;
    uint32_t event;
    uint32_t iconId;
    bool hasTarget;
    bool menuLoads;
    // Read together with byPosition: a command id when that is false, an index into the menu when
    // it is true.
    uint32_t defaultItem;
    bool byPosition;
    int32_t result;
    // What the user interface was asked to do, in order, logged apart from the shell calls.
    const char* ui;
  };
  constexpr uint32_t kOurs = 130;
  // The double-click rows show both kinds of default. A stored id is posted directly, giving
  // "forward post(32773)". Position 0 must first be looked up in the menu, giving "forward load(0)
  // post(32780)"; if the menu cannot load, nothing is posted, yet the result stays 1 because the
  // click was already forwarded.
  const Row rows[] = {
      {"another icon", kTrayRButtonUp, 131, true, true, 0, true, 0, ""},
      {"no target window", kTrayRButtonUp, kOurs, false, true, 0, true, 0, ""},
      {"another icon's key", kTrayKeySelect, 131, true, true, 0, true, 0, ""},
      {"no target window for a key", kTrayContextMenu, kOurs, false, true, 0, true, 0, ""},
      {"right button up shows the menu", kTrayRButtonUp, kOurs, true, true, 0, true, 1,
       "menu at pointer"},
      {"menu that cannot load", kTrayRButtonUp, kOurs, true, false, 0, true, 0, "menu at pointer"},
      {"left button down", kTrayLButtonDown, kOurs, true, true, 0, true, 1, "forward"},
      {"double click posts the default command", kTrayLButtonDblClk, kOurs, true, true,
       ID_DEFAULT_ITEM, false, 1, "forward post(32773)"},
      {"double click, default by position", kTrayLButtonDblClk, kOurs, true, true, 0, true, 1,
       "forward load(0) post(32780)"},
      {"double click, menu that cannot load", kTrayLButtonDblClk, kOurs, true, false, 0, true, 0,
       "forward load(0)"},
      {"mouse move", 0x0200, kOurs, true, true, 0, true, 1, ""},
      {"right button down", 0x0204, kOurs, true, true, 0, true, 1, ""},
      {"left button up", 0x0202, kOurs, true, true, 0, true, 1, ""},
      {"the shell's select notification after a left click", 0x0400, kOurs, true, true, 0, true, 1,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeShellTray tray;
    tray.hasTarget = row.hasTarget;
    tray.menuLoads = row.menuLoads;
    // Has to come before the event, since a double click reads the stored pair.
    tray.StoreDefaultItem(row.defaultItem, row.byPosition);
    // No anchor is passed: the key events in this table are turned away before a menu would need
    // one.
    EXPECT_EQ(tray.HandleTrayEvent(row.event, row.iconId, kOurs), row.result);
    EXPECT_EQ(tray.ui, row.ui);
    // Routing these events makes no shell call.
    EXPECT_EQ(tray.calls, "");
  }
}

// The callback's wParam: x in the low word, y in the high word, both signed; a 64-bit wParam's
// upper half carries nothing.
TEST(TrayIconRouting, AnchorPointFromTheCallback) {
  struct Row {
    uint64_t wParam;
    TrayPoint anchor;
  };
  // Worked through for 0xFFE2FFD6: the low word 0xFFD6 is 65494, less 65536 gives x = -42, and the
  // high word 0xFFE2 is 65506, giving y = -30. Read as unsigned, both would land far off to the
  // right and below. In 0x00050000FFFF the 5 lies above bit 31 and is ignored.
  const Row rows[] = {
      {0, {0, 0}},
      {0x009600C8, {200, 150}},
      {0xFFE2FFD6, {-42, -30}},  // a monitor left of and above the primary one
      {0x7FFF8000, {-32768, 32767}},
      {0x00050000FFFFull, {-1, 0}},
      {0xDEADBEEF00640032ull, {50, 100}},
  };
  for (const Row& row : rows) {
    // Printed in hex so that the two words can be read off a failure.
    SCOPED_TRACE(testing::Message() << std::hex << row.wParam);
    EXPECT_EQ(TrayAnchorOf(row.wParam), row.anchor);
  }
}

// Sequences of events on the icon as the shell delivers them. Events listed under `during` come
// while the first menu is open, dispatched by its loop, with the anchor (7, 8).
TEST(TrayIconRouting, KeysAndRightClicksOpenOneMenuEach) {
  struct Event {
    uint32_t event;
    TrayPoint anchor;
  };
  // One tray lives through all events of a row, so what one event leaves behind decides how the
  // next is taken.
  struct Row {
    const char* name;
    std::vector<Event> events;
    // Only event codes, as they all share one anchor. They go to the first menu that opens and are
    // used up by it.
    std::vector<uint32_t> during;
    MenuEnd end;  // of a menu at an anchor
    bool menuLoads;
    // Events that are swallowed still give 1; 0 appears only where a key's menu could not load.
    std::vector<int32_t> results;  // of `events`, then of `during`
    const char* ui;
    const char* calls;
  };
  constexpr uint32_t kMove = kTrayMouseMove, kRDown = 0x0204, kRUp = kTrayRButtonUp,
                     kContext = kTrayContextMenu, kKey = kTrayKeySelect, kLDown = kTrayLButtonDown;
  constexpr TrayPoint kIcon{200, 150};
  // A right-button release opens a menu at the pointer and leaves one context-menu event due,
  // which is then swallowed. So release, context, context at (5, 6) gives "menu at pointer menu at
  // (5, 6)": the second event is the release's own, the third is a real Shift+F10. Pointer moves
  // leave the due event standing, while a left click or a key cancels it. While a menu is open,
  // further events open nothing. The focus goes back only after a key's menu was shown and
  // dismissed.
  const Row rows[] = {
      {"Enter or Space opens the menu at the icon's anchor",
       {{kKey, kIcon}},
       {},
       MenuEnd::Chosen,
       true,
       {1},
       "menu at (200, 150)",
       ""},
      {"a key's menu dismissed without a choice gives the focus back to the icons",
       {{kKey, kIcon}},
       {},
       MenuEnd::Dismissed,
       true,
       {1},
       "menu at (200, 150)",
       "focus"},
      {"Shift+F10 opens the menu at an anchor left of and above the primary monitor",
       {{kContext, {-30, -40}}},
       {},
       MenuEnd::Chosen,
       true,
       {1},
       "menu at (-30, -40)",
       ""},
      {"Shift+F10's menu dismissed",
       {{kContext, kIcon}},
       {},
       MenuEnd::Dismissed,
       true,
       {1},
       "menu at (200, 150)",
       "focus"},
      {"a key's menu that cannot load",
       {{kKey, kIcon}, {kContext, kIcon}},
       {},
       MenuEnd::Dismissed,
       false,
       {0, 0},
       "menu at (200, 150) menu at (200, 150)",
       ""},
      {"right click as the shell sends it: its context menu comes while the menu is open",
       {{kMove, kIcon}, {kRDown, kIcon}, {kRUp, kIcon}},
       {kContext, kMove},
       MenuEnd::Dismissed,
       true,
       {1, 1, 1, 1, 1},
       "menu at pointer",
       ""},
      {"right click from a shell that waits: its context menu comes once the menu has closed",
       {{kRDown, kIcon}, {kRUp, kIcon}, {kContext, kIcon}},
       {},
       MenuEnd::Dismissed,
       true,
       {1, 1, 1},
       "menu at pointer",
       ""},
      {"the pointer moves between the release and its context menu",
       {{kRUp, kIcon}, {kMove, kIcon}, {kMove, kIcon}, {kContext, kIcon}},
       {},
       MenuEnd::Dismissed,
       true,
       {1, 1, 1, 1},
       "menu at pointer",
       ""},
      {"after a right click's context menu, Shift+F10 opens the menu",
       {{kRUp, kIcon}, {kContext, kIcon}, {kContext, {5, 6}}},
       {},
       MenuEnd::Chosen,
       true,
       {1, 1, 1},
       "menu at pointer menu at (5, 6)",
       ""},
      {"a left click settles a release whose context menu never came",
       {{kRUp, kIcon}, {kLDown, kIcon}, {kContext, {5, 6}}},
       {},
       MenuEnd::Chosen,
       true,
       {1, 1, 1},
       "menu at pointer forward menu at (5, 6)",
       ""},
      {"a key settles a release whose context menu never came",
       {{kRUp, kIcon}, {kKey, {5, 6}}, {kContext, {9, 9}}},
       {},
       MenuEnd::Chosen,
       true,
       {1, 1, 1},
       "menu at pointer menu at (5, 6) menu at (9, 9)",
       ""},
      {"a second key notification while a key's menu is open",
       {{kKey, kIcon}},
       {kKey, kContext},
       MenuEnd::Dismissed,
       true,
       {1, 1, 1},
       "menu at (200, 150)",
       "focus"},
      {"a right click while a key's menu is open",
       {{kKey, kIcon}},
       {kRDown, kRUp, kContext},
       MenuEnd::Chosen,
       true,
       {1, 1, 1, 1},
       "menu at (200, 150)",
       ""},
      {"a key while the right click's menu is open",
       {{kRUp, kIcon}},
       {kContext, kKey},
       MenuEnd::Chosen,
       true,
       {1, 1, 1},
       "menu at pointer",
       ""},
      {"two key presses, one after the other, open two menus",
       {{kKey, kIcon}, {kKey, kIcon}},
       {},
       MenuEnd::Dismissed,
       true,
       {1, 1},
       "menu at (200, 150) menu at (200, 150)",
       "focus focus"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeShellTray tray;
    tray.Create(6);
    // Drops the add and version of Create, so that only calls caused by the events remain.
    tray.calls.clear();
    tray.menuLoads = row.menuLoads;
    // Applies to menus at an anchor only, so right-click rows marked Dismissed expect no focus
    // call.
    tray.anchoredMenuEnd = row.end;
    tray.duringMenu = row.during;
    std::vector<int32_t> results;
    // A call that opens a menu returns only after the events of `during` have been handled inside
    // it, so HandleTrayEvent is entered again before the outer call has finished.
    for (const Event& e : row.events) {
      results.push_back(tray.HandleTrayEvent(e.event, IDR_TRAY_MENU, IDR_TRAY_MENU, e.anchor));
    }
    // The nested results are kept apart and go last, although those calls returned before the one
    // that opened the menu.
    results.insert(results.end(), tray.resultsDuringMenu.begin(), tray.resultsDuringMenu.end());
    EXPECT_EQ(results, row.results);
    EXPECT_EQ(tray.ui, row.ui);
    EXPECT_EQ(tray.calls, row.calls);
    EXPECT_TRUE(tray.duringMenu.empty());  // a menu was open to deliver them
    // Must be cleared on every way out, including a menu that failed to load; otherwise later
    // events would be taken as arriving during an open menu.
    EXPECT_FALSE(tray.m_menuOpen);
  }
}

// The result tells whether the stored pair changed, so storing the same pair again gives false.
TEST(TrayIconRouting, DefaultItemIsStoredOnceAPairChanges) {
  FakeShellTray tray;
  EXPECT_FALSE(tray.StoreDefaultItem(0, true));  // the first position, as constructed
  EXPECT_TRUE(tray.StoreDefaultItem(ID_DEFAULT_ITEM, false));
  EXPECT_FALSE(tray.StoreDefaultItem(ID_DEFAULT_ITEM, false));
  // The item is the same and only its meaning changes, from command id to position, which counts
  // as a change.
  EXPECT_TRUE(tray.StoreDefaultItem(ID_DEFAULT_ITEM, true));
  EXPECT_EQ(tray.m_defaultItem, static_cast<uint32_t>(ID_DEFAULT_ITEM));
  EXPECT_TRUE(tray.m_defaultByPosition);
}

// Each flag alone must check just its own command, which would reveal two flags swapped; the last
// row sets all four together.
TEST(TrayIconMenu, CheckMarksFollowTheFourFlags) {
  struct Row {
    SettingFlags flags;
    std::vector<uint32_t> checked;
  };
  const Row rows[] = {
      {{}, {}},
      {{.m_onTop = true}, {ID_ON_TOP}},
      {{.m_light = true}, {ID_LIGHT_MODE}},
      {{.m_renames = true}, {ID_PENDING_RENAMES}},
      {{.m_clickThrough = true}, {ID_CLICK_THROUGH}},
      {{true, true, true, true}, {ID_ON_TOP, ID_LIGHT_MODE, ID_PENDING_RENAMES, ID_CLICK_THROUGH}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.flags.m_onTop << row.flags.m_light << row.flags.m_renames
                                    << row.flags.m_clickThrough);
    // Takes a pointer because the flags may not be there yet: m_settingFlags is null in a newly
    // constructed tray.
    const CheckedCommands checked = CommandsToCheck(&row.flags);
    // Only the first count entries of ids are valid. The comparison also fixes their order: on
    // top, light mode, pending renames, click-through.
    EXPECT_EQ(std::vector<uint32_t>(checked.ids, checked.ids + checked.count), row.checked);
  }
  // Without flags no command gets a check mark.
  EXPECT_EQ(CommandsToCheck(nullptr).count, 0u);
}

}  // namespace
