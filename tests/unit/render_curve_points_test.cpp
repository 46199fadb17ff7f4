// Point lists of the six curves: sample positions, the scroll offset, the closing points, and the
// heights of rate and percentage samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "render/curve_points.h"
#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "render_test_support.h"

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct NamedCurve {
  const char* name;
  const CurvePoints* points;
  int32_t baseline;
};

std::vector<NamedCurve> AllCurves(const StripCurves& c, const StripLayout& l) {
  return {{"download", &c.download, l.netBase},   {"upload", &c.upload, l.netBase},
          {"processor", &c.processor, l.cpuBase}, {"memory", &c.memory, l.memBase},
          {"disk read", &c.diskRead, l.diskBase}, {"disk write", &c.diskWrite, l.diskBase}};
}

TEST(BuildCurvePoints, SamplesSlideLeftWithTheFrameTick) {
  // shift = tick x 5/12 + 2: the newest sample lies at 1275 - shift.
  const struct {
    int32_t tick;
    float shift;
  } rows[] = {{0, 2.0f}, {11, 2.0f + 4.5833333f}, {6, 4.5f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << row.tick);
    StillMeter meter(400, 132);
    meter.m_netScale = meter.m_diskScale = 0.01;
    meter.m_frameTick = row.tick;
    const StripLayout layout = ComputeStripLayout(meter);
    StripCurves curves;
    BuildCurvePoints(meter, layout, curves);
    for (const NamedCurve& curve : AllCurves(curves, layout)) {
      SCOPED_TRACE(curve.name);
      const CurvePoints& p = *curve.points;
      EXPECT_FLOAT_EQ(p[256].x, 1275.0f - row.shift);
      EXPECT_FLOAT_EQ(p[255].x, 1270.0f - row.shift);
      EXPECT_FLOAT_EQ(p[1].x, -row.shift);
    }
  }
}

TEST(BuildCurvePoints, ClosingPointsOnTheBaselineAndPastTheRightBorder) {
  StillMeter meter(400, 132, true);
  meter.m_netScale = meter.m_diskScale = 0.01;
  meter.m_frameTick = 11;
  meter.m_netHistory[255] = {500, 700};
  meter.m_cpuHistory[255] = 40;
  meter.m_memHistory[255] = 60;
  meter.m_diskHistory[255] = {900, 300};
  const StripLayout layout = ComputeStripLayout(meter);
  StripCurves curves;
  BuildCurvePoints(meter, layout, curves);
  for (const NamedCurve& curve : AllCurves(curves, layout)) {
    SCOPED_TRACE(curve.name);
    const CurvePoints& p = *curve.points;
    const auto base = static_cast<float>(curve.baseline);
    EXPECT_EQ(p[0].x, 0.0f);
    EXPECT_EQ(p[0].y, base);
    EXPECT_NE(p[256].y, base);  // the newest sample is off the baseline in every curve
    EXPECT_EQ(p[257].x, p[256].x + 5.0f);
    EXPECT_EQ(p[258].x, p[257].x + 5.0f);
    EXPECT_EQ(p[259].x, p[258].x + 5.0f);
    EXPECT_EQ(p[257].y, p[256].y);
    EXPECT_EQ(p[258].y, p[256].y);
    EXPECT_EQ(p[259].y, base);
  }
}

TEST(BuildCurvePoints, TheNextSampleSetMovesTheNewestFivePixelsLeft) {
  StillMeter meter(400, 132);
  meter.m_netScale = meter.m_diskScale = 0.01;
  meter.m_frameTick = 11;
  meter.PushSamples({1000, 0}, 10, 0, {}, 1);
  const StripLayout layout = ComputeStripLayout(meter);
  StripCurves before;
  BuildCurvePoints(meter, layout, before);
  meter.PushSamples({2000, 0}, 20, 0, {}, 2);
  meter.m_frameTick = 0;
  StripCurves after;
  BuildCurvePoints(meter, layout, after);
  EXPECT_FLOAT_EQ(after.download[256].x, 1273.0f);
  EXPECT_FLOAT_EQ(after.download[255].x, 1268.0f);
  EXPECT_EQ(after.download[255].y, before.download[256].y);
  EXPECT_EQ(after.processor[255].y, before.processor[256].y);
  // Between the last frame of a sample set and the first of the next it moves 5/12 pixel.
  EXPECT_NEAR(before.download[256].x - after.download[255].x, 5.0 / 12,
              2e-4);  // float spacing at 1268
}

