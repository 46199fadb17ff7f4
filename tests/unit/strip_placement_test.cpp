// Where the strip is shown for its stored place over layouts of monitors, and what stays stored
// when the monitors change and when the user moves or resizes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/strip_placement.h"

namespace {

// Monitors of 1920 x 1080 with a taskbar of 40 at the bottom, and one of 1600 x 900 to the left.
const MonitorAreas kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}};
const MonitorAreas kRight{{1920, 0, 1920, 1080}, {1920, 0, 1920, 1040}};
const MonitorAreas kLeft{{-1600, 0, 1600, 900}, {-1600, 0, 1600, 860}};

struct Row {
  const char* name;
  std::vector<MonitorAreas> layout;
  PixelRect stored;
  PixelRect shown;
};

const Row kRows[] = {
    {"one monitor", {kPrimary}, {100, 100, 400, 150}, {100, 100, 400, 150}},
    {"two side by side, on the second",
     {kPrimary, kRight},
     {2500, 300, 400, 150},
     {2500, 300, 400, 150}},
    {"the second is gone", {kPrimary}, {2500, 300, 400, 150}, {1520, 300, 400, 150}},
    {"partly visible", {kPrimary}, {1800, 1000, 400, 150}, {1800, 1000, 400, 150}},
    {"left of the primary", {kPrimary, kLeft}, {-1200, 100, 400, 150}, {-1200, 100, 400, 150}},
    {"the left one is gone", {kPrimary}, {-1200, 100, 400, 150}, {0, 100, 400, 150}},
    {"the right one of three is gone",
     {kLeft, kPrimary},
     {4000, -500, 400, 150},
     {1520, 0, 400, 150}},
    {"beyond the corner, into the work area",
     {kPrimary},
     {3000, 2000, 400, 150},
     {1520, 890, 400, 150}},
    {"larger than the work area", {kPrimary}, {5000, 100, 2500, 1200}, {0, 0, 2500, 1200}},
    {"no size, on the monitor", {kPrimary}, {10, 10, 0, 0}, {10, 10, 0, 0}},
    {"no size, on no monitor", {kPrimary}, {-50, -50, 0, -3}, {0, 0, 0, -3}},
    {"the extremes of the stored numbers",
     {kPrimary},
     {INT32_MAX, INT32_MIN, INT32_MAX, 150},
     {0, 0, INT32_MAX, 150}},
    {"a monitor's right edge is not on it",
     {kPrimary},
     {1920, 100, 400, 150},
     {1520, 100, 400, 150}},
    {"no monitor to ask", {}, {-5000, 0, 400, 150}, {-5000, 0, 400, 150}},
};

TEST(StripPlacement, ShownPlaceOverMonitorLayouts) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    MonitorTable monitors(row.layout);
    StripPlace place;
    EXPECT_EQ(place.Restore(row.stored, monitors), row.shown);
    EXPECT_EQ(place.Shown(), row.shown);
    EXPECT_EQ(place.Stored(), row.stored) << "the stored place is kept as it was read";
  }
}

// Undocked and docked again: the strip comes back to its monitor while the user has not moved it;
// once moved or resized, where it is is its stored place, and a later change of the monitors
// leaves it there.
TEST(StripPlacement, StoredPlaceStaysUntilAMoveOrAResize) {
  const PixelRect onRight{2500, 300, 400, 150};
  MonitorTable docked({kPrimary, kRight});
  MonitorTable undocked({kPrimary});
  struct Step {
    const char* what;
    MonitorTable* monitors;  // a change of the monitors; null: the user's gesture below
    PixelRect placed;        // the gesture's result
    PixelRect shown, stored;
  };
  const Step steps[] = {
      {"started undocked", &undocked, {}, {1520, 300, 400, 150}, onRight},
      {"docked", &docked, {}, onRight, onRight},
      {"undocked again", &undocked, {}, {1520, 300, 400, 150}, onRight},
      {"a move", nullptr, {1400, 200, 400, 150}, {1400, 200, 400, 150}, {1400, 200, 400, 150}},
      {"docked after the move", &docked, {}, {1400, 200, 400, 150}, {1400, 200, 400, 150}},
      {"a resize", nullptr, {1400, 200, 600, 200}, {1400, 200, 600, 200}, {1400, 200, 600, 200}},
      {"undocked after the resize", &undocked, {}, {1400, 200, 600, 200}, {1400, 200, 600, 200}},
  };
  StripPlace place;
  place.Restore(onRight, undocked);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.monitors) {
      EXPECT_EQ(place.Recheck(*step.monitors), step.shown);
    } else {
      place.Placed(step.placed);
    }
    EXPECT_EQ(place.Shown(), step.shown);
    EXPECT_EQ(place.Stored(), step.stored);
  }
}

// A size that the system did not take as given is stored as it took it, as is the place while the
// strip is shown at it; a place that a missing monitor moved stays stored.
TEST(StripPlacement, WhatTheSystemMadeOfTheShownPlace) {
  MonitorTable monitors({kPrimary});
  struct Took {
    const char* what;
    PixelRect stored, window;
    PixelRect storedAfter;
  };
  const Took rows[] = {
      {"as shown", {100, 100, 400, 150}, {100, 100, 400, 150}, {100, 100, 400, 150}},
      {"a height below zero, shown at its place",
       {100, 100, 400, -100},
       {100, 100, 400, 0},
       {100, 100, 400, 0}},
      {"a height below zero, on no monitor",
       {-3000, 100, 400, -100},
       {0, 100, 400, 0},
       {-3000, 100, 400, 0}},
  };
  for (const Took& row : rows) {
    SCOPED_TRACE(row.what);
    StripPlace place;
    place.Restore(row.stored, monitors);
    place.Applied(row.window);
    EXPECT_EQ(place.Stored(), row.storedAfter);
    EXPECT_EQ(place.Shown(), row.window);
  }
}

TEST(StripPlacement, NearestMonitorOfTheTable) {
  const MonitorAreas below{{0, 1080, 1920, 1080}, {0, 1080, 1920, 1040}};
  MonitorTable monitors({kLeft, kPrimary, kRight, below});
  struct Probe {
    const char* what;
    PixelRect r;
    MonitorAreas nearest;
  };
  const Probe probes[] = {
      {"the largest part", {1800, 100, 400, 150}, kRight},
      {"equal parts: the earlier", {1820, 100, 200, 150}, kPrimary},
      {"far left", {-9000, 400, 10, 10}, kLeft},
      {"far below", {900, 9000, 10, 10}, below},
      {"by the corner's distance", {3850, 1100, 10, 10}, kRight},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_EQ(monitors.Nearest(p.r), p.nearest);
  }
  EXPECT_FALSE(MonitorTable().Nearest({0, 0, 1, 1}).has_value());
}

}  // namespace
