// Flattening by halving where a segment's control points lie near its chord and by equal
// parameter steps where they do not, with the number of steps bounded by the flatness; segments
// outside the bounds become their chords.

#include "raster/curve_flatten.h"

#include <algorithm>
#include <cmath>

namespace {

struct Cubic {
  PointD p0, c1, c2, p1;
  int depth = 0;
};

PointD Mid(PointD a, PointD b) {
  return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

bool Outside(const Cubic& c, const FlattenBounds& b) {
  const auto [minX, maxX] = std::minmax({c.p0.x, c.c1.x, c.c2.x, c.p1.x});
  const auto [minY, maxY] = std::minmax({c.p0.y, c.c1.y, c.c2.y, c.p1.y});
  return maxX < b.left || minX > b.right || maxY < b.top || minY > b.bottom;
}

// The square of the larger second difference of the control points, which bounds how far the
// curve strays from a polyline of equal parameter steps.
double Bend2(const Cubic& c) {
  const double ax = c.p0.x - 2 * c.c1.x + c.c2.x;
  const double ay = c.p0.y - 2 * c.c1.y + c.c2.y;
  const double bx = c.c1.x - 2 * c.c2.x + c.p1.x;
  const double by = c.c1.y - 2 * c.c2.y + c.p1.y;
  return std::max(ax * ax + ay * ay, bx * bx + by * by);
}

// Pieces for the given flatness: ceil(sqrt(3/4 x the second difference / flatness)), which
// bounds the distance between the curve and its polyline.
double PiecesFor(double bend2) {
  return std::ceil(std::sqrt(0.75 * std::sqrt(bend2) / kFlatness));
}

// The same bound against a number of pieces n, without roots: n pieces suffice where 3/4 x the
// second difference / flatness is at most n^2.
double BendFor(double n) {
  const double limit = n * n * kFlatness / 0.75;
  return limit * limit;
}

// Whether the segment may stand as its chord: both control points project onto the chord
// between its ends and lie within 4/3 of the flatness of its line. Every point of the curve mixes
// the four points with the control points' weights summing to at most 3/4, so it then lies within
// the flatness of the chord. A steep segment whose bend runs along its chord is flat after a
// halving or two, where equal steps of the parameter would take many pieces.
bool Flat(const Cubic& c) {
  const double dx = c.p1.x - c.p0.x, dy = c.p1.y - c.p0.y;
  const double length2 = dx * dx + dy * dy;
  constexpr double kLimit = kFlatness * 4.0 / 3.0;
  const auto near = [&](PointD q) {
    const double qx = q.x - c.p0.x, qy = q.y - c.p0.y;
    const double along = qx * dx + qy * dy;
    const double across = qx * dy - qy * dx;
    return along >= 0.0 && along <= length2 && across * across <= kLimit * kLimit * length2;
  };
  return length2 > 0.0 && near(c.c1) && near(c.c2);
}

// Halvings tried before a segment takes equal steps of its parameter.
constexpr int kFlatTries = 2;

// A segment that needs more pieces than this is halved first, so that a segment reaching far
// outside the bounds spends its pieces on the half that can show.
constexpr double kMaxPieces = 16;
constexpr int kMaxDepth = 40;

// The points at n equal steps of the curve's parameter after p0, p1 last.
void Emit(const Cubic& c, double pieces, std::vector<PointD>& line) {
  const int n = static_cast<int>(std::clamp(pieces, 1.0, kMaxPieces));
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double u = 1.0 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    line.push_back({w0 * c.p0.x + w1 * c.c1.x + w2 * c.c2.x + w3 * c.p1.x,
                    w0 * c.p0.y + w1 * c.c1.y + w2 * c.c2.y + w3 * c.p1.y});
  }
  line.push_back(c.p1);
}

// The segment into line: as its chord where it cannot show or is flat, else halved a few times
// and then in equal steps of its parameter.
void FlattenPart(const Cubic& c, const FlattenBounds& bounds, std::vector<PointD>& line) {
  if (Outside(c, bounds)) {
    line.push_back(c.p1);
    return;
  }
  const double bend2 = Bend2(c);
  if (bend2 <= BendFor(1.0) || Flat(c)) {
    line.push_back(c.p1);
    return;
  }
  if ((bend2 > BendFor(kMaxPieces) || c.depth < kFlatTries) && c.depth < kMaxDepth) {
    // de Casteljau at one half; the first half is taken first.
    const PointD a = Mid(c.p0, c.c1), b = Mid(c.c1, c.c2), d = Mid(c.c2, c.p1);
    const PointD ab = Mid(a, b), bd = Mid(b, d);
    const PointD m = Mid(ab, bd);
    FlattenPart({c.p0, a, ab, m, c.depth + 1}, bounds, line);
    FlattenPart({m, bd, d, c.p1, c.depth + 1}, bounds, line);
    return;
  }
  Emit(c, PiecesFor(bend2), line);
}

}  // namespace

void FlattenCubic(PointD p0, PointD c1, PointD c2, PointD p1, const FlattenBounds& bounds,
                  std::vector<PointD>& line) {
  FlattenPart({p0, c1, c2, p1, 0}, bounds, line);
}

size_t FlattenChain(std::span<const PointF> beziers, const FlattenBounds& bounds, size_t mark,
                    std::vector<PointD>& line) {
  line.clear();
  if (beziers.empty()) return 0;
  const auto d = [&](size_t i) { return PointD{beziers[i].x, beziers[i].y}; };
  line.push_back(d(0));
  size_t marked = 0;
  for (size_t i = 0; i + 3 < beziers.size(); i += 3) {
    if (i == mark) marked = line.size() - 1;
    FlattenCubic(d(i), d(i + 1), d(i + 2), d(i + 3), bounds, line);
  }
  return marked;
}