TEST(BuildCurvePoints, FullAndEmptyPercentagesLandExactlyOnTheBandEdges) {
  for (const int32_t h : {132, 150, 37, 333, 511, 512}) {
    SCOPED_TRACE(testing::Message() << "h " << h);
    StillMeter meter(1280, h);
    meter.m_cpuHistory[10] = 100;
    meter.m_memHistory[10] = 100;
    const StripLayout layout = ComputeStripLayout(meter);
    StripCurves curves;
    BuildCurvePoints(meter, layout, curves);
    EXPECT_EQ(curves.processor[11].y, static_cast<float>(layout.netBase));
    EXPECT_EQ(curves.processor[12].y, static_cast<float>(layout.cpuBase));
    EXPECT_EQ(curves.memory[11].y, static_cast<float>(layout.cpuBase));
    EXPECT_EQ(curves.memory[12].y, static_cast<float>(layout.memBase));
  }
}

TEST(BuildCurvePoints, PercentagesAreNotTruncated) {
  StillMeter meter(400, 132);
  meter.m_cpuHistory[0] = 50;
  meter.m_memHistory[0] = 25;
  const StripLayout layout = ComputeStripLayout(meter);
  StripCurves curves;
  BuildCurvePoints(meter, layout, curves);
  EXPECT_FLOAT_EQ(curves.processor[1].y, 66.0f - 16.5f);
  EXPECT_FLOAT_EQ(curves.memory[1].y, 99.0f - 8.25f);
}

// Network and disk heights are truncated toward zero; products beyond 32 bits saturate, so a
// sample far below the baseline still lands below it.
TEST(BuildCurvePoints, RateHeightsTruncateAndSaturate) {
  struct Row {
    const char* name;
    int32_t value;
    double scale;
    double expectedHeight;  // above the baseline
  };
  const Row rows[] = {
      {"1000 at 0.03", 1000, 0.03, 30},
      {"999 at 0.03", 999, 0.03, 29},
      {"negative truncates toward zero", -1000, 0.0301, -30},
      {"zero", 0, 0.5, 0},
      {"far above", kMax, 128.0, 2147483647.0},
      {"far below", kMin, 128.0, -2147483648.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, 132);
    meter.m_netScale = meter.m_diskScale = row.scale;
    meter.m_netHistory[7] = {row.value, row.value};
    meter.m_diskHistory[7] = {row.value, row.value};
    const StripLayout layout = ComputeStripLayout(meter);
    StripCurves curves;
    BuildCurvePoints(meter, layout, curves);
    const float netY = static_cast<float>(layout.netBase - row.expectedHeight);
    const float diskY = static_cast<float>(layout.diskBase - row.expectedHeight);
    EXPECT_EQ(curves.download[8].y, netY);
    EXPECT_EQ(curves.upload[8].y, netY);
    EXPECT_EQ(curves.diskRead[8].y, diskY);
    EXPECT_EQ(curves.diskWrite[8].y, diskY);
  }
}

}  // namespace

// Disks at 3 and 6 GB/s: once the scale has settled on them, the faster curve stands at 1 / 1.1
// of a quarter of the strip's height above the disk baseline and the slower one at half that,
// as any rate below 2 GiB/s would; nothing wraps or clamps on the way.
TEST(BuildCurvePoints, DisksFasterThanTwoGibibytesPerSecond) {
  StillMeter meter(400, 500);
  meter.PushSamples({}, 0, 0, {3'000'000'000, 6'000'000'000}, 1);
  UpdateScales(meter, true);
  ASSERT_EQ(meter.m_diskScaleMax, 6600000143);
  const StripLayout layout = ComputeStripLayout(meter);
  StripCurves curves;
  BuildCurvePoints(meter, layout, curves);
  const double quarter = 500 * 0.25;
  const float newestRead = curves.diskRead[kHistoryLength].y;
  const float newestWrite = curves.diskWrite[kHistoryLength].y;
  EXPECT_NEAR(layout.diskBase - newestWrite, quarter / 1.1, 1.0);
  EXPECT_NEAR(layout.diskBase - newestRead, quarter / 1.1 / 2, 1.0);
  // The heights are whole pixels, truncated, like every rate height.
  EXPECT_EQ(newestWrite, static_cast<float>(layout.diskBase - 113));
  EXPECT_EQ(newestRead, static_cast<float>(layout.diskBase - 56));
}
