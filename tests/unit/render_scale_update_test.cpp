// The per-frame rescaling: samples in view, peaks, scale maxima, targets and how the scales move.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/easing.h"
#include "render/curve_points.h"
#include "render/scale_update.h"
#include "render_test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(FirstVisibleSample, FollowsTheWidthFivePixelsPerSample) {
  const int32_t rows[][2] = {{1280, 0}, {1300, 0}, {640, 128}, {400, 176},
                             {9, 255},  {5, 255},  {4, 256},   {0, 256}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "w " << row[0]);
    EXPECT_EQ(FirstVisibleSample(row[0]), row[1]);
  }
}

TEST(UpdateScales, PeaksComeOnlyFromVisibleSamples) {
  struct Row {
    int32_t width;
    int32_t index;  // where the only non-zero sample lies
    int32_t expectedMax;
  };
  const Row rows[] = {
      {1280, 0, 1100}, {640, 127, 0}, {640, 128, 1100}, {4, 255, 0}, {5, 255, 1100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "w " << row.width << ", sample " << row.index);
    StillMeter meter(row.width, 132);
    meter.m_netHistory[row.index] = {1000, 0};
    meter.m_diskHistory[row.index] = {0, 1000};
    UpdateScales(meter, true);
    EXPECT_EQ(meter.m_netScaleMax, row.expectedMax);
    EXPECT_EQ(meter.m_diskScaleMax, row.expectedMax);
  }
}

// Network and disk maxima alike: below 2^31 as they were in 32 bits, and past it no longer held.
TEST(ScaleMaximum, UsesTheSinglePrecisionFactorAndSaturates) {
  const int64_t rows[][2] = {
      {0, 0},
      {10, 11},
      {1000, 1100},
      {1000000000, 1100000023},  // 1.1 in single precision, not 1.1
      {1952257819, kMax},        // the largest peak whose maximum fits 32 bits
      {1952257820, 2147483648},  // 2^31: past the 32-bit range, not held there
      {kMax, 2362232062},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "peak " << row[0]);
    EXPECT_EQ(ScaleMaximum(row[0]), row[1]);
  }
}

