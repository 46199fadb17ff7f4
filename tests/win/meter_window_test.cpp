// The meter window on the real OS: built from its dialog resource, driven by messages and by
// direct timer calls from inside its own modal loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/meter_dlg_win.h"
#include "scripted_meter.h"
#include "render/frame_bitmap_win.h"
#include "render/strip_palette.h"

namespace {

// What the meter asked of the calls that newer systems have. The timer is then made for real, so
// that the meter's timers run as they would.
std::vector<UINT_PTR> g_tolerantTimers;  // identifier, period and tolerance of each
std::vector<ULONG> g_throttlingMasks;    // control and state mask of each request

UINT_PTR WINAPI RecordTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC, ULONG tolerance) {
  g_tolerantTimers.insert(g_tolerantTimers.end(), {id, elapseMs, tolerance});
  return ::SetTimer(window, id, elapseMs, nullptr);
}

BOOL WINAPI RecordInformation(HANDLE, PROCESS_INFORMATION_CLASS kind, LPVOID information,
                              DWORD size) {
  if (kind == ProcessPowerThrottling && size == sizeof(PROCESS_POWER_THROTTLING_STATE)) {
    const auto* state = static_cast<const PROCESS_POWER_THROTTLING_STATE*>(information);
    g_throttlingMasks.insert(g_throttlingMasks.end(), {state->ControlMask, state->StateMask});
  }
  return FALSE;
}

// With the real probes.
class LiveMeter : public Scripted<LiveMeter> {};

// With the probes replaced by fixed readings and the saves and display updates counted.
class ScriptedMeter : public Scripted<ScriptedMeter> {
 public:
  ScriptedMeter() { UseNewerCalls(&RecordTimer, &RecordInformation); }
  int saves = 0;
  int passes = 0;
  int displayUpdates = 0;
  // Sizes seen before initialisation, and whether the frame could have been drawn then.
  int sizesBeforeInit = 0;
  bool bitmapBeforeInit = false;

  void SaveSettings() override { ++saves; }
  void UpdateDisplay(bool immediate) override {
    if (!initialised) {
      ++sizesBeforeInit;
      bitmapBeforeInit = bitmapBeforeInit || static_cast<bool>(m_backBitmap);
    }
    ++displayUpdates;
    CMeterDlg::UpdateDisplay(immediate);
  }

 protected:
  int32_t SampleMemory() override {
    if (initialised) ++passes;
    return 42;
  }
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override {
    received = 0xFFFFFF00u + static_cast<uint64_t>(passes) * 0x200u;
    sent = 1000u * static_cast<uint64_t>(passes);
    return true;
  }
  // The passes are driven faster than real time: each read counts as a second later.
  uint64_t ReadTickCount() override { return ticks += 1000; }
  int32_t ReadCpuUsage() override { return 17; }
  DiskRatePair ReadDiskUsage() override { return {300, 400}; }
  uint64_t ticks = 0;
};

}  // namespace

