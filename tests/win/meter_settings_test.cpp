// The meter window with its real settings store: the stored values applied at start-up, the
// window modes, each menu command, and the key as the window leaves it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/registry_value_store_win.h"
#include "scripted_meter.h"
#include "settings_key.h"

namespace {

// The registry store, with the names and texts of its writes in the order they came.
class RecordingStore final : public ValueStore {
 public:
  // Each entry is "name=text", for example "cx=400", so one comparison with an expected list
  // checks the names, the texts and the order together.
  std::vector<std::wstring> writes;
  ValueRead OpenForReading() override { return m_real.OpenForReading(); }
  bool CreateForSaving() override { return m_real.CreateForSaving(); }
  ValueRead ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) override {
    return m_real.ReadValue(name, buffer, size);
  }
  void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) override {
    writes.push_back(std::wstring(name) + L"=" + text);
    m_real.WriteText(name, text, bytes);
  }
  void Close() override { m_real.Close(); }

 private:
  RegistryValueStore m_real;
};

// The registry store with reads that fail, as they do while a profile is locked: the key cannot
// be opened (`openFails`) or some values cannot be read, until the test lets them.
class LockedStore final : public ValueStore {
 public:
  // Looked at afresh on each open, so a test that sets it back to false lets the next attempt
  // through without building a new meter.
  bool openFails = false;
  std::vector<std::wstring> unreadable;
  std::vector<std::wstring> writes;
  ValueRead OpenForReading() override {
    // A failed open is reported as kFailed and not as a missing key. The two lead to different
    // saves: without a key the closing window writes all nine defaults, while after a failure it
    // must leave the stored values alone.
    return openFails ? ValueRead::kFailed : m_real.OpenForReading();
  }
  bool CreateForSaving() override { return m_real.CreateForSaving(); }
  ValueRead ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) override {
    // Names are compared exactly, and a match returns before the registry is asked, so `buffer`
    // and `size` stay as the caller passed them. The remaining values are read as usual, which
    // gives a partly loaded set of settings.
    for (const std::wstring& locked : unreadable) {
      if (locked == name) return ValueRead::kFailed;
    }
    return m_real.ReadValue(name, buffer, size);
  }
  // Writes go through even while reads fail. A save that wrote over an unread value would
  // therefore show up in the registry, where the tests look for it.
  void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) override {
    writes.push_back(std::wstring(name) + L"=" + text);
    m_real.WriteText(name, text, bytes);
  }
  void Close() override { m_real.Close(); }

 private:
  RegistryValueStore m_real;
};

class StoredMeter : public Scripted<StoredMeter> {
 public:
  // The system's monitors, or those of `monitors`.
  explicit StoredMeter(MonitorQueries* monitors = nullptr) {
    UseValueStore(store);
    if (monitors) UseMonitors(*monitors);
  }
  using CMeterDlg::UseMonitors;
  RecordingStore store;
  int saves = 0;
  void SaveSettings() override {
    ++saves;
    CMeterDlg::SaveSettings();
  }
};

// What the window shows of the settings.
struct WindowModes {
  RECT rect{};
  DWORD exStyle = 0;
  BYTE alpha = 0;
  DWORD alphaFlags = 0;

  // Copies the state at once instead of keeping the handle, since the tests compare it after
  // DoModal has returned and the window is gone. A script must therefore build this while its
  // window is still open.
  explicit WindowModes(HWND hwnd) {
    GetWindowRect(hwnd, &rect);
    exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    COLORREF key = 0;
    GetLayeredWindowAttributes(hwnd, &key, &alpha, &alphaFlags);
  }
  bool Topmost() const { return exStyle & WS_EX_TOPMOST; }
  bool Layered() const { return exStyle & WS_EX_LAYERED; }
  bool ClickThrough() const { return exStyle & WS_EX_TRANSPARENT; }
};

class MeterSettings : public SettingsKeyTest {};

