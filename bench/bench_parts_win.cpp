// Where the running meter's time goes, part by part, under Wine: the median wall time of each
// probe call that a sampling pass makes (the memory reading, the interface table's read, the
// counters' collection) and of each part of a frame (its composition and paint into the
// off-screen bitmap, and the copy of the strip to a window on the screen), with the program's own
// probe and render code, at 400 x 150 in the dark set. Each line gives how often the running
// meter makes that call while it is seen and while it is locked (it then samples and draws
// nothing), so that bench/bench_running.sh can set each part beside the whole:
//   parts: <name>: <ms> ms a call, <calls> a second seen, <calls> a second locked
// With "ticks <seconds>", it runs the meter's frame timer for that long with nothing to do, and
// with "wait <seconds>" it only waits for messages, for bench/bench_parts.sh to measure what the
// ticks alone cost.
//   bench_parts.exe [ticks|wait <seconds>]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/meter_dlg_win.h"
#include "framework/handle.h"
#include "model/meter_core.h"
#include "probes/counters_win.h"
#include "probes/memory_win.h"
#include "probes/network_win.h"
#include "render/frame_bitmap_win.h"
#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "render/strip_palette.h"
#include "render/strip_renderer_win.h"
#include "tests/support/still_meter.h"
#include "bench/bench_samples.h"

namespace {

constexpr int kPassCalls = 200;
constexpr int kFrames = 600;
constexpr int kWarmUp = 10;

double Now() {
  static const double msPerCount = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return 1000.0 / static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * msPerCount;
}

double Median(std::vector<double> ms) {
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  return ms[ms.size() / 2];
}

// Median milliseconds of `calls` calls of f, after a warm-up.
template <class F>
double MedianMs(int calls, F f) {
  std::vector<double> ms;
  for (int i = 0; i < kWarmUp + calls; ++i) {
    const double start = Now();
    f();
    const double stop = Now();
    if (i >= kWarmUp) ms.push_back(stop - start);
  }
  return Median(std::move(ms));
}

// A host whose clock moves a second a call, so that every counter call collects, as the meter's
// once a pass does; its failures (no disk counters under Wine) show no box.
class EverySecond final : public CounterHost {
 public:
  uint32_t TickCount() override { return m_now += 1000; }
  void ShowMessage(const std::wstring&) override {}

 private:
  uint32_t m_now = 0;
};

// The reading that the network probe's read fills, whatever its rows hold.
template <class Result, class Reading>
Reading ReadingOf(Result (InterfaceTableReader::*)(Reading&));
using InterfaceReading = decltype(ReadingOf(&InterfaceTableReader::Read));

void Report(const char* name, double ms, double seen, double locked) {
  std::printf("parts: %s: %.4f ms a call, %.2f a second seen, %.2f a second locked\n", name, ms,
              seen, locked);
}

// The frame timer's ticks (or, without `timer`, nothing at all) for `seconds`; the ticks that
// came, or -1 when the timer could not be started.
int RunTicks(int seconds, bool timer) {
  const WindowHandle window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"ticks", WS_POPUP, 0, 0,
                                            400, 150, nullptr, nullptr, nullptr, nullptr));
  if (!window) return -1;
  // The waiting form ends on a timer of its own, once, just after its time.
  const UINT period = timer ? CMeterDlg::kFrameMs : 1000u * static_cast<UINT>(seconds) + 500u;
  if (!SetTimer(window.get(), CMeterDlg::kFrameTimerId, period, nullptr)) return -1;
  const ULONGLONG end = GetTickCount64() + 1000ull * static_cast<ULONGLONG>(seconds);
  int ticks = 0;
  MSG msg;
  while (GetTickCount64() < end && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) ++ticks;
    DispatchMessageW(&msg);
  }
  return ticks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && (std::string(argv[1]) == "ticks" || std::string(argv[1]) == "wait")) {
    const int seconds = std::atoi(argv[2]);
    const int ticks = RunTicks(seconds, std::string(argv[1]) == "ticks");
    std::printf("%s: %d ticks in %d s\n", argv[1], ticks, seconds);
    return ticks >= 0 ? 0 : 1;
  }
  constexpr double kFramesPerSecond = 1000.0 / CMeterDlg::kFrameMs;
  constexpr double kPassesPerSecond = kFramesPerSecond / kSamplePassTicks;

  // The sampling pass's probes, as the meter window holds them.
  const double memory = MedianMs(kPassCalls, [] { ReadMemoryFigures(); });
  InterfaceTableReader table;
  InterfaceReading reading;
  const double interfaces = MedianMs(kPassCalls, [&] { table.Read(reading); });
  EverySecond host;
  CPUUsage cpu(CMeterDlg::kCounterIntervalMs, host);
  DiskUsage disk(CMeterDlg::kCounterIntervalMs, host);
  const double counters = MedianMs(kPassCalls, [&] {
    int64_t read = 0;
    int64_t write = 0;
    cpu.GetUsage();
    disk.GetUsage(read, write);
  });

  // A frame: the meter's renderer into its bitmap, then the copy to a window on the screen.
  const BitmapHandle bitmap(CreateFrameBitmap());
  const WindowHandle window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"parts",
                                            WS_POPUP | WS_VISIBLE, 0, 0, 400, 150, nullptr, nullptr,
                                            nullptr, nullptr));
  if (!bitmap || !window) {
    std::fprintf(stderr, "parts: no bitmap or window\n");
    return 1;
  }
  StillMeter meter(400, 150, false);  // the dark set also outlines every curve
  for (int i = 0; i < 256; ++i) PushRandomSample(meter);
  StripRenderer renderer;
  std::vector<double> renderMs;
  std::vector<double> copyMs;
  for (int i = 0; i < kWarmUp + kFrames; ++i) {
    meter.m_frameTick = i % kSamplePassTicks;
    if (meter.m_frameTick == 0) PushRandomSample(meter);
    const double start = Now();
    UpdateScales(meter, false);
    renderer.RenderStrip(meter, bitmap.get());
    const double rendered = Now();
    {
      const WindowDc dc(window.get());
      renderer.CopyToWindow(dc.get(), ComputeStripLayout(meter), bitmap.get(),
                            PaletteFor(false).background);
    }
    GdiFlush();
    const double copied = Now();
    if (i >= kWarmUp) {
      renderMs.push_back(rendered - start);
      copyMs.push_back(copied - rendered);
    }
  }

  std::printf("parts: median wall time a call over %d calls (probes) and %d frames, 400 x 150\n",
              kPassCalls, kFrames);
  Report("memory reading", memory, kPassesPerSecond, kPassesPerSecond);
  Report("interface table", interfaces, kPassesPerSecond, kPassesPerSecond);
  Report("counters' collection", counters, kPassesPerSecond, kPassesPerSecond);
  Report("composition and paint", Median(std::move(renderMs)), kFramesPerSecond, 0);
  Report("copy to the window", Median(std::move(copyMs)), kFramesPerSecond, 0);
  return 0;
}
