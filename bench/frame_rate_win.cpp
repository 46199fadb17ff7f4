// Frames per second that the meter window draws on its own timers, with its real probes, over a
// given time (30 s by default): run it while other processes keep every core busy to see that the
// strip keeps drawing. Prints the figure; it asserts nothing.
//   frame_rate.exe [seconds]

#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/meter_dlg_win.h"

namespace {

// The counters' start-up messages are printed instead of waiting in a box for a click.
class PrintingCounterHost : public CounterHost {
 public:
  uint32_t TickCount() override { return ::GetTickCount(); }
  void ShowMessage(const std::wstring& text) override {
    std::printf("start-up message: %ls\n", text.c_str());
  }
};

class CountingMeter : public CMeterDlg {
 public:
  CountingMeter(CounterHost& host, UINT seconds) : CMeterDlg(host, nullptr), m_seconds(seconds) {}

  int frameTicks = 0;
  int framesDrawn = 0;
  DWORD startMs = 0;
  DWORD endMs = 0;

  BOOL OnInitDialog() override {
    const BOOL result = CMeterDlg::OnInitDialog();
    startMs = ::GetTickCount();
    ::SetTimer(m_hWnd, kStopTimer, m_seconds * 1000, nullptr);
    return result;
  }
  void UpdateDisplay(bool immediate) override {
    ++framesDrawn;
    CMeterDlg::UpdateDisplay(immediate);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kStopTimer) {
      endMs = ::GetTickCount();
      ::KillTimer(m_hWnd, kStopTimer);
      ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
      return 0;
    }
    if (message == WM_TIMER && wParam == m_frameTimer && endMs == 0) ++frameTicks;
    return CMeterDlg::WindowProc(message, wParam, lParam);
  }
  void SaveSettings() override {}

 private:
  static constexpr UINT_PTR kStopTimer = 4242;
  UINT m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  PrintingCounterHost host;
  CountingMeter meter(host, static_cast<UINT>(seconds));
  if (meter.DoModal() == -1 || meter.endMs == 0) {
    std::printf("frame rate: the meter window did not run its course\n");
    return 1;
  }
  const double elapsed = (meter.endMs - meter.startMs) / 1000.0;
  std::printf("frame rate: %.1f frame ticks a second (%d in %.1f s), %d frames drawn in all\n",
              meter.frameTicks / elapsed, meter.frameTicks, elapsed, meter.framesDrawn);
  return 0;
}