// The disks' maximum in 64 bits: the same factor, held only at the 64-bit range.
TEST(ScaleMaximum, DiskMaximaPassTwoGibibytesPerSecond) {
  const int64_t rows[][2] = {
      {1000, 1100},
      {kMax, 2362232062},
      {3'000'000'000, 3300000071},
      {6'000'000'000, 6600000143},
      {INT64_MAX, INT64_MAX},
      {INT64_MIN, INT64_MIN},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "peak " << row[0]);
    EXPECT_EQ(ScaleMaximum(row[0]), row[1]);
  }
}

TEST(UpdateScales, MaximaAndTargetsFromTheLargestVisibleValue) {
  struct Row {
    const char* name;
    RatePair net;
    DiskRatePair disk;
    int64_t netMax;
    int64_t diskMax;
    double netTarget;
    double diskTarget;
  };
  const Row rows[] = {
      {"download 1000", {1000, 10}, {0, 1000}, 1100, 1100, 33.0 / 1100, 33.0 / 1100},
      {"upload larger", {10, 2000}, {2000, 3}, 2200, 2200, 33.0 / 2200, 33.0 / 2200},
      {"negatives only", {-5000, -1}, {-1, -7}, 0, 0, kInf, kInf},
      // Both maxima, in 64 bits, are 1.1 times the peak like any other.
      {"huge peak",
       {kMax, 0},
       {0, kMax},
       2362232062,
       2362232062,
       33.0 / 2362232062,
       33.0 / 2362232062},
      {"fast link, 3 GB/s", {3'000'000'000, 1}, {0, 0}, 3300000071, 0, 33.0 / 3300000071, kInf},
      {"fast link, 12 GB/s", {1, 12'000'000'000}, {0, 0}, 13200000286, 0, 33.0 / 13200000286, kInf},
      {"fast disk, 3 GB/s", {0, 0}, {3'000'000'000, 1}, 0, 3300000071, kInf, 33.0 / 3300000071},
      {"fast disk, 6 GB/s", {0, 0}, {1, 6'000'000'000}, 0, 6600000143, kInf, 33.0 / 6600000143},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, 132);
    meter.m_netHistory[200] = row.net;
    meter.m_diskHistory[200] = row.disk;
    UpdateScales(meter, true);
    EXPECT_EQ(meter.m_netScaleMax, row.netMax);
    EXPECT_EQ(meter.m_diskScaleMax, row.diskMax);
    EXPECT_DOUBLE_EQ(meter.m_netScale, row.netTarget);
    EXPECT_DOUBLE_EQ(meter.m_diskScale, row.diskTarget);
  }
}

// How both scales move for one update; each row is applied to the network and the disk scale.
TEST(UpdateScales, StartsJumpsOrLeavesTheTransition) {
  struct Row {
    const char* name;
    int32_t height;
    double scale;  // current scale
    int32_t step;  // 0 idle, else running towards 0.5 from 0.25
    int32_t peak;  // the only visible value
    bool immediate;
    double expScale;
    int32_t expStep;
    double expFrom;
    double expTo;
  };
  // With h = 132 a peak of 1000 gives the target 0.03.
  const Row rows[] = {
      {"idle, new target: start", 132, 0.1, 0, 1000, false, 0.1, 1, 0.1, 0.03},
      {"idle, new target, resize: jump", 132, 0.1, 0, 1000, true, 0.03, 0, 0.0, 0.0},
      {"running: not retargeted", 132, 0.3, 5, 1000, false, 0.3, 5, 0.25, 0.5},
      {"running, resize: jump", 132, 0.3, 5, 1000, true, 0.03, 0, 0.25, 0.5},
      {"running, resize, target where the scale is: dropped", 132, 0.03, 5, 1000, true, 0.03, 0,
       0.25, 0.5},
      {"same target: nothing", 132, 0.03, 0, 1000, false, 0.03, 0, 0.0, 0.0},
      {"maximum 0 at start-up: jump", 132, 0.0, 0, 0, false, kInf, 0, 0.0, 0.0},
      {"from infinite to finite: jump", 132, kInf, 0, 1000, false, 0.03, 0, 0.0, 0.0},
      {"running, maximum drops to 0: jump", 132, 0.3, 5, 0, false, kInf, 0, 0.25, 0.5},
      {"height 0 and maximum 0: NaN", 0, 0.1, 0, 0, false, std::nan(""), 0, 0.0, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, row.height);
    meter.m_netHistory[255] = {row.peak, 0};
    meter.m_diskHistory[255] = {0, row.peak};
    meter.m_netScale = meter.m_diskScale = row.scale;
    meter.m_netAnimStep = meter.m_diskAnimStep = row.step;
    if (row.step != 0) {
      meter.m_netAnimFrom = meter.m_diskAnimFrom = 0.25;
      meter.m_netAnimTo = meter.m_diskAnimTo = 0.5;
    }
    UpdateScales(meter, row.immediate);
    const struct {
      std::string band;
      double scale;
      int32_t step;
      double from;
      double to;
    } bands[] = {
        {"network", meter.m_netScale, meter.m_netAnimStep, meter.m_netAnimFrom, meter.m_netAnimTo},
        {"disk", meter.m_diskScale, meter.m_diskAnimStep, meter.m_diskAnimFrom, meter.m_diskAnimTo},
    };
    for (const auto& band : bands) {
      SCOPED_TRACE(band.band);
      if (std::isnan(row.expScale)) {
        EXPECT_TRUE(std::isnan(band.scale));
      } else {
        EXPECT_DOUBLE_EQ(band.scale, row.expScale);
      }
      EXPECT_EQ(band.step, row.expStep);
      EXPECT_DOUBLE_EQ(band.from, row.expFrom);
      EXPECT_DOUBLE_EQ(band.to, row.expTo);
    }
  }
}

// Fast disks: the scale eases between the 64-bit maxima of a slow disk and one at 6 GB/s, and
// between 3 and 6 GB/s either way, step by step from the old scale to exactly the new one; the
// newest peak ends 29 rows above the baseline (33 rows for 1.1 times it), as at any rate.
TEST(UpdateScales, DiskScaleEasesBetweenFastRates) {
  struct Row {
    const char* name;
    int64_t before;  // the peak settled on
    int64_t after;   // the peak that replaces it
    int64_t maxBefore;
    int64_t maxAfter;
  };
  const Row rows[] = {
      {"3 MB/s to 6 GB/s", 3'145'728, 6'000'000'000, 3460300, 6600000143},
      {"3 GB/s to 6 GB/s", 3'000'000'000, 6'000'000'000, 3300000071, 6600000143},
      {"6 GB/s to 3 GB/s", 6'000'000'000, 3'000'000'000, 6600000143, 3300000071},
      {"just under 2 GiB/s to 6 GB/s", kMax, 6'000'000'000, 2362232062, 6600000143},
  };
  constexpr int32_t kBaseline = 130;  // D of a 400 x 132 strip
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, 132);
    meter.m_diskHistory[255] = {row.before, row.before / 2};
    UpdateScales(meter, true);
    ASSERT_EQ(meter.m_diskScaleMax, row.maxBefore);
    const double from = 33.0 / static_cast<double>(row.maxBefore);
    const double to = 33.0 / static_cast<double>(row.maxAfter);
    ASSERT_DOUBLE_EQ(meter.m_diskScale, from);

    meter.m_diskHistory[255] = {row.after / 2, row.after};
    UpdateScales(meter, false);
    EXPECT_EQ(meter.m_diskScaleMax, row.maxAfter);
    EXPECT_EQ(meter.m_diskAnimStep, 1);
    EXPECT_DOUBLE_EQ(meter.m_diskAnimFrom, from);
    EXPECT_DOUBLE_EQ(meter.m_diskAnimTo, to);
    float lastY = RateY(kBaseline, row.after, meter.m_diskScale);
    for (int32_t step = 1; step <= ScaleTransition::kSteps; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      ASSERT_TRUE(meter.DiskTransition().Step());
      if (step < ScaleTransition::kSteps) {
        const double eased = EaseCubicBezier(step / 20.0, 0.25, 0.1, 0.25, 1.0);
        EXPECT_DOUBLE_EQ(meter.m_diskScale, from + eased * (to - from));
      } else {
        EXPECT_EQ(meter.m_diskScale, to);
      }
      // The newest peak moves one way only: down when the scale grows, up when it shrinks.
      const float y = RateY(kBaseline, row.after, meter.m_diskScale);
      EXPECT_TRUE(row.after > row.before ? y >= lastY : y <= lastY) << lastY << " then " << y;
      lastY = y;
    }
    EXPECT_EQ(meter.m_diskAnimStep, 0);
    EXPECT_FALSE(meter.DiskTransition().Step());
    EXPECT_EQ(RateY(kBaseline, row.after, meter.m_diskScale), 101.0f);
    EXPECT_EQ(RateY(kBaseline, row.after / 2, meter.m_diskScale), 116.0f);
  }
}

// A transition that began between finite values ends at its old target; the next update then
// starts towards the new one.
TEST(UpdateScales, TargetChangedDuringATransitionIsTakenUpAfterIt) {
  StillMeter meter(400, 132);
  meter.m_netHistory[255] = {1000, 0};
  UpdateScales(meter, true);
  meter.m_netHistory[255] = {2000, 0};
  UpdateScales(meter, false);
  ASSERT_EQ(meter.m_netAnimStep, 1);
  meter.m_netHistory[255] = {4000, 0};
  for (int32_t i = 1; i < ScaleTransition::kSteps; ++i) {
    ASSERT_TRUE(meter.NetTransition().Step());
    UpdateScales(meter, false);
    ASSERT_DOUBLE_EQ(meter.m_netAnimTo, 33.0 / 2200) << "step " << i;
  }
  ASSERT_TRUE(meter.NetTransition().Step());
  EXPECT_DOUBLE_EQ(meter.m_netScale, 33.0 / 2200);
  EXPECT_EQ(meter.m_netAnimStep, 0);
  UpdateScales(meter, false);
  EXPECT_EQ(meter.m_netAnimStep, 1);
  EXPECT_DOUBLE_EQ(meter.m_netAnimFrom, 33.0 / 2200);
  EXPECT_DOUBLE_EQ(meter.m_netAnimTo, 33.0 / 4400);
}

}  // namespace
