// Saturating conversions and DPI scaling of the strip's pixel arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "render/pixel_math.h"

namespace {

// Checks the strip's number conversions at the points where their results change. The two
// saturating functions are probed on both sides of the int32_t limits, and DPI scaling at
// fractions of exactly one half.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(SaturatingTrunc, TruncatesInRangeAndHoldsOutOfRange) {
  struct Row {
    double value;
    int32_t expected;
  };
  // 2147483647.9 and -2147483648.9 still truncate into range; from 2^31 up, and from -2^31 - 1
  // down, the result is held. NaN has no nearer limit and gives 0.
  const Row rows[] = {
      {1.9, 1},
      {-1.9, -1},
      {0.0, 0},
      {2147483647.0, kMax},
      {2147483647.9, kMax},
      {2147483648.0, kMax},
      {3.0e9, kMax},
      {-2147483648.0, kMin},
      {-2147483648.9, kMin},
      {-2147483649.0, kMin},
      {-3.0e11, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::nan(""), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(SaturatingTrunc(row.value), row.expected);
  }
}

TEST(SaturateInt32, HoldsWideValues) {
  EXPECT_EQ(SaturateInt32(int64_t{12}), 12);
  EXPECT_EQ(SaturateInt32(int64_t{kMax}), kMax);
  // The limit is widened before 1 is added, because the sum in int32_t would overflow.
  EXPECT_EQ(SaturateInt32(int64_t{kMax} + 1), kMax);
  EXPECT_EQ(SaturateInt32(int64_t{kMin}), kMin);
  EXPECT_EQ(SaturateInt32(int64_t{kMin} - 1), kMin);
}

TEST(ScaledPx, RoundsHalvesAwayFromZero) {
  struct Row {
    int32_t n;
    int32_t dpi;
    int32_t expected;
  };
  // The factor is dpi / 96: 3 at 144 is 4.5 and gives 5, -3 gives -5, and 1 at 120 is 1.25 and
  // gives 1.
  const Row rows[] = {
      {4, 96, 4},  {3, 144, 5}, {4, 144, 6},   {18, 144, 27}, {-3, 144, -5},
      {2, 120, 3}, {1, 120, 1}, {20, 120, 25}, {8, 192, 16},  {4, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "n " << row.n << " at " << row.dpi << " dpi");
    EXPECT_EQ(ScaledPx(row.n, row.dpi), row.expected);
  }
}

}  // namespace
