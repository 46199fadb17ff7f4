// Pointer handling over the meter record: hit zones, resize limits, the gesture's anchor and the
// hover position.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "app/pointer_gesture.h"
#include "tests/support/still_meter.h"

// Checks hit zones and resize limits through plain calls, then runs whole gestures on one meter
// record. A press puts a zone in the record and begins the gesture: a zone starts a resize, no
// zone a move. Each step returns a new rectangle, which the fixture stores as input for the next,
// while the mode flags, the zone and the anchor live in the meter. The printer makes failed
// rectangle comparisons readable.
std::ostream& operator<<(std::ostream& out, const EdgeRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

TEST(HitTest, AsymmetricBandsOnA400By150Strip) {
  struct Row {
    PixelPoint p;
    HitZone zone;
  };
  // The left and top bands are 16 pixels deep, the right and bottom ones 15: x 15 is in and 16
  // out, while 385 (400 - 15) is in and 384 out. Two bands together give a corner, and points
  // beyond the strip still count.
  const Row rows[] = {
      {{15, 40}, ZoneLeft},     {{16, 40}, ZoneNone},          {{384, 40}, ZoneNone},
      {{385, 40}, ZoneRight},   {{200, 15}, ZoneTop},          {{200, 16}, ZoneNone},
      {{200, 134}, ZoneNone},   {{200, 135}, ZoneBottom},      {{0, 0}, ZoneTopLeft},
      {{399, 0}, ZoneTopRight}, {{399, 149}, ZoneBottomRight}, {{0, 149}, ZoneBottomLeft},
      {{5, 5}, ZoneTopLeft},    {{5, 40}, ZoneLeft},           {{200, 40}, ZoneNone},
      {{-3, 40}, ZoneLeft},     {{420, 200}, ZoneBottomRight},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "(" << row.p.x << ", " << row.p.y << ")");
    EXPECT_EQ(HitTest(row.p, PixelSize{400, 150}), row.zone);
  }
}

TEST(ResizeEdges, LimitsMoveTheEdgeOnTheZonesSide) {
  const EdgeRect start{100, 100, 500, 250};  // 400 x 150
  struct Row {
    const char* name;
    HitZone zone;
    PixelPoint delta;
    EdgeRect expected;
  };
  // Width is held to 128..1280 and height to 128..512 while the opposite edge stays put: a left
  // edge stops at 500 - 128 = 372 or 500 - 1280 = -780. Movement across the zone's axis is
  // ignored, like the 9 in the first row.
  const Row rows[] = {
      {"left edge, free", ZoneLeft, {-50, 9}, {50, 100, 500, 250}},
      {"left edge past the least width", ZoneLeft, {300, 0}, {372, 100, 500, 250}},
      {"left edge past the largest width", ZoneLeft, {-1000, 0}, {-780, 100, 500, 250}},
      {"top edge past the largest height", ZoneTop, {7, -1000}, {100, -262, 500, 250}},
      {"top edge past the least height", ZoneTop, {0, 100}, {100, 122, 500, 250}},
      {"bottom-right far out", ZoneBottomRight, {2000, 2000}, {100, 100, 1380, 612}},
      {"bottom-right far in", ZoneBottomRight, {-1000, -1000}, {100, 100, 228, 228}},
      {"top-right: right out, top down", ZoneTopRight, {2000, 1000}, {100, 122, 1380, 250}},
      {"bottom-left: left in, bottom out", ZoneBottomLeft, {1000, 1000}, {372, 100, 500, 612}},
      {"top-left both out", ZoneTopLeft, {-5000, -5000}, {-780, -262, 500, 250}},
      {"right edge only", ZoneRight, {20, 20}, {100, 100, 520, 250}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ResizeEdges(start, row.zone, row.delta), row.expected);
  }
}

TEST(ResizeEdges, AnEdgeOnlyTheOtherZoneMovesIsStillHeldOnItsSide) {
  // A loaded size is not held to the limits; the first resize step holds it, on the zone's side.
  const EdgeRect wide{0, 0, 2000, 600};
  // The top zone drags neither side, yet the width must shrink: the left edge gives way, to 2000 -
  // 1280 = 720. Under the bottom zone the right edge does.
  EXPECT_EQ(ResizeEdges(wide, ZoneTop, {0, 0}), (EdgeRect{720, 88, 2000, 600}));
  EXPECT_EQ(ResizeEdges(wide, ZoneBottom, {0, 0}), (EdgeRect{0, 0, 1280, 512}));
}

