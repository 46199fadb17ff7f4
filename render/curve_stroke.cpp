#include "render/curve_stroke.h"

#include <algorithm>
#include <cmath>

namespace {

using Segment = StrokeSegment;

PointD Offset(PointD p, PointD dir, double d) {
  // The normal is the direction turned a quarter towards +y from +x.
  return {p.x - dir.y * d, p.y + dir.x * d};
}

// The side of the pen at distance d (negative for the other side) around the join of a and b.
// On the inner side of the turn the two edges are cut where they cross, which is exact while
// the crossing lies on both segments; next to a shorter segment the edge goes round the pivot
// instead, which covers the same area with a small overlap of winding 2 (an edge pixel there can
// read at most that overlap's area too much). The outer side is mitred up to the limit.
void Join(const Segment& a, const Segment& b, double d, std::vector<PointD>& out) {
  const double cross = a.dir.x * b.dir.y - a.dir.y * b.dir.x;
  const double dot = a.dir.x * b.dir.x + a.dir.y * b.dir.y;
  const PointD endA = Offset(a.to, a.dir, d);
  const PointD startB = Offset(b.from, b.dir, d);
  if (std::fabs(cross) < 1e-12 && dot > 0.0) {
    out.push_back(endA);
    return;
  }
  const bool inner = cross * d < 0.0;
  const double k = d / (1.0 + dot);  // mitre point = pivot + (na + nb) x k
  const PointD miter = {a.to.x - (a.dir.y + b.dir.y) * k, a.to.y + (a.dir.x + b.dir.x) * k};
  if (inner) {
    const double trim = std::fabs(d * cross) / (1.0 + dot);
    if (dot > 0.0 && trim <= 0.5 * std::min(a.length, b.length)) {
      out.push_back(miter);
    } else {
      out.push_back(endA);
      out.push_back(a.to);
      out.push_back(startB);
    }
    return;
  }
  if (1.0 + dot >= 2.0 / (kMiterLimit * kMiterLimit)) {
    out.push_back(miter);
  } else {
    out.push_back(endA);
    out.push_back(startB);
  }
}

Segment Reversed(const Segment& s) {
  return {s.to, s.from, {-s.dir.x, -s.dir.y}, s.length};
}

}  // namespace

void Stroker::Build(std::span<const PointD> line, double width, std::vector<PointD>& polygon) {
  polygon.clear();
  m_segments.clear();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const PointD a = m_segments.empty() ? line[i] : m_segments.back().to;
    const PointD b = line[i + 1];
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    if (!(length > 1e-9)) continue;  // a point repeated: no direction to offset along
    m_segments.push_back({a, b, {(b.x - a.x) / length, (b.y - a.y) / length}, length});
  }
  if (m_segments.empty()) return;
  const double d = width * 0.5;
  // Out along one side: the start of the first segment's edge, the joins, the end of the last.
  polygon.push_back(Offset(m_segments.front().from, m_segments.front().dir, d));
  for (size_t i = 0; i + 1 < m_segments.size(); ++i) {
    Join(m_segments[i], m_segments[i + 1], d, polygon);
  }
  polygon.push_back(Offset(m_segments.back().to, m_segments.back().dir, d));
  // Back along the other, where the same offset lies when walking the other way.
  polygon.push_back(Offset(m_segments.back().to, m_segments.back().dir, -d));
  for (size_t i = m_segments.size() - 1; i > 0; --i) {
    Join(Reversed(m_segments[i]), Reversed(m_segments[i - 1]), d, polygon);
  }
  polygon.push_back(Offset(m_segments.front().from, m_segments.front().dir, -d));
}
