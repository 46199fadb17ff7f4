// The meter window and the system's notifications about who can see it, delivered as the system
// delivers them (Wine sends none of them itself): nothing is drawn while the session is locked,
// the console's display is off or the strip is out of view (minimised, or cloaked on another
// virtual desktop, through a stand-in for the window manager), the sampling goes on, and the first
// frame comes at once when someone can see the strip again; the strip asks for those notifications
// once and gives them back at its end. Also: the shell's two messages are let through from a
// lower level, and the hover time follows a change of the time zone.
#include <gtest/gtest.h>

#include <windows.h>
#include <wtsapi32.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "render/frame_clock_win.h"
#include "scripted_meter.h"

namespace {

constexpr uint32_t kPoison = 0x00FF00FFu;

class WatchedMeter : public Scripted<WatchedMeter> {
 public:
  int passes = 0;
  int32_t SampleMemory() override {
    if (initialised) ++passes;
    return 42;
  }
  // A pixel that every frame paints over, whatever the strip's size (the top border's right
  // end); poisoned, it shows whether a frame was drawn since.
  uint32_t& Probe() {
    // Read from the section's own record: the frame's surface holds the bitmap selected. What GDI
    // has batched is drawn first.
    ::GdiFlush();
    DIBSECTION dib{};
    EXPECT_EQ(::GetObjectW(m_backBitmap.get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
    auto* bits = static_cast<uint32_t*>(dib.dsBm.bmBits);
    const size_t width = static_cast<size_t>(dib.dsBm.bmWidth);
    if (!bits) {
      ADD_FAILURE() << "the frame bitmap has no pixels";
      static uint32_t none = 0;
      return none;
    }
    // The section was made top-down: its first row in memory is the top one.
    return bits[width - 1];
  }
  bool DrawnSincePoisoned() { return Probe() != kPoison; }
};

// The console display's state as the power notification carries it.
LRESULT SendDisplayState(HWND window, DWORD state) {
  struct {
    POWERBROADCAST_SETTING header;
    DWORD rest;  // the header holds the first byte of Data
  } setting{};
  setting.header.PowerSetting = GUID_CONSOLE_DISPLAY_STATE;
  setting.header.DataLength = sizeof(DWORD);
  std::memcpy(setting.header.Data, &state, sizeof state);
  return ::SendMessageW(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE,
                        reinterpret_cast<LPARAM>(&setting));
}

TEST(MeterPresence, NothingIsDrawnWhileNoOneCanSeeTheStrip) {
  struct Row {
    const char* name;
    std::function<void(HWND)> hide;
    std::function<void(HWND)> show;
  };
  const DWORD session = [] {
    DWORD id = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &id);
    return id;
  }();
  const auto change = [session](WPARAM what) {
    return [session, what](HWND w) { ::SendMessageW(w, WM_WTSSESSION_CHANGE, what, session); };
  };
  const Row rows[] = {
      {"locked", change(WTS_SESSION_LOCK), change(WTS_SESSION_UNLOCK)},
      {"another user on the console", change(WTS_CONSOLE_DISCONNECT), change(WTS_CONSOLE_CONNECT)},
      {"display off", [](HWND w) { SendDisplayState(w, 0); },
       [](HWND w) { SendDisplayState(w, 1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WatchedMeter meter;
    meter.script = [&](WatchedMeter& m) {
      for (int i = 0; i < 12; ++i) m.OnTimer(m.m_frameTimer);
      ASSERT_EQ(m.passes, 1);
      row.hide(m.m_hWnd);
      m.Probe() = kPoison;
      // Unseen, the frame timer ticks once a pass, and each tick is a pass.
      for (int i = 0; i < 5; ++i) m.OnTimer(m.m_frameTimer);
      EXPECT_EQ(m.passes, 6);
      ::SetWindowPos(m.m_hWnd, nullptr, 0, 0, 420, 160, SWP_NOMOVE | SWP_NOZORDER);
      ::SendMessageW(m.m_hWnd, WM_COMMAND, 32779, 0);  // "Light Mode"
      EXPECT_FALSE(m.DrawnSincePoisoned()) << "a frame was drawn for no one";

      row.show(m.m_hWnd);
      EXPECT_TRUE(m.DrawnSincePoisoned()) << "no frame at once when the strip is seen again";
      EXPECT_EQ(m.m_frameTick, 0);
      // Twelve frames a pass again.
      for (int i = 0; i < 11; ++i) m.OnTimer(m.m_frameTimer);
      EXPECT_EQ(m.passes, 6);
      m.OnTimer(m.m_frameTimer);
      EXPECT_EQ(m.passes, 7);
      // Seven sample sets in a row: no gap in the histories.
      for (int i = 249; i < 256; ++i) EXPECT_NE(m.m_timeHistory[i], 0) << i;
      EXPECT_EQ(m.m_timeHistory[248], 0);
      ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
  }
}

// Stands for the window manager, which Wine does not have: whether it keeps the strip from view.
class FakeCloaking : public WindowCloaking {
 public:
  bool cloaked = false;
  std::vector<HWND> asked;
  bool Cloaked(HWND window) override {
    asked.push_back(window);
    return cloaked;
  }
};

class CloakedMeter : public WatchedMeter {
 public:
  explicit CloakedMeter(WindowCloaking& cloaking) { UseCloaking(cloaking); }
};

// On another virtual desktop (cloaked) or minimised, the strip draws nothing and the sampling goes
// on. Cloaking is not announced: the pass that finds the strip back draws it. Restored, it is drawn
// at once. Its size stays what it was, minimised or not.
TEST(MeterPresence, NothingIsDrawnWhileTheStripIsOutOfView) {
  struct Row {
    const char* name;
    std::function<void(HWND, FakeCloaking&)> hide;
    std::function<void(HWND, FakeCloaking&)> show;
    bool noticedAtOnce;  // else at the next pass
  };
  const Row rows[] = {
      {"on another virtual desktop", [](HWND, FakeCloaking& c) { c.cloaked = true; },
       [](HWND, FakeCloaking& c) { c.cloaked = false; }, false},
      {"minimised", [](HWND w, FakeCloaking&) { ::ShowWindow(w, SW_MINIMIZE); },
       [](HWND w, FakeCloaking&) { ::ShowWindow(w, SW_RESTORE); }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeCloaking cloaking;
    CloakedMeter meter(cloaking);
    meter.script = [&](WatchedMeter& m) {
      const PixelSize size = m.m_clientSize;
      for (int i = 0; i < 12; ++i) m.OnTimer(m.m_frameTimer);
      ASSERT_EQ(m.passes, 1);
      EXPECT_EQ(cloaking.asked, std::vector<HWND>{m.m_hWnd}) << "asked once a pass";
      row.hide(m.m_hWnd, cloaking);
      if (!row.noticedAtOnce) {
        for (int i = 0; i < 11; ++i) m.OnTimer(m.m_frameTimer);
        EXPECT_TRUE(m.Seen()) << "looked for before the pass";
        m.OnTimer(m.m_frameTimer);
      }
      EXPECT_FALSE(m.Seen());
      m.Probe() = kPoison;
      // Out of view, each tick is a pass.
      const int passes = m.passes;
      for (int i = 0; i < 3; ++i) m.OnTimer(m.m_frameTimer);
      EXPECT_EQ(m.passes, passes + 3);
      EXPECT_FALSE(m.DrawnSincePoisoned()) << "a frame was drawn for no one";

      row.show(m.m_hWnd, cloaking);
      if (!row.noticedAtOnce) {
        EXPECT_FALSE(m.DrawnSincePoisoned()) << "drawn before anyone looked";
        m.OnTimer(m.m_frameTimer);
      }
      EXPECT_TRUE(m.Seen());
      EXPECT_TRUE(m.DrawnSincePoisoned()) << "no frame at once when the strip is found back";
      EXPECT_EQ(m.m_clientSize, size);
      ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
  }
}

// A dimmed display still shows the strip; other power broadcasts pass to the default handling.
TEST(MeterPresence, ADimmedDisplayStillDraws) {
  WatchedMeter meter;
  meter.script = [&](WatchedMeter& m) {
    EXPECT_EQ(SendDisplayState(m.m_hWnd, 2), TRUE);
    m.Probe() = kPoison;
    m.OnTimer(m.m_frameTimer);
    EXPECT_TRUE(m.DrawnSincePoisoned());
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

// Asks for the notifications on the system's behalf and records what was asked; the system may
// refuse either registration.
class RecordingPresence : public PresenceNotifications {
 public:
  bool sessionAccepted = true;
  bool displayAccepted = true;
  // Each call with the window it named and whether that window still existed.
  struct Call {
    std::string what;
    HWND window;
    bool windowAlive;
  };
  std::vector<Call> calls;
  std::vector<HPOWERNOTIFY> displayUnwatched;
  const HPOWERNOTIFY handle = reinterpret_cast<HPOWERNOTIFY>(uintptr_t{0x5150});

  bool WatchSession(HWND window) override {
    Record("watch session", window);
    return sessionAccepted;
  }
  void UnwatchSession(HWND window) override { Record("unwatch session", window); }
  HPOWERNOTIFY WatchConsoleDisplay(HWND window) override {
    Record("watch display", window);
    return displayAccepted ? handle : nullptr;
  }
  void UnwatchConsoleDisplay(HPOWERNOTIFY registration) override {
    Record("unwatch display", nullptr);
    displayUnwatched.push_back(registration);
  }

 private:
  void Record(const char* what, HWND window) {
    calls.push_back({what, window, window && ::IsWindow(window) != FALSE});
  }
};

class NotifiedMeter : public Scripted<NotifiedMeter> {
 public:
  explicit NotifiedMeter(PresenceNotifications& notifications) {
    UsePresenceNotifications(notifications);
  }
};

// The strip registers once for each notification while it initialises and gives back, as it is
// destroyed and while its window still exists, exactly the registrations the system accepted:
// the session's for the same window, the display's with the handle it was given.
TEST(MeterPresence, RegistersOnceAndUnregistersTheSameAtTheEnd) {
  struct Row {
    const char* name;
    bool sessionAccepted;
    bool displayAccepted;
    std::vector<std::string> calls;
  };
  const Row rows[] = {
      {"both accepted",
       true,
       true,
       {"watch session", "watch display", "unwatch session", "unwatch display"}},
      {"both refused", false, false, {"watch session", "watch display"}},
      {"the session's refused", false, true, {"watch session", "watch display", "unwatch display"}},
      {"the display's refused", true, false, {"watch session", "watch display", "unwatch session"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingPresence presence;
    presence.sessionAccepted = row.sessionAccepted;
    presence.displayAccepted = row.displayAccepted;
    NotifiedMeter meter(presence);
    HWND strip = nullptr;
    size_t callsWhileRunning = 0;
    meter.script = [&](NotifiedMeter& m) {
      strip = m.m_hWnd;
      callsWhileRunning = presence.calls.size();
      ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
    };
    meter.DoModal();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(callsWhileRunning, 2u) << "both registrations come while the strip initialises";
    std::vector<std::string> calls;
    for (const RecordingPresence::Call& call : presence.calls) {
      calls.push_back(call.what);
      if (call.what == "unwatch display") continue;  // names the registration, not the window
      EXPECT_EQ(call.window, strip) << call.what;
      EXPECT_TRUE(call.windowAlive) << call.what;
    }
    EXPECT_EQ(calls, row.calls);
    const std::vector<HPOWERNOTIFY> unwatched = row.displayAccepted
                                                    ? std::vector<HPOWERNOTIFY>{presence.handle}
                                                    : std::vector<HPOWERNOTIFY>{};
    EXPECT_EQ(presence.displayUnwatched, unwatched);
  }
}

class RecordingFilter : public MessageFilter {
 public:
  bool AllowFromLowerLevel(HWND window, UINT message) override {
    allowed.emplace_back(window, message);
    return true;
  }
  std::vector<std::pair<HWND, UINT>> allowed;
};

class FilteredMeter : public Scripted<FilteredMeter> {
 public:
  explicit FilteredMeter(MessageFilter& filter) { UseMessageFilter(filter); }
};

// Run elevated, the program hears the shell only through these: the restart broadcast at both of
// its windows and the icon's callback at the strip, and nothing else.
TEST(MeterElevated, ExactlyTheShellsTwoMessagesAreLetThrough) {
  RecordingFilter filter;
  FilteredMeter meter(filter);
  HWND strip = nullptr;
  HWND hidden = nullptr;
  meter.script = [&](FilteredMeter& m) {
    strip = m.m_hWnd;
    hidden = m.m_tray.m_hWnd;
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(hidden, nullptr);
  const std::vector<std::pair<HWND, UINT>> expected = {
      {strip, taskbarCreated}, {strip, WM_APP + 10}, {hidden, taskbarCreated}};
  EXPECT_EQ(filter.allowed, expected);
}

// The run time reads the time zone once; the strip has it read again when the system announces a
// change, so that the hover time is in the new zone at once.
TEST(MeterTimeZone, TheHoverTimeFollowsAChangeOfZone) {
  SystemFrameClock clock;
  const auto hoverTime = [&clock] {
    std::array<wchar_t, 32> text{};
    const size_t length = clock.FormatLocalTime(1'700'000'000, L"%H:%M:%S", text);
    return std::wstring(text.data(), length);
  };
  ::_putenv("TZ=UTC0");
  ::_tzset();
  ASSERT_EQ(hoverTime(), L"22:13:20");
  WatchedMeter meter;
  std::wstring before;
  std::wstring afterTimeChange;
  std::wstring afterSettingChange;
  meter.script = [&](WatchedMeter& m) {
    ::_putenv("TZ=ABC-5");  // five hours east
    before = hoverTime();
    ::SendMessageW(m.m_hWnd, WM_TIMECHANGE, 0, 0);
    afterTimeChange = hoverTime();
    ::_putenv("TZ=XYZ+3");
    ::SendMessageW(m.m_hWnd, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    afterSettingChange = hoverTime();
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  ::_putenv("TZ=");
  ::_tzset();
  EXPECT_EQ(before, L"22:13:20") << "the run time keeps the zone it read";
  EXPECT_EQ(afterTimeChange, L"03:13:20");
  EXPECT_EQ(afterSettingChange, L"19:13:20");
}

}  // namespace
