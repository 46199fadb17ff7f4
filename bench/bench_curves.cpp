// Median time to draw the six curves of one busy dark frame (filled and outlined) into 32-bit
// pixels with our curve painter, natively, at 400 x 150 and at 1280 x 512. The same work as the
// curves of the paint benchmark under Wine, without the system around it, so that it can also be
// counted in instructions (valgrind --tool=callgrind build/bench/bench_curves ...).
// With "cold", other data is written between frames, outside the timed part, as the system's own
// work does between the strip's frames, so the painter starts from caches that hold none of it.
//   bench_curves [frames [width height [cold]]]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "render/curve_painter.h"
#include "render/scale_update.h"
#include "render/strip_compose.h"
#include "render/strip_frame.h"
#include "render/strip_layout.h"
#include "tests/support/still_meter.h"
#include "bench/bench_samples.h"

namespace {

double CurvesMs(int32_t width, int32_t height, int frames, bool cold) {
  StillMeter meter(width, height, false);
  for (int i = 0; i < 256; ++i) PushRandomSample(meter);
  BenchMeasurer measurer;
  BenchClock clock;
  StripFrame frame;
  CurvePainter painter;
  constexpr uint32_t kBackground = 0x3D4650u;
  std::vector<uint32_t> pixels(static_cast<size_t>(kFrameWidth) * kFrameHeight, kBackground);
  const PixelBuffer target{pixels.data(), kFrameWidth, kFrameHeight};
  std::vector<double> ms;
  std::vector<uint8_t> other(cold ? size_t{32} << 20 : 0);
  for (int i = 0; i < frames; ++i) {
    meter.m_frameTick = i % 12;
    if (meter.m_frameTick == 0) PushRandomSample(meter);
    UpdateScales(meter, true);
    ComposeStrip(meter, measurer, clock, frame);
    const StripLayout& layout = frame.layout;
    const PixelRect clip{std::max(layout.left, 0), 0, kFrameWidth - std::max(layout.left, 0),
                         layout.height};
    for (size_t b = 0; b < other.size(); b += 64) other[b] = static_cast<uint8_t>(b + i);
    // Every frame starts from the bands' plain background, as the strip's frames do.
    std::fill(pixels.begin(), pixels.end(), kBackground);
    const auto start = std::chrono::steady_clock::now();
    for (const DrawOp& op : frame.ops.Ops()) {
      if (op.kind == DrawOpKind::Curve) painter.Draw(op, clip, target);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::nth_element(ms.begin(), ms.begin() + frames / 2, ms.end());
  return ms[frames / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
  std::vector<std::pair<int, int>> sizes{{400, 150}, {1280, 512}};
  if (argc > 3) sizes = {{std::atoi(argv[2]), std::atoi(argv[3])}};
  const bool cold = argc > 4 && std::string_view(argv[4]) == "cold";
  for (const auto& [w, h] : sizes) {
    std::printf("curves: median %.3f ms per frame at %d x %d (six curves, dark set, native%s)\n",
                CurvesMs(w, h, frames, cold), w, h, cold ? ", cold" : "");
  }
  return 0;
}