class Gesture : public testing::Test {
 protected:
  StillMeter meter{400, 150};
  EdgeRect window{100, 100, 500, 250};

  void Press(HitZone zone, PixelPoint pointer) {
    meter.m_hitZone = zone;
    BeginGesture(meter, pointer);
  }
  void ResizeTo(PixelPoint pointer) { window = ResizeStep(meter, window, pointer); }
};

TEST_F(Gesture, PressInTheMiddleMovesByThePointersPath) {
  Press(ZoneNone, {300, 140});
  EXPECT_TRUE(meter.m_dragging);
  EXPECT_FALSE(meter.m_resizing);
  window = MoveStep(meter, window, {310, 120});
  // Steps add up because each one moves the anchor to its pointer: 10 - 2310 = -2300 across takes
  // left from 100 to -2200.
  window = MoveStep(meter, window, {-2000, -900});  // anywhere, also off every monitor
  EXPECT_EQ(window, (EdgeRect{-2200, -940, -1800, -790}));
  EXPECT_EQ(meter.m_dragAnchor, (PixelPoint{-2000, -900}));
  EXPECT_TRUE(EndGesture(meter));
  EXPECT_FALSE(meter.m_dragging);
  EXPECT_FALSE(EndGesture(meter)) << "a second end (the capture change of the release) is idle";
}

TEST_F(Gesture, PressInABandResizesFromThatZone) {
  Press(ZoneBottomRight, {498, 248});
  EXPECT_TRUE(meter.m_resizing);
  EXPECT_FALSE(meter.m_dragging);
  EXPECT_EQ(meter.m_resizeZone, ZoneBottomRight);
  // The resize must keep using the zone stored at the press, or this change would stop it.
  meter.m_hitZone = ZoneNone;  // the hit test goes on during the resize
  ResizeTo({518, 238});
  EXPECT_EQ(window, (EdgeRect{100, 100, 520, 240}));
  EXPECT_TRUE(EndGesture(meter));
  EXPECT_FALSE(meter.m_resizing);
}

TEST_F(Gesture, AnEdgeHeldAtALimitFollowsAgainAsSoonAsThePointerTurns) {
  Press(ZoneBottomRight, {498, 248});
  ResizeTo({3000, 3000});
  EXPECT_EQ(window, (EdgeRect{100, 100, 1380, 612}));
  // The anchor followed the pointer to 3000 although the edge stopped at 1380, so this step is
  // only -10 and gives 1370.
  ResizeTo({2990, 2995});  // far beyond the corner, but moving back: the edges follow at once
  EXPECT_EQ(window, (EdgeRect{100, 100, 1370, 607}));

  Press(ZoneLeft, {101, 150});
  ResizeTo({1500, 150});
  EXPECT_EQ(window.left, 1370 - 128);
  ResizeTo({1490, 150});
  EXPECT_EQ(window, (EdgeRect{1232, 100, 1370, 607}));
}

TEST_F(Gesture, HoverFollowsThePointerOnlyOutsideAGesture) {
  EXPECT_TRUE(TrackHover(meter, 400, 399));
  // The offset counts from the right edge: 400 - 399 = 1, and x 300 gives 100.
  EXPECT_EQ(meter.m_hoverOffset, 1) << "the rightmost column";
  EXPECT_FALSE(TrackHover(meter, 400, 399)) << "same column: nothing to render";
  EXPECT_TRUE(TrackHover(meter, 400, 300));
  EXPECT_EQ(meter.m_hoverOffset, 100);

  Press(ZoneNone, {0, 0});
  EXPECT_FALSE(TrackHover(meter, 400, 200));
  EXPECT_EQ(meter.m_hoverOffset, 100);
  // Ends the move, so that the next refusal comes from the resize alone.
  EndGesture(meter);
  Press(ZoneRight, {0, 0});
  EXPECT_FALSE(TrackHover(meter, 400, 200));
  EXPECT_EQ(meter.m_hoverOffset, 100);
}

TEST_F(Gesture, ALeaveClearsTheHoverOnlyWhenOneWasRequested) {
  meter.m_hoverOffset = 37;
  EXPECT_FALSE(EndHover(meter));
  EXPECT_EQ(meter.m_hoverOffset, 37);
  meter.m_trackingLeave = true;
  EXPECT_TRUE(EndHover(meter));
  EXPECT_EQ(meter.m_hoverOffset, -1);
  EXPECT_FALSE(meter.m_trackingLeave);
}

}  // namespace
