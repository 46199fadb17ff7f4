// A long day of the meter window in a few seconds: thousands of frames through its real handlers
// with every kind of change a user or the machine brings (traffic bursts that start scale
// transitions, hover moves and leaves, light and dark, restart lines, resizes, transparency and
// click-through switches, openings of the owner-drawn menu), after which the process can still
// create exactly as many GDI objects as before. The number of frames is VANTIC_SOAK_FRAMES
// (1,000 by default; `make soak` runs 10,000); one menu opening comes every 100 frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "framework/app.h"
#include "res/resource.h"
#include "scripted_meter.h"
#include "tests/support/gdi_budget_win.h"

namespace {

int SoakFrames() {
  const char* text = std::getenv("VANTIC_SOAK_FRAMES");
  const int frames = text ? std::atoi(text) : 0;
  return frames > 0 ? frames : 1000;
}

// The meter as the application runs it (its main window, so that its icon's menu opens), with
// probes that read a repeatable mix of quiet stretches and bursts, and settings not stored.
class SoakMeter : public Scripted<SoakMeter> {
 public:
  SoakMeter() { m_app.m_pMainWnd = this; }
  ~SoakMeter() override { m_app.m_pMainWnd = nullptr; }

  int frames = 0;
  int menuOpenings = 0;  // menus shown and closed again
  int menuItemsDrawn = 0;

  void UpdateDisplay(bool immediate) override {
    ++frames;
    CMeterDlg::UpdateDisplay(immediate);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
      // The menu is up and drawn: close it, as a click elsewhere would.
      ::EndMenu();
      return 0;
    }
    if (message == WM_DRAWITEM) ++menuItemsDrawn;
    return Scripted<SoakMeter>::WindowProc(message, wParam, lParam);
  }

 protected:
  uint32_t Next() {
    m_seed = m_seed * 1664525u + 1013904223u;
    return m_seed >> 8;
  }
  // Bursts of traffic now and then, so that the scales move and their transitions run.
  uint32_t Traffic() { return Next() % 7 == 0 ? Next() % 50000000u : Next() % 20000u; }
  int32_t SampleMemory() override { return static_cast<int32_t>(Next() % 101); }
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override {
    m_received += Traffic();
    m_sent += Traffic() / 4;
    received = m_received;
    sent = m_sent;
    return true;
  }
  // The passes are driven faster than real time: each read counts as a second later.
  uint64_t ReadTickCount() override { return m_ticks += 1000; }
  int32_t ReadCpuUsage() override { return static_cast<int32_t>(Next() % 101); }
  DiskRatePair ReadDiskUsage() override { return {Traffic(), Traffic() / 2}; }

 private:
  CWinAppEx m_app;
  uint32_t m_seed = 2024;
  uint64_t m_received = 0;
  uint64_t m_sent = 0;
  uint64_t m_ticks = 0;
};

void Command(HWND hwnd, UINT id) {
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Frame `i` of the soak and whatever change comes with it.
void SoakStep(SoakMeter& m, int i) {
  const HWND w = m.m_hWnd;
  m.OnTimer(m.m_frameTimer);
  // A running scale transition draws its steps in between.
  for (int step = 0; step < 3 && m.m_animTimer != 0; ++step) m.OnTimer(m.m_animTimer);
  if (i % 7 == 0) {
    // The pointer over the strip, somewhere else each time.
    const int x = 3 + (i * 37) % std::max(m.m_clientSize.cx - 6, 1);
    ::SendMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(x, 20));
  }
  if (i % 50 == 25) ::SendMessageW(w, WM_MOUSELEAVE, 0, 0);
  if (i % 100 == 10) Command(w, ID_LIGHT_MODE);
  if (i % 150 == 20) {
    // A restart line comes and goes.
    m.m_rebootState = m.m_rebootState ? 0 : 2;
    m.m_rebootText = m.m_rebootState ? L"Component Based Servicing / Windows Update" : L"";
  }
  if (i % 200 == 30) {
    static constexpr SIZE kSizes[] = {{400, 150}, {1280, 512}, {128, 128}, {700, 300}, {900, 600}};
    const SIZE size = kSizes[(i / 200) % std::size(kSizes)];
    ::SetWindowPos(w, nullptr, 50, 50, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (i % 250 == 40) {
    static constexpr UINT kLevels[] = {ID_TRANSPARENCY_25, ID_TRANSPARENCY_50, ID_TRANSPARENCY_75,
                                       ID_TRANSPARENCY_NONE};
    Command(w, kLevels[(i / 250) % std::size(kLevels)]);
  }
  if (i % 300 == 50) Command(w, ID_CLICK_THROUGH);
  if (i % 100 == 60) {
    // A right click on the icon opens the settings menu; it returns once the menu has closed.
    if (::SendMessageW(w, CMeterDlg::kTrayCallback, 0, MAKELPARAM(WM_RBUTTONUP, IDR_TRAY_MENU))) {
      ++m.menuOpenings;
    }
  }
}

TEST(MeterSoak, ThousandsOfFramesOfEveryKindLeakNoGdiObject) {
  const int frames = SoakFrames();
  SoakMeter meter;
  int before = 0;
  int after = 0;
  int framesDrawn = 0;
  int openings = 0;
  int itemsDrawn = 0;
  meter.script = [&](SoakMeter& m) {
    // One round of every change first, each size with its menu: what is made once for good (the
    // kept frame surface; under Wine also three objects the first time the menu opens over the
    // strip at some sizes) is made before counting.
    for (int i = 0; i < 1000; ++i) SoakStep(m, i);
    before = CreatableGdiObjects();
    const int framesBefore = m.frames;
    const int openingsBefore = m.menuOpenings;
    const int itemsBefore = m.menuItemsDrawn;
    for (int i = 0; i < frames; ++i) SoakStep(m, i);
    after = CreatableGdiObjects();
    framesDrawn = m.frames - framesBefore;
    openings = m.menuOpenings - openingsBefore;
    itemsDrawn = m.menuItemsDrawn - itemsBefore;
    ::PostMessageW(m.m_hWnd, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  std::printf("soak: %d frames drawn (%d frame ticks), %d menu openings, %d GDI objects leaked\n",
              framesDrawn, frames, openings, before - after);
  EXPECT_GE(framesDrawn, frames);
  EXPECT_EQ(openings, frames / 100);
  EXPECT_GE(itemsDrawn, openings * 9) << "the menu's nine items are drawn at each opening";
  EXPECT_GT(before, 1000);
  EXPECT_EQ(after, before) << "GDI objects leaked: " << before - after;
}

}  // namespace
