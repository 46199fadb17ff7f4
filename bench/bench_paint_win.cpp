// Median time to paint one whole frame under Wine: everything after composition (the GDI fills
// and texts, the six curves, the copy of the strip to a window on the screen), on busy data in
// the dark set (filled and outlined curves, the dearer set), at 400 x 150 and at 1280 x 512. Our
// curve painter on the 32-bit DIB section that the meter uses, beside the GDI+ reference on a
// bitmap compatible with the screen (its fastest target).

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "framework/gdiplus_win.h"
#include "framework/handle.h"
#include "model/meter_core.h"
#include "render/frame_bitmap_win.h"
#include "render/frame_clock_win.h"
#include "render/scale_update.h"
#include "render/strip_compose.h"
#include "render/strip_frame.h"
#include "render/strip_painter_win.h"
#include "tests/support/still_meter.h"
#include "bench/bench_samples.h"

namespace {

constexpr int kFrames = 600;
constexpr int kWarmUp = 20;

double Ms(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / frequency;
}

// CPU time of this thread in milliseconds: less disturbed than the wall clock when other work
// shares the machine, though only as fine as the system's tick.
double ThreadCpuMs() {
  FILETIME created, exited, kernel, user;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
  const auto ms = [](FILETIME t) {
    return static_cast<double>((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

struct PaintTimes {
  double medianMs;  // wall clock, composition excluded
  double cpuMs;     // mean thread CPU time per frame, composition included
};

LARGE_INTEGER Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

// Milliseconds per frame to paint into bitmap with the given curves and show the strip in window.
PaintTimes PaintMs(HBITMAP bitmap, CurveBackend backend, HWND window, int32_t width,
                   int32_t height) {
  StillMeter meter(width, height, false);  // the dark set also outlines every curve
  for (int i = 0; i < 256; ++i) PushRandomSample(meter);
  GdiStripPainter painter(bitmap, backend);
  if (painter.Backend() != backend) {
    std::fprintf(stderr, "paint: the bitmap does not take these curves\n");
    return {-1, -1};
  }
  SystemFrameClock clock;
  StripFrame frame;
  const WindowDc screen(window);
  std::vector<double> ms;
  double cpuStart = 0;
  for (int i = 0; i < kWarmUp + kFrames; ++i) {
    if (i == kWarmUp) cpuStart = ThreadCpuMs();
    meter.m_frameTick = i % 12;
    if (meter.m_frameTick == 0) PushRandomSample(meter);
    UpdateScales(meter, true);
    const LARGE_INTEGER start = Now();
    painter.BeginFrame();
    const LARGE_INTEGER composeStart = Now();
    ComposeStrip(meter, painter.Measurer(), clock, frame);
    const LARGE_INTEGER composeStop = Now();
    painter.Paint(frame);
    painter.EndFrame();
    BitBlt(screen.get(), 0, 0, width, height, painter.Dc(), frame.layout.left, 0, SRCCOPY);
    GdiFlush();
    const LARGE_INTEGER stop = Now();
    if (i >= kWarmUp) ms.push_back(Ms(start, stop) - Ms(composeStart, composeStop));
  }
  const double cpu = (ThreadCpuMs() - cpuStart) / kFrames;
  std::nth_element(ms.begin(), ms.begin() + kFrames / 2, ms.end());
  return {ms[kFrames / 2], cpu};
}

}  // namespace

int main() {
  const GdiplusSession gdiplus;
  if (!gdiplus.started()) {
    std::fprintf(stderr, "paint: GDI+ did not start\n");
    return 1;
  }
  const BitmapHandle dib(CreateFrameBitmap());
  BitmapHandle compatible;
  {
    const WindowDc screen(nullptr);
    compatible.reset(CreateCompatibleBitmap(screen.get(), 1280, 512));
  }
  const WindowHandle window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"paint",
                                            WS_POPUP | WS_VISIBLE, 0, 0, 1280, 512, nullptr,
                                            nullptr, nullptr, nullptr));
  if (!dib || !compatible || !window) {
    std::fprintf(stderr, "paint: no bitmap or window\n");
    return 1;
  }
  const struct {
    int32_t width, height;
    double goalMs;
  } sizes[] = {{400, 150, 0.5}, {1280, 512, 2.0}};
  std::printf(
      "paint: median ms per frame over %d frames, dark set, composition excluded, copy to "
      "a window included\n",
      kFrames);
  for (const auto& size : sizes) {
    SetWindowPos(window.get(), nullptr, 0, 0, size.width, size.height, SWP_NOZORDER);
    const PaintTimes ours =
        PaintMs(dib.get(), CurveBackend::Coverage, window.get(), size.width, size.height);
    const PaintTimes reference =
        PaintMs(compatible.get(), CurveBackend::Gdiplus, window.get(), size.width, size.height);
    std::printf(
        "paint: %4d x %3d  ours %6.3f ms  GDI+ %7.3f ms  GDI+/ours %5.1f  "
        "goal %.1f ms, ours/goal %.2f  (CPU per frame: ours %.3f ms, GDI+ %.3f ms)\n",
        size.width, size.height, ours.medianMs, reference.medianMs,
        reference.medianMs / ours.medianMs, size.goalMs, ours.medianMs / size.goalMs, ours.cpuMs,
        reference.cpuMs);
  }
  return 0;
}
