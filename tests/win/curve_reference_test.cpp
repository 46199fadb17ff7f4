// Our curve painter against the GDI+ reference: the same busy frames rendered both ways must agree
// everywhere but in a one-pixel band along the curves' edges. There the two may differ by design:
// ours gives each pixel its exact covered fraction, while GDI+ under Wine does not anti-alias (a
// pixel is in or out) and flattens the spline more coarsely. The outline is 2 pixels wide, so
// the band along both of its edges covers all of it. (The reference's pen has round joins: mitred,
// the corners of its coarser polyline stick out as spikes up to the mitre limit.)

#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/gdiplus_win.h"
#include "framework/handle.h"
#include "raster/raster.h"
#include "render/curve_geometry.h"
#include "render/frame_bitmap_win.h"
#include "render/scale_update.h"
#include "render/strip_renderer_win.h"
#include "tests/support/still_meter.h"
#include "bench/bench_samples.h"

namespace {

// Largest difference of a channel outside the band: the two round a translucent fill's blend
// differently (GDI+ blends in its own precision).
constexpr int kTolerance = 3;
// The band: pixels whose centre lies within this distance of an edge of the filled figure, that
// is the pixels the edge passes through (up to half a diagonal away) and one more pixel.
constexpr double kBand = 0.7072 + 1.0;

struct Frame {
  BitmapHandle bitmap;
  PixelBuffer pixels;
};

Frame NewFrame() {
  Frame f{BitmapHandle(CreateFrameBitmap()), {}};
  f.pixels = FramePixels(f.bitmap.get());
  return f;
}

double Distance(double px, double py, PointD a, PointD b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

// Marks the pixels of a band of radius r around each segment of line (closed when asked).
void MarkBand(const std::vector<PointD>& line, bool closed, double r, std::vector<bool>& band) {
  const size_t n = line.size();
  for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
    const PointD a = line[i], b = line[(i + 1) % n];
    const int x0 = std::max(0, static_cast<int>(std::floor(std::fmin(a.x, b.x) - r)));
    const int x1 = std::min(1279, static_cast<int>(std::ceil(std::fmax(a.x, b.x) + r)));
    const int y0 =
        std::max(0, static_cast<int>(std::floor(std::fmax(-1.0, std::fmin(a.y, b.y)) - r)));
    const int y1 =
        std::min(511, static_cast<int>(std::ceil(std::fmin(600.0, std::fmax(a.y, b.y)) + r)));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (Distance(x + 0.5, y + 0.5, a, b) <= r) band[static_cast<size_t>(y) * 1280 + x] = true;
      }
    }
  }
}

// The band along every curve of the composed frame: the filled figure's edges, and for an
// outlined curve the pen's two edges, a pen's half-width either side of the line.
std::vector<bool> CurveEdgeBand(const StripFrame& frame) {
  std::vector<bool> band(1280 * 512, false);
  CurvePath path;
  std::vector<PointD> line;
  const FlattenBounds everywhere{-1e9, -1e9, 1e9, 1e9};
  const int32_t left = std::max(frame.layout.left, 0);
  for (const DrawOp& op : frame.ops.Ops()) {
    if (op.kind != DrawOpKind::Curve) continue;
    BuildCurvePath(op.points, left, path);
    FlattenChain({path.points.data(), path.pointCount}, everywhere, 0, line);
    MarkBand(line, true, op.outlined ? 1.0 + kBand : kBand, band);
  }
  return band;
}

class CurveReferenceTest : public testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { s_gdiplus = new GdiplusSession; }
  static void TearDownTestSuite() {
    delete s_gdiplus;
    s_gdiplus = nullptr;
  }
  static GdiplusSession* s_gdiplus;
};

GdiplusSession* CurveReferenceTest::s_gdiplus = nullptr;

TEST_P(CurveReferenceTest, AgreesWithGdiplusOutsideTheCurveEdges) {
  ASSERT_TRUE(s_gdiplus->started());
  const bool light = GetParam();
  Frame ours = NewFrame();
  Frame reference = NewFrame();
  ASSERT_NE(ours.pixels.pixels, nullptr);
  ASSERT_NE(reference.pixels.pixels, nullptr);
  StripRenderer coverage(CurveBackend::Coverage);
  StripRenderer gdiplus(CurveBackend::Gdiplus);
  StillMeter meter(1280, 512, light);
  for (int i = 0; i < 256; ++i) PushRandomSample(meter);
  const struct {
    int32_t width, height, tick;
  } sizes[] = {{400, 150, 0}, {400, 150, 7}, {1280, 512, 3}, {777, 301, 11}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message()
                 << size.width << " x " << size.height << ", tick " << size.tick);
    meter.SetClientSize(size.width, size.height);
    meter.m_frameTick = size.tick;
    UpdateScales(meter, true);
    coverage.RenderStrip(meter, ours.bitmap.get());
    gdiplus.RenderStrip(meter, reference.bitmap.get());
    ASSERT_EQ(coverage.Painter()->Backend(), CurveBackend::Coverage);
    ASSERT_EQ(gdiplus.Painter()->Backend(), CurveBackend::Gdiplus);
    GdiFlush();
    const std::vector<bool> band = CurveEdgeBand(coverage.Frame());
    const int left = std::max(0, 1280 - size.width);
    int differing = 0;
    int inBand = 0;
    int compared = 0;
    for (int y = 0; y < std::min(size.height, 512); ++y) {
      for (int x = left; x < 1280; ++x) {
        const size_t i = static_cast<size_t>(y) * 1280 + x;
        if (band[i]) {
          ++inBand;
          continue;
        }
        ++compared;
        const uint32_t a = ours.pixels.pixels[i], b = reference.pixels.pixels[i];
        for (const int shift : {0, 8, 16}) {
          const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                 static_cast<int>((b >> shift) & 0xFF));
          if (d > kTolerance) {
            if (differing++ < 5) {
              ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << a << " vs " << b;
            }
            break;
          }
        }
      }
    }
    EXPECT_EQ(differing, 0);
    // The comparison covers most of the strip, not only a sliver between the bands.
    EXPECT_GT(compared, inBand);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSets, CurveReferenceTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& set) {
                           return set.param ? "light" : "dark";
                         });

}  // namespace
