#pragma once
// A point in double precision: the points of a curve can lie far outside the 32-bit-float-exact
// range (a saturated sample sits 2^31 pixels above its baseline).

struct PointD {
  double x = 0.0;
  double y = 0.0;
};
