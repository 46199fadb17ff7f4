/*
 * Narrows doubles and 64-bit integers by testing the range before each cast, and builds both DPI
 * conversions on one rounded division whose 64-bit product cannot overflow.
 */
#include "render/pixel_math.h"

#include <cmath>
#include <limits>

namespace {
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
}  // namespace

int32_t SaturatingTrunc(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  if (t <= static_cast<double>(kMin)) return kMin;
  if (t >= static_cast<double>(kMax)) return kMax;
  return static_cast<int32_t>(t);
}

int64_t SaturatingTrunc64(double value) {
  if (std::isnan(value)) return 0;
  const double t = std::trunc(value);
  // 2^63, the first double past the range; -2^63 is its bottom, exactly.
  constexpr double kLimit = 9223372036854775808.0;
  if (t <= -kLimit) return std::numeric_limits<int64_t>::min();
  // Equality must saturate too: the largest int64_t has no exact double, and 2^63 itself does not
  // fit the cast.
  if (t >= kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(t);
}

int32_t SaturateInt32(int64_t value) {
  if (value < kMin) return kMin;
  if (value > kMax) return kMax;
  return static_cast<int32_t>(value);
}

namespace {

// n x m / d rounded half away from zero, as the system's multiply-divide does; d > 0.
int32_t MulDivRounded(int32_t n, int32_t m, int32_t d) {
  const int64_t product = static_cast<int64_t>(n) * m;
  // Division truncates toward zero, so the half takes the product's sign: -2 at 120 DPI gives
  // (-240 - 48) / 96 = -3.
  const int64_t half = product < 0 ? -(d / 2) : d / 2;
  return SaturateInt32((product + half) / d);
}

}  // namespace

int32_t ScaledPx(int32_t n, int32_t dpi) {
  return MulDivRounded(n, dpi, 96);
}

// 720 is 72 points per inch times ten tenths: size 110 at 96 DPI gives (10560 + 360) / 720 = 15.
int32_t PointFontHeight(int32_t sizeTenths, int32_t dpi) {
  return MulDivRounded(dpi, sizeTenths, 720);
}
