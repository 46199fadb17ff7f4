/*
 * Turns a stored rectangle into the one to show and keeps both. Restore and Recheck go through
 * ShownPlace, which asks for the nearest monitor only when none shows the rectangle, then lets
 * FitInside clamp each axis to that monitor's work area. Applied and Placed feed back what became
 * of the window. Right and bottom edges are exclusive, so rectangles that merely touch do not
 * overlap.
 */
#include "app/strip_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Edges in 64 bits: a stored place and size may be any 32-bit numbers.
struct Edges {
  int64_t left, top, right, bottom;
};

// The rectangle that stands for `r` when asking the monitors: a stored size of zero or less
// covers the one pixel at its place.
Edges ProbeEdges(const PixelRect& r) {
  return {r.x, r.y, int64_t{r.x} + std::max<int64_t>(r.width, 1),
          int64_t{r.y} + std::max<int64_t>(r.height, 1)};
}

Edges EdgesOf(const PixelRect& r) {
  return {r.x, r.y, int64_t{r.x} + r.width, int64_t{r.y} + r.height};
}

int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
  return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

int64_t Gap(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
  // At most one difference is positive; spans that overlap or touch give 0.
  return std::max<int64_t>({0, b0 - a1, a0 - b1});
}

int32_t FitAxis(int32_t at, int32_t size, int32_t areaAt, int32_t areaSize) {
  // The last start that still fits: size 400 in an area from 0 to 1920 gives 1520, so a start of
  // 2500 becomes 1520.
  const int64_t last = int64_t{areaAt} + areaSize - std::max<int64_t>(size, 1);
  // Also keeps std::clamp's bounds in order, without which its behaviour is undefined.
  if (last <= areaAt) return areaAt;
  return static_cast<int32_t>(std::clamp<int64_t>(at, areaAt, last));
}

}  // namespace

bool MonitorTable::AnyShows(const PixelRect& r) {
  const Edges p = ProbeEdges(r);
  return std::any_of(m_monitors.begin(), m_monitors.end(), [&p](const MonitorAreas& m) {
    const Edges e = EdgesOf(m.monitor);
    return Overlap(p.left, p.right, e.left, e.right) > 0 &&
           Overlap(p.top, p.bottom, e.top, e.bottom) > 0;
  });
}

std::optional<MonitorAreas> MonitorTable::Nearest(const PixelRect& r) {
  const Edges p = ProbeEdges(r);
  std::optional<MonitorAreas> best;
  double bestArea = 0, bestDistance = 0;
  for (const MonitorAreas& m : m_monitors) {
    const Edges e = EdgesOf(m.monitor);
    const double area = static_cast<double>(Overlap(p.left, p.right, e.left, e.right)) *
                        static_cast<double>(Overlap(p.top, p.bottom, e.top, e.bottom));
    const double distance = std::hypot(static_cast<double>(Gap(p.left, p.right, e.left, e.right)),
                                       static_cast<double>(Gap(p.top, p.bottom, e.top, e.bottom)));
    // The first monitor is taken even with no overlap, so only an empty table yields no result.
    if (!best || area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance)) {
      best = m;
      bestArea = area;
      bestDistance = distance;
    }
  }
  return best;
}

PixelRect FitInside(const PixelRect& r, const PixelRect& area) {
  return {FitAxis(r.x, r.width, area.x, area.width), FitAxis(r.y, r.height, area.y, area.height),
          r.width, r.height};
}

PixelRect ShownPlace(const PixelRect& stored, MonitorQueries& monitors) {
  if (monitors.AnyShows(stored)) return stored;
  const std::optional<MonitorAreas> nearest = monitors.Nearest(stored);
  return nearest ? FitInside(stored, nearest->work) : stored;
}

const PixelRect& StripPlace::Restore(const PixelRect& stored, MonitorQueries& monitors) {
  m_stored = stored;
  return Recheck(monitors);
}

const PixelRect& StripPlace::Recheck(MonitorQueries& monitors) {
  // Computed from the stored place, not the last shown one, so repeated monitor changes do not add
  // up.
  m_shown = ShownPlace(m_stored, monitors);
  return m_shown;
}

void StripPlace::Applied(const PixelRect& window) {
  // Must be compared before m_shown is overwritten. If stored x is 2500 but 1520 is shown, only
  // the size is taken and 2500 survives.
  if (m_shown == m_stored) {
    m_stored = window;
  } else {
    m_stored.width = window.width;
    m_stored.height = window.height;
  }
  m_shown = window;
}

void StripPlace::Placed(const PixelRect& r) {
  m_stored = r;
  m_shown = r;
}
