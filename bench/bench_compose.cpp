// Median time to compose one frame of the strip (point lists and drawing operations), and the
// number of heap allocations that composing makes once the frame has warmed up.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <span>
#include <vector>

#include "model/meter_core.h"
#include "tests/support/still_meter.h"
#include "bench/bench_samples.h"
#include "render/scale_update.h"
#include "render/strip_compose.h"
#include "render/strip_frame.h"

namespace {

size_t g_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

int main() {
  constexpr int kWarmUp = 100;
  constexpr int kFrames = 2000;
  StillMeter meter;
  meter.ResetState();
  meter.SetClientSize(1280, 512);
  meter.m_dpi = 96;
  meter.m_rebootState = 2;
  meter.m_rebootText = L"Component Based Servicing / Windows Update";
  meter.m_memText = L"Memory: 7.9 / 15.9 GB, committable 20.1 GB";
  for (int i = 0; i < 256; ++i) PushRandomSample(meter);
  BenchMeasurer measurer;
  BenchClock clock;
  StripFrame frame;
  std::vector<double> micros;
  micros.reserve(kFrames);
  size_t steadyAllocations = 0;
  for (int i = 0; i < kWarmUp + kFrames; ++i) {
    meter.m_frameTick = i % 12;
    if (meter.m_frameTick == 0) PushRandomSample(meter);
    meter.m_settings.m_light = (i / 240) % 2 == 1;  // both colour sets
    UpdateScales(meter, true);
    const size_t allocationsBefore = g_allocations;
    const auto start = std::chrono::steady_clock::now();
    // The pointer over the strip, so that the hover readout is part of the frame.
    meter.m_hoverOffset = 5 + i % 1200;
    ComposeStrip(meter, measurer, clock, frame);
    const auto stop = std::chrono::steady_clock::now();
    if (i < kWarmUp) continue;
    steadyAllocations += g_allocations - allocationsBefore;
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
  std::nth_element(micros.begin(), micros.begin() + kFrames / 2, micros.end());
  std::printf("compose: median %.2f us per frame over %d frames (1280 x 512, %zu operations)\n",
              micros[kFrames / 2], kFrames, frame.ops.size());
  std::printf("compose: %zu heap allocations in %d warmed-up frames\n", steadyAllocations, kFrames);
  return 0;
}