TEST_F(MeterSettings, NoKeyOpensWithTheDefaultsAndLeavesTheNineValuesOnClose) {
  StoredMeter meter;
  // Optional because WindowModes needs a live window to be built from, and because an empty value
  // after DoModal shows that the script did not run.
  std::optional<WindowModes> modes;
  meter.script = [&](StoredMeter& m) {
    modes.emplace(m.m_hWnd);
    EXPECT_FALSE(m.m_settings.m_light);
    EXPECT_FALSE(m.m_settings.m_renames);
    EXPECT_FALSE(m.m_settings.m_onTop);
    EXPECT_FALSE(m.m_settings.m_clickThrough);
    EXPECT_EQ(m.m_transparency, 0);
    EXPECT_EQ(m.m_clientSize, (PixelSize{400, 150}));
    EXPECT_FALSE(SettingsKeyExists()) << "loading creates nothing";
    // Posted, not sent: the script finishes with a living window, and the close is handled
    // afterwards from the message queue.
    PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  ASSERT_TRUE(modes.has_value());
  EXPECT_EQ(modes->rect.left, 100);
  EXPECT_EQ(modes->rect.top, 100);
  EXPECT_EQ(modes->rect.right - modes->rect.left, 400);
  EXPECT_EQ(modes->rect.bottom - modes->rect.top, 150);
  // The strip is layered even at transparency 0, where the alpha is a full 255; the style does not
  // depend on the level.
  EXPECT_TRUE(modes->Layered());
  EXPECT_EQ(modes->alpha, 255);
  EXPECT_EQ(modes->alphaFlags, static_cast<DWORD>(LWA_ALPHA));
  EXPECT_FALSE(modes->Topmost());
  EXPECT_FALSE(modes->ClickThrough());

  EXPECT_EQ(meter.saves, 1);
  EXPECT_EQ(meter.store.writes, (std::vector<std::wstring>{L"ontop=0", L"light=0", L"renames=0",
                                                           L"x=100", L"y=100", L"cx=400", L"cy=150",
                                                           L"transparency=0", L"clickthrough=0"}));
  // SavedTexts gives the values in the order they are written: ontop, light, renames, x, y, cx,
  // cy, transparency, clickthrough. The expected strings of the later tests read the same way.
  EXPECT_EQ(SavedTexts(), L"0,0,0,100,100,400,150,0,0");
}

// Wine's one screen, and a monitor to its left: where a stored x of -1200 is shown.
MonitorTable ScreenAndLeftMonitor() {
  return MonitorTable(
      {{{0, 0, 1600, 1000}, {0, 0, 1600, 1000}}, {{-1600, 0, 1600, 1000}, {-1600, 0, 1600, 1000}}});
}

TEST_F(MeterSettings, StoredValuesAreAppliedAtStartUp) {
  using Seed = std::pair<const wchar_t*, std::pair<DWORD, ValueBytes>>;
  const auto sz = [](std::wstring_view text) { return std::pair{DWORD{REG_SZ}, TextBytes(text)}; };
  struct Row {
    const char* name;
    std::vector<Seed> seeds;
    RECT rect;  // left, top, width, height
    bool topmost, light, renames, clickThrough;
    BYTE alpha;
    const wchar_t* saved;
  };
  const Row rows[] = {
      {"all on, 50 %",
       {{L"ontop", sz(L"1")},
        {L"light", sz(L"1")},
        {L"renames", sz(L"1")},
        {L"x", sz(L"200")},
        {L"y", sz(L"150")},
        {L"cx", sz(L"500")},
        {L"cy", sz(L"200")},
        {L"transparency", sz(L"50")},
        {L"clickthrough", sz(L"1")}},
       {200, 150, 500, 200},
       true,
       true,
       true,
       true,
       127,
       L"1,1,1,200,150,500,200,50,1"},
      {"texts that read as off",
       {{L"ontop", sz(L"2")},
        {L"light", sz(L"01")},
        {L"renames", sz(L"true")},
        {L"clickthrough", sz(L"1 ")},
        {L"x", sz(L" -1200")},
        {L"transparency", sz(L"10")}},
       {-1200, 100, 400, 150},
       false,
       false,
       false,
       false,
       25,
       L"0,0,0,-1200,100,400,150,10,0"},
      {"100 % is opaque",
       {{L"transparency", sz(L"100")}},
       {100, 100, 400, 150},
       false,
       false,
       false,
       false,
       255,
       L"0,0,0,100,100,400,150,100,0"},
      {"foreign types, unterminated and out of range",
       {{L"ontop", {REG_DWORD, {1, 0, 0, 0}}},
        {L"light", {REG_BINARY, {'1', 0}}},
        {L"renames", {REG_MULTI_SZ, {'1', 0, 0, 0, '0', 0, 0, 0, 0, 0}}},
        {L"x", {REG_SZ, TextBytes(L"12345678", false)}},
        {L"y", {REG_DWORD, {'2', 0, 0, 0}}},
        {L"cx", {REG_SZ, {'6', 0, '4', 0, '0', 0, '9'}}},
        {L"cy", sz(L"12345678")},
        {L"transparency", sz(L"9999999")},
        {L"clickthrough", {REG_EXPAND_SZ, TextBytes(L"1")}}},
       {100, 2, 640, 150},
       false,
       true,
       true,
       true,
       93,
       L"0,1,1,100,2,640,150,9999999,1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const Seed& seed : row.seeds)
      SetRawValue(seed.first, seed.second.first, seed.second.second);
    MonitorTable monitors = ScreenAndLeftMonitor();
    StoredMeter meter(&monitors);
    std::optional<WindowModes> modes;
    meter.script = [&](StoredMeter& m) {
      modes.emplace(m.m_hWnd);
      EXPECT_EQ(m.m_settings.m_light, row.light);
      EXPECT_EQ(m.m_settings.m_renames, row.renames);
      EXPECT_EQ(m.m_settings.m_onTop, row.topmost);
      EXPECT_EQ(m.m_settings.m_clickThrough, row.clickThrough);
      PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
    ASSERT_TRUE(modes.has_value());
    EXPECT_EQ(modes->rect.left, row.rect.left);
    EXPECT_EQ(modes->rect.top, row.rect.top);
    EXPECT_EQ(modes->rect.right - modes->rect.left, row.rect.right);
    EXPECT_EQ(modes->rect.bottom - modes->rect.top, row.rect.bottom);
    EXPECT_EQ(modes->Topmost(), row.topmost);
    EXPECT_EQ(modes->ClickThrough(), row.clickThrough);
    EXPECT_TRUE(modes->Layered());
    EXPECT_EQ(modes->alpha, row.alpha);
    EXPECT_EQ(SavedTexts(), row.saved) << "nine well-formed strings after close";
    DeleteSettingsKey();
  }
}

// The nine values as a user left them: a light strip of 500 x 200 at (20, 30), half transparent.
void StoreNineValues() {
  // Light, the place, the size and the transparency all differ from the defaults, so a test can
  // tell a value that was read from one that was filled in.
  for (const auto& [name, text] :
       std::vector<std::pair<const wchar_t*, const wchar_t*>>{{L"ontop", L"0"},
                                                              {L"light", L"1"},
                                                              {L"renames", L"0"},
                                                              {L"x", L"20"},
                                                              {L"y", L"30"},
                                                              {L"cx", L"500"},
                                                              {L"cy", L"200"},
                                                              {L"transparency", L"50"},
                                                              {L"clickthrough", L"0"}}) {
    SetRawValue(name, REG_SZ, TextBytes(text));
  }
}

// A press at client point `press` of the strip, a move by `by` and a release, as the pointer does.
void Drag(HWND w, POINT press, POINT by) {
  const POINT from = ScreenOf(w, press);
  const POINT to{from.x + by.x, from.y + by.y};
  Mouse(w, WM_MOUSEMOVE, from);
  Mouse(w, WM_LBUTTONDOWN, from, MK_LBUTTON);
  Mouse(w, WM_MOUSEMOVE, to, MK_LBUTTON);
  Mouse(w, WM_LBUTTONUP, to);
}

class LockedMeter : public Scripted<LockedMeter> {
 public:
  LockedMeter() { UseValueStore(store); }
  LockedStore store;
  void SaveSettings() override { CMeterDlg::SaveSettings(); }
  // One sampling pass: twelve frame ticks.
  void Pass() {
    // While the strip is visible a pass comes once in twelve ticks, so twelve in a row contain one
    // wherever the count stood before.
    for (int i = 0; i < 12; ++i) OnTimer(m_frameTimer);
  }
};

// Settings that cannot be read at start-up are not written over: the strip opens with their
// defaults, a save writes only what the user has set since, and the next pass after they can be
// read applies them as the start would have.
TEST_F(MeterSettings, SettingsThatCouldNotBeReadAreReadAgainAndNeverWrittenOver) {
  struct Row {
    const char* what;
    bool openFails;
    std::vector<std::wstring> unreadable;
    SIZE sizeWhileLocked;
  };
  // With the key shut the size is the default too. In the second row cx and cy can be read, so the
  // strip opens at its stored 500 x 200 but still at the default place.
  const Row rows[] = {
      {"the key", true, {}, {400, 150}},
      {"light and the place", false, {L"light", L"x", L"y"}, {500, 200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreNineValues();
    LockedMeter meter;
    meter.store.openFails = row.openFails;
    meter.store.unreadable = row.unreadable;
    std::optional<WindowModes> locked, unlocked;
    std::wstring savedWhileLocked;
    meter.script = [&](LockedMeter& m) {
      EXPECT_FALSE(m.m_settings.m_light) << "the default, for now";
      // A pass that fails to read again must change nothing and must not take the defaults for the
      // user's settings, or the later pass would have nothing left to fetch.
      m.Pass();
      EXPECT_FALSE(m.m_settings.m_light) << "still unread";
      m.OnOnTop();  // the user's choice is saved, the unread values are left as stored
      savedWhileLocked = SavedTexts();
      locked.emplace(m.m_hWnd);
      // Both locks are lifted for either row. The next pass then reads what is missing without a
      // restart of the window.
      m.store.openFails = false;
      m.store.unreadable.clear();
      m.Pass();
      unlocked.emplace(m.m_hWnd);
      EXPECT_TRUE(m.m_settings.m_light);
      EXPECT_TRUE(m.m_settings.m_onTop) << "the user's choice stays";
      EXPECT_EQ(m.m_transparency, 50);
      PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
    ASSERT_TRUE(unlocked.has_value());
    ASSERT_TRUE(locked.has_value());
    EXPECT_EQ(locked->rect.left, 100) << "the default place while it cannot be read";
    EXPECT_EQ(locked->rect.right - locked->rect.left, row.sizeWhileLocked.cx);
    EXPECT_EQ(locked->rect.bottom - locked->rect.top, row.sizeWhileLocked.cy);
    // In memory light is still off here and, in the first row, the place is (100, 100). A save of
    // everything would have left "1,0,0,100,100,400,150,0,0"; the stored light, place, size and
    // transparency survive because they are still marked as unread.
    EXPECT_EQ(savedWhileLocked, L"1,1,0,20,30,500,200,50,0") << "On Top saved, the rest kept";
    EXPECT_EQ(unlocked->rect.left, 20);
    EXPECT_EQ(unlocked->rect.top, 30);
    EXPECT_EQ(unlocked->rect.right - unlocked->rect.left, 500);
    EXPECT_EQ(unlocked->rect.bottom - unlocked->rect.top, 200);
    EXPECT_EQ(unlocked->alpha, 127);
    EXPECT_EQ(SavedTexts(), L"1,1,0,20,30,500,200,50,0") << "after close";
    DeleteSettingsKey();
  }
}

// A drag or a resize while the place and size cannot be read takes what the gesture changed and
// nothing else: the stored values it left alone are neither written over nor lost, and are applied
// once they can be read.
TEST_F(MeterSettings, AGestureWhileThePlaceIsUnreadTakesOnlyWhatItChanged) {
  struct Row {
    const char* what;
    POINT press;  // in the default strip of 400 x 150 at (100, 100)
    POINT by;
    const wchar_t* savedWhileLocked;
    RECT after;  // left, top, width, height
  };
  const Row rows[] = {
      {"a drag", {200, 75}, {40, -10}, L"0,1,0,140,90,500,200,50,0", {140, 90, 500, 200}},
      {"a wider right edge", {398, 75}, {40, 0}, L"0,1,0,20,30,440,200,50,0", {20, 30, 440, 200}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreNineValues();
    LockedMeter meter;
    meter.store.openFails = true;
    std::wstring savedWhileLocked;
    std::optional<WindowModes> unlocked;
    meter.script = [&](LockedMeter& m) {
      const HWND w = m.m_hWnd;
      Drag(w, row.press, row.by);
      savedWhileLocked = SavedTexts();
      m.store.openFails = false;
      m.Pass();
      unlocked.emplace(w);
      PostMessageW(w, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
    ASSERT_TRUE(unlocked.has_value());
    EXPECT_EQ(savedWhileLocked, row.savedWhileLocked);
    const RECT& r = unlocked->rect;
    EXPECT_EQ(
        (std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
        (std::vector<LONG>{row.after.left, row.after.top, row.after.right, row.after.bottom}));
    EXPECT_EQ(SavedTexts(), row.savedWhileLocked) << "after close, as the strip stands";
    DeleteSettingsKey();
  }
}

TEST_F(MeterSettings, EachCommandSwitchesItsModeAndSavesOnce) {
  struct Step {
    const char* name;
    UINT command;
    bool topmost, light, renames, clickThrough;
    BYTE alpha;
    const wchar_t* saved;  // null: nothing saved
  };
  // The steps run in one window and build on each other, so each row gives the whole state after
  // all the steps before it. A step moved or added changes the expected values of those that
  // follow. Setting a level while click-through is on checks that the two window modes do not undo
  // each other.
  const Step steps[] = {
      {"on top", 32778, true, false, false, false, 255, L"1,0,0,100,100,400,150,0,0"},
      {"on top again", 32778, false, false, false, false, 255, L"0,0,0,100,100,400,150,0,0"},
      {"light mode", 32779, false, true, false, false, 255, L"0,1,0,100,100,400,150,0,0"},
      {"pending renames", 32781, false, true, true, false, 255, L"0,1,1,100,100,400,150,0,0"},
      {"25 %", 32784, false, true, true, false, 63, L"0,1,1,100,100,400,150,25,0"},
      {"75 %", 32786, false, true, true, false, 191, L"0,1,1,100,100,400,150,75,0"},
      {"none", 32783, false, true, true, false, 255, L"0,1,1,100,100,400,150,0,0"},
      {"50 %", 32785, false, true, true, false, 127, L"0,1,1,100,100,400,150,50,0"},
      {"click through", 32787, false, true, true, true, 127, L"0,1,1,100,100,400,150,50,1"},
      {"75 % while click-through", 32786, false, true, true, true, 191,
       L"0,1,1,100,100,400,150,75,1"},
      {"click through off", 32787, false, true, true, false, 191, L"0,1,1,100,100,400,150,75,0"},
      {"light mode off", 32779, false, false, true, false, 191, L"0,0,1,100,100,400,150,75,0"},
      {"product name", 32780, false, false, true, false, 191, nullptr},
  };
  StoredMeter meter;
  meter.script = [&](StoredMeter& m) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      // A stale restart line shows whether the command ran the restart check.
      m.m_rebootState = 7;
      // Counted from here because the total grows over the steps; the difference belongs to this
      // command alone.
      const int saves = m.saves;
      // Sent, so the command has been carried out when the call returns and the window can be read
      // on the next line.
      SendMessageW(m.m_hWnd, WM_COMMAND, step.command, 0);
      const WindowModes modes(m.m_hWnd);
      EXPECT_EQ(modes.Topmost(), step.topmost);
      EXPECT_EQ(m.m_settings.m_onTop, step.topmost);
      EXPECT_EQ(m.m_settings.m_light, step.light);
      EXPECT_EQ(m.m_settings.m_renames, step.renames);
      EXPECT_EQ(modes.ClickThrough(), step.clickThrough);
      EXPECT_EQ(m.m_settings.m_clickThrough, step.clickThrough);
      EXPECT_TRUE(modes.Layered());
      EXPECT_EQ(modes.alpha, step.alpha);
      // Checked in both directions: the pending renames command must replace the 7, and the other
      // commands must leave it.
      EXPECT_EQ(m.m_rebootState == 7, step.command != 32781);
      EXPECT_EQ(m.saves - saves, step.saved ? 1 : 0);
      // The product name step has a null text, which must not reach the string comparison; for it
      // the unchanged save count is the check.
      if (step.saved) {
        EXPECT_EQ(SavedTexts(), step.saved);
      }
    }
    PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

// A stored place that no monitor shows: the strip opens at its size inside the nearest monitor's
// work area; a command and an exit save the stored place, not the shown one; a change of the
// monitors shows it at its stored place again once a monitor is there; a drag or a resize makes
// where the strip is its stored place.
TEST_F(MeterSettings, AStripOnNoMonitorComesBackAndItsStoredPlaceStaysUntilMoved) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
  const LONG shownX = work.left;
  const LONG shownY = std::max<LONG>(30, work.top);
  struct Gesture {
    POINT press;  // in the strip as it stands
    POINT by;
  };
  struct Row {
    const char* what;
    std::vector<Gesture> gestures;
    POINT moved;  // from the shown place, after the gestures
    LONG width;
  };
  const Row rows[] = {
      {"an exit", {}, {}, 500},
      {"a drag, then a wider right edge",
       {{{250, 100}, {40, 10}}, {{498, 100}, {40, 0}}},
       {40, 10},
       540},
  };
  MonitorTable docked(
      {{{0, 0, 1600, 1000}, {0, 0, 1600, 1000}}, {{-3200, 0, 3200, 1000}, {-3200, 0, 3200, 1000}}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreNineValues();
    SetRawValue(L"x", REG_SZ, TextBytes(L"-3000"));
    StoredMeter meter;
    std::vector<LONG> atStart, docking, undocking;
    std::wstring savedByCommand;
    meter.script = [&](StoredMeter& m) {
      const HWND w = m.m_hWnd;
      const auto place = [w] {
        const WindowModes modes(w);
        return std::vector<LONG>{modes.rect.left, modes.rect.top,
                                 modes.rect.right - modes.rect.left,
                                 modes.rect.bottom - modes.rect.top};
      };
      atStart = place();
      SendMessageW(w, WM_COMMAND, 32779, 0);  // Light Mode
      savedByCommand = SavedTexts();
      m.UseMonitors(docked);
      SendMessageW(w, WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 1000));
      docking = place();
      m.UseMonitors(SystemMonitors());
      SendMessageW(w, WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 1000));
      undocking = place();
      for (const Gesture& g : row.gestures) Drag(w, g.press, g.by);
      PostMessageW(w, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
    EXPECT_EQ(atStart, (std::vector<LONG>{shownX, shownY, 500, 200}));
    EXPECT_EQ(savedByCommand, L"0,0,0,-3000,30,500,200,50,0");
    EXPECT_EQ(docking, (std::vector<LONG>{-3000, 30, 500, 200})) << "back on its monitor";
    EXPECT_EQ(undocking, atStart);
    const std::wstring after = row.gestures.empty()
                                   ? L"0,0,0,-3000,30,500,200,50,0"
                                   : L"0,0,0," + std::to_wstring(shownX + row.moved.x) + L"," +
                                         std::to_wstring(shownY + row.moved.y) + L"," +
                                         std::to_wstring(row.width) + L",200,50,0";
    EXPECT_EQ(SavedTexts(), after) << "after close";
    DeleteSettingsKey();
  }
}

}  // namespace
