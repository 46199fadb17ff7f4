// Median time to draw one whole frame (compose and paint) into the 1280 x 512 off-screen bitmap,
// for a 400 x 150 strip and a 1280 x 512 strip, in the dark set (filled and outlined curves).

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/meter_core.h"
#include "tests/support/still_meter.h"
#include "tools/bench_samples.h"
#include "framework/gdiplus_win.h"
#include "framework/handle.h"
#include "render/scale_update.h"
#include "render/strip_renderer_win.h"

namespace {

// Median milliseconds per frame at one strip size.
double MedianFrameMs(HBITMAP bitmap, int32_t width, int32_t height, int frames) {
  StillMeter meter;
  meter.ResetState();
  meter.SetClientSize(width, height);
  meter.m_dpi = 96;
  for (int i = 0; i < 256; ++i) PushRandomSample(meter);
  StripRenderer renderer;
  meter.m_settings.m_light = false;  // the dark set also outlines every curve
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::vector<double> ms;
  constexpr int kWarmUp = 20;
  for (int i = 0; i < kWarmUp + frames; ++i) {
    meter.m_frameTick = i % 12;
    if (meter.m_frameTick == 0) PushRandomSample(meter);
    UpdateScales(meter, true);
    LARGE_INTEGER start, stop;
    QueryPerformanceCounter(&start);
    renderer.RenderStrip(meter, bitmap);
    QueryPerformanceCounter(&stop);
    if (i >= kWarmUp) {
      ms.push_back(1000.0 * static_cast<double>(stop.QuadPart - start.QuadPart) /
                   static_cast<double>(frequency.QuadPart));
    }
  }
  std::nth_element(ms.begin(), ms.begin() + frames / 2, ms.end());
  return ms[frames / 2];
}

}  // namespace

int main() {
  const GdiplusSession gdiplus;
  if (!gdiplus.started()) {
    std::fprintf(stderr, "paint: GDI+ did not start\n");
    return 1;
  }
  const WindowDc screen(nullptr);
  const BitmapHandle bitmap(CreateCompatibleBitmap(screen.get(), 1280, 512));
  if (!bitmap) {
    std::fprintf(stderr, "paint: no bitmap\n");
    return 1;
  }
  constexpr int kFrames = 600;
  const double small = MedianFrameMs(bitmap.get(), 400, 150, kFrames);
  std::printf("paint: median %.2f ms per frame at 400 x 150 over %d frames\n", small, kFrames);
  const double large = MedianFrameMs(bitmap.get(), 1280, 512, kFrames);
  std::printf("paint: median %.2f ms per frame at 1280 x 512 over %d frames\n", large, kFrames);
  std::printf("paint: 400 x 150 takes %.2f of the time of 1280 x 512\n", small / large);
  return 0;
}
