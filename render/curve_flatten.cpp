#include "render/curve_flatten.h"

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

// Pieces for the given flatness: ceil(sqrt(3/4 x the largest second difference / flatness)),
// which bounds the distance between the curve and its polyline.
double PiecesFor(const Cubic& c) {
  const double ax = c.p0.x - 2 * c.c1.x + c.c2.x;
  const double ay = c.p0.y - 2 * c.c1.y + c.c2.y;
  const double bx = c.c1.x - 2 * c.c2.x + c.p1.x;
  const double by = c.c1.y - 2 * c.c2.y + c.p1.y;
  const double dd = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
  return std::ceil(std::sqrt(0.75 * dd / kFlatness));
}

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

}  // namespace

void FlattenCubic(PointD p0, PointD c1, PointD c2, PointD p1, const FlattenBounds& bounds,
                  std::vector<PointD>& line) {
  const Cubic whole{p0, c1, c2, p1, 0};
  if (Outside(whole, bounds)) {
    line.push_back(p1);
    return;
  }
  if (const double pieces = PiecesFor(whole); pieces <= kMaxPieces) {
    Emit(whole, pieces, line);
    return;
  }
  Cubic stack[kMaxDepth + 2];
  int top = 0;
  stack[top++] = whole;
  while (top > 0) {
    const Cubic c = stack[--top];
    if (Outside(c, bounds)) {
      line.push_back(c.p1);
      continue;
    }
    const double pieces = PiecesFor(c);
    if (pieces > kMaxPieces && c.depth < kMaxDepth) {
      // de Casteljau at one half; the first half is taken first.
      const PointD a = Mid(c.p0, c.c1), b = Mid(c.c1, c.c2), d = Mid(c.c2, c.p1);
      const PointD ab = Mid(a, b), bd = Mid(b, d);
      const PointD m = Mid(ab, bd);
      stack[top++] = {m, bd, d, c.p1, c.depth + 1};
      stack[top++] = {c.p0, a, ab, m, c.depth + 1};
      continue;
    }
    Emit(c, pieces, line);
  }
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
