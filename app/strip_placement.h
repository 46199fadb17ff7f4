#pragma once
// Where the strip is shown: at its stored place when any monitor shows that place even in part,
// otherwise at the same size wholly inside the work area of the nearest monitor (a laptop that
// left its dock starts without the monitor the strip was on). The stored place stays the user's
// until a move or a resize, so that the strip returns when that monitor is back.

#include <optional>
#include <utility>
#include <vector>

#include "model/pixel_types.h"

// One monitor: its whole rectangle and its work area (without the taskbar), screen pixels.
struct MonitorAreas {
  PixelRect monitor;
  PixelRect work;
  friend bool operator==(const MonitorAreas&, const MonitorAreas&) = default;
};

// What the placement asks of the monitors; the system answers on Windows, a table in tests.
class MonitorQueries {
 public:
  virtual ~MonitorQueries() = default;
  // Whether any monitor shows a part of `r`.
  virtual bool AnyShows(const PixelRect& r) = 0;
  // The monitor nearest to `r`; none when there is no monitor to ask about.
  virtual std::optional<MonitorAreas> Nearest(const PixelRect& r) = 0;
};

// A fixed layout of monitors, primary first, answered as the system answers for its monitors:
// the nearest is the one with the largest part of the rectangle, else the one at the shortest
// distance from it; the earlier one of equals.
class MonitorTable final : public MonitorQueries {
 public:
  MonitorTable() = default;
  explicit MonitorTable(std::vector<MonitorAreas> monitors) : m_monitors(std::move(monitors)) {}
  bool AnyShows(const PixelRect& r) override;
  std::optional<MonitorAreas> Nearest(const PixelRect& r) override;
  std::vector<MonitorAreas> m_monitors;
};

// `r` moved, at its size, wholly into `area`; to the area's left or top edge on a side where it
// is larger than the area.
PixelRect FitInside(const PixelRect& r, const PixelRect& area);

// The place to show for the stored one.
PixelRect ShownPlace(const PixelRect& stored, MonitorQueries& monitors);

// The strip's place as stored and as shown.
class StripPlace {
 public:
  // The place as read from the settings; returns the place to show.
  const PixelRect& Restore(const PixelRect& stored, MonitorQueries& monitors);
  // The monitors changed: returns the place to show now.
  const PixelRect& Recheck(MonitorQueries& monitors);
  // The user moved or resized the strip to `r`: where it is becomes its stored place.
  void Placed(const PixelRect& r);
  // The window as the system made it from the place shown: a size it did not take as given (one
  // of zero or less, say) is stored as it took it, and so is the place while it is the stored one.
  void Applied(const PixelRect& window);

  const PixelRect& Stored() const { return m_stored; }
  const PixelRect& Shown() const { return m_shown; }

 private:
  PixelRect m_stored{100, 100, 400, 150};
  PixelRect m_shown{100, 100, 400, 150};
};