TEST(MeterWindow, ComesUpFromTheTemplateAsABorderlessToolWindow) {
  ScriptedMeter meter;
  DWORD style = 0, exStyle = 0;
  RECT window{}, client{};
  wchar_t className[32] = {};
  meter.script = [&](ScriptedMeter& m) {
    style = ::GetWindowLongW(m.m_hWnd, GWL_STYLE);
    exStyle = ::GetWindowLongW(m.m_hWnd, GWL_EXSTYLE);
    ::GetWindowRect(m.m_hWnd, &window);
    ::GetClientRect(m.m_hWnd, &client);
    ::GetClassNameW(m.m_hWnd, className, 32);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(meter.DoModal(), IDCANCEL);
  EXPECT_STREQ(className, L"#32770");
  EXPECT_EQ(style & (WS_POPUP | WS_VISIBLE), static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0u);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_GT(client.right, 0);
  EXPECT_EQ(window.right - window.left, client.right);
  EXPECT_EQ(window.bottom - window.top, client.bottom);
  // The stored client size follows the window; the template is well under the height cap.
  EXPECT_EQ(meter.m_clientSize.cx, client.right);
  EXPECT_EQ(meter.m_clientSize.cy, client.bottom);
}

TEST(MeterWindow, InitialisesTimersBitmapAndState) {
  g_tolerantTimers.clear();
  g_throttlingMasks.clear();
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) {
    // The restart check's minute may be delayed by ten seconds; the frame timer is a plain one.
    EXPECT_EQ(g_tolerantTimers, (std::vector<UINT_PTR>{1226, 60000, 10000}));
    // Asked once, as the window starts: execution speed throttled, and nothing else.
    EXPECT_EQ(g_throttlingMasks, (std::vector<ULONG>{PROCESS_POWER_THROTTLING_EXECUTION_SPEED,
                                                     PROCESS_POWER_THROTTLING_EXECUTION_SPEED}));
    EXPECT_EQ(m.m_frameTimer, 1224u);
    EXPECT_EQ(m.m_animTimer, 0u) << "no transition runs yet";
    EXPECT_EQ(m.m_rebootTimer, 1226u);
    EXPECT_NE(m.m_gdiplusToken, 0u);
    ASSERT_TRUE(m.m_backBitmap);
    // A 32-bit DIB section, so that the curves are drawn straight into its pixels.
    const PixelBuffer pixels = FramePixels(m.m_backBitmap.get());
    EXPECT_NE(pixels.pixels, nullptr);
    EXPECT_EQ(pixels.width, 1280);
    EXPECT_EQ(pixels.height, 512);
    EXPECT_EQ(m.m_dpi, 96);
    // First network totals are the baseline of the first pass.
    EXPECT_EQ(m.m_lastNetIn, 0xFFFFFF00u);
    EXPECT_EQ(m.m_hoverOffset, -1);
    EXPECT_EQ(m.m_frameTick, 0);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterWindow, TwelveFrameTicksMakeOneSamplingPass) {
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) {
    const int updatesBefore = m.displayUpdates;
    for (int i = 0; i < 11; ++i) m.OnTimer(m.m_frameTimer);
    EXPECT_EQ(m.passes, 0);
    EXPECT_EQ(m.m_timeHistory[255], 0);
    EXPECT_EQ(m.m_frameTick, 11);

    m.OnTimer(m.m_frameTimer);
    EXPECT_EQ(m.passes, 1);
    EXPECT_EQ(m.m_frameTick, 0);
    EXPECT_GT(m.m_timeHistory[255], 1600000000);  // a real calendar time
    EXPECT_EQ(m.m_timeHistory[254], 0);
    EXPECT_EQ(m.m_cpuHistory[255], 17);
    EXPECT_EQ(m.m_memHistory[255], 42);
    // The received total passed 2^32 between the two readings: 0x200 bytes, 64 bits wide.
    EXPECT_EQ(m.m_netHistory[255].first, 0x200);
    EXPECT_EQ(m.m_netHistory[255].second, 1000);
    EXPECT_EQ(m.m_diskHistory[255].second, 400);

    for (int i = 0; i < 11; ++i) m.OnTimer(m.m_frameTimer);
    EXPECT_EQ(m.passes, 1);
    EXPECT_EQ(m.m_timeHistory[254], 0);
    EXPECT_EQ(m.displayUpdates - updatesBefore, 23);  // every frame tick redraws

    // Idle transitions and other timers' ticks draw nothing.
    const int updates = m.displayUpdates;
    m.OnTimer(CMeterDlg::kAnimTimerId);
    m.OnTimer(m.m_rebootTimer);
    m.OnTimer(4242);
    EXPECT_EQ(m.displayUpdates, updates);
    EXPECT_EQ(m.passes, 1);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterWindow, EscapeIsConsumedAndCloseSavesOnce) {
  ScriptedMeter meter;
  bool aliveAfterEscape = false;
  int savesAfterEscape = -1;
  meter.script = [&](ScriptedMeter& m) {
    MSG escape{m.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}};
    EXPECT_TRUE(m.PreTranslateMessage(&escape));
    ::PostMessageW(m.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(m.m_hWnd, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    m.script = [&](ScriptedMeter& again) {
      aliveAfterEscape = ::IsWindowVisible(again.m_hWnd) != 0;
      savesAfterEscape = again.saves;
      ::PostMessageW(again.m_hWnd, WM_CLOSE, 0, 0);
    };
    ::PostMessageW(m.m_hWnd, kScriptMessage, 0, 0);
  };
  EXPECT_EQ(meter.DoModal(), IDCANCEL);
  EXPECT_TRUE(aliveAfterEscape);
  EXPECT_EQ(savesAfterEscape, 0);
  EXPECT_EQ(meter.saves, 1);  // WM_CLOSE went through OnCancel
  EXPECT_EQ(meter.m_hWnd, nullptr);
}

TEST(MeterWindow, EnterEndsThroughOkWithoutSaving) {
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) {
    ::PostMessageW(m.m_hWnd, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  };
  EXPECT_EQ(meter.DoModal(), IDOK);
  EXPECT_EQ(meter.saves, 0);
}

TEST(MeterWindow, ExitCommandSavesAndCloses) {
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) { ::PostMessageW(m.m_hWnd, WM_COMMAND, 32774, 0); };
  EXPECT_EQ(meter.DoModal(), IDCANCEL);
  EXPECT_EQ(meter.saves, 1);
}

TEST(MeterWindow, SizeBeforeInitialisationDrawsNothing) {
  ScriptedMeter meter;
  int updatesAtInit = -1;
  meter.script = [&](ScriptedMeter& m) {
    updatesAtInit = m.displayUpdates;
    // After initialisation a size change redraws at once (the settings gave 400 x 150).
    ::SetWindowPos(m.m_hWnd, nullptr, 0, 0, 500, 160, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(m.m_clientSize.cx, 500);
    EXPECT_EQ(m.m_clientSize.cy, 160);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  // The dialog manager sized the window while creating it, before OnInitDialog.
  EXPECT_GE(meter.sizesBeforeInit, 1);
  EXPECT_FALSE(meter.bitmapBeforeInit);
  EXPECT_GT(meter.displayUpdates, updatesAtInit);
}

TEST(MeterWindow, ClientHeightIsStoredCappedAt512) {
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) {
    ::SetWindowPos(m.m_hWnd, nullptr, 0, 0, 600, 700, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(m.m_clientSize.cx, 600);
    EXPECT_EQ(m.m_clientSize.cy, 512);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterWindow, RealProbesFillTheSampleSet) {
  TestCounterHost().messages.clear();
  LiveMeter meter;
  // Wine has no disk counters, so their two start-up messages reach the host instead of modal
  // boxes; the processor counter resolves.
  EXPECT_EQ(
      TestCounterHost().messages,
      (std::vector<std::wstring>{L"ERROR adding read counter to DiskUsage object: 0xc0000bb9",
                                 L"ERROR adding write counter to DiskUsage object: 0xc0000bb9"}));
  std::wstring memTextAtInit;
  meter.script = [&](LiveMeter& m) {
    memTextAtInit = m.m_memText;
    ::Sleep(600);  // past the counters' minimum interval, so the pass collects
    for (int i = 0; i < 12; ++i) m.OnTimer(m.m_frameTimer);
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  EXPECT_NE(memTextAtInit.find(L"Gb virtual)"), std::wstring::npos);
  EXPECT_GT(meter.m_memHistory[255], 0);
  EXPECT_LE(meter.m_memHistory[255], 100);
  // The processor counter resolves: Wine's reports a fixed figure above 0 from its first
  // collection on, where a path that it cannot find leaves the reading at 0.
  EXPECT_GT(meter.m_cpuHistory[255], 0);
  EXPECT_LE(meter.m_cpuHistory[255], 100);
  EXPECT_GT(meter.m_timeHistory[255], 0);
  EXPECT_EQ(TestCounterHost().messages.size(), 2u);  // sampling shows nothing further
}

// The timer ticks only while a transition runs: a new scale starts it, the twentieth step stops it.
TEST(MeterWindow, TheTransitionTimerRunsOnlyWhileATransitionRuns) {
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) {
    m.m_netScale = 0.01;
    m.m_netHistory[255] = {1000, 0};  // a finite target other than the current scale
    m.UpdateDisplay(false);
    EXPECT_EQ(m.m_netAnimStep, 1);
    EXPECT_EQ(m.m_animTimer, CMeterDlg::kAnimTimerId);
    for (int tick = 1; tick < 20; ++tick) m.OnTimer(CMeterDlg::kAnimTimerId);
    EXPECT_EQ(m.m_animTimer, CMeterDlg::kAnimTimerId) << "stopped before the last step";
    m.OnTimer(CMeterDlg::kAnimTimerId);
    EXPECT_EQ(m.m_netAnimStep, 0);
    EXPECT_EQ(m.m_animTimer, 0u);
    EXPECT_FALSE(::KillTimer(m.m_hWnd, CMeterDlg::kAnimTimerId)) << "the timer still exists";
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

// A frame reaches the window at once: no paint message is left to answer, and the window shows
// the new frame's colours.
TEST(MeterWindow, AFrameIsCopiedToTheWindowWithoutAPaintMessage) {
  ScriptedMeter meter;
  meter.script = [&](ScriptedMeter& m) {
    for (const bool light : {true, false}) {
      SCOPED_TRACE(light ? "light" : "dark");
      m.m_settings.m_light = light;
      ::ValidateRect(m.m_hWnd, nullptr);
      m.OnTimer(m.m_frameTimer);
      EXPECT_FALSE(::GetUpdateRect(m.m_hWnd, nullptr, FALSE));
      const Rgb bg = PaletteFor(light).background;
      const WindowDc window(m.m_hWnd);
      EXPECT_EQ(::GetPixel(window.get(), m.m_clientSize.cx / 2, 0), RGB(bg.r, bg.g, bg.b));
    }
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}
