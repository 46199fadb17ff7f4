/*
 * Turns pointer positions into window rectangles and keeps the gesture and hover state in the
 * meter record that the caller passes in; it makes no window calls itself. BeginGesture picks a
 * move or a resize from the last stored hit zone, each step then applies only the travel since the
 * step before, and EndGesture clears both flags. Hover tracking shares those flags and stands
 * still while either is set. Coordinates are summed in 64 bits and clamped to 32.
 */
#include "app/pointer_gesture.h"

#include <algorithm>

namespace {

constexpr int32_t kNearBand = 16;  // top and left: coordinates 0 to 15
constexpr int32_t kFarBand = 16;   // bottom and right: x > w - 16, the last 15 coordinates

struct ZoneEdges {
  bool left, top, right, bottom;
};

ZoneEdges EdgesOf(HitZone zone) {
  switch (zone) {
    case ZoneLeft:
      return {true, false, false, false};
    case ZoneTopLeft:
      return {true, true, false, false};
    case ZoneTop:
      return {false, true, false, false};
    case ZoneTopRight:
      return {false, true, true, false};
    case ZoneRight:
      return {false, false, true, false};
    case ZoneBottomRight:
      return {false, false, true, true};
    case ZoneBottom:
      return {false, false, false, true};
    case ZoneBottomLeft:
      return {true, false, false, true};
    default:
      return {false, false, false, false};
  }
}

// Edges stay within 32 bits whatever the pointer does; a step never wraps around.
int32_t Shifted(int32_t edge, int64_t by) {
  return static_cast<int32_t>(std::clamp<int64_t>(edge + by, INT32_MIN, INT32_MAX));
}

// Holds the extent between `low` and `high` to [least, most] by moving `low` when `moveLow`
// (the left or top edge), else `high`.
void HoldExtent(int32_t& low, int32_t& high, bool moveLow, int32_t least, int32_t most) {
  const int64_t extent = int64_t{high} - low;
  const int64_t held = std::clamp<int64_t>(extent, least, most);
  if (held == extent) return;
  if (moveLow) {
    low = Shifted(high, -held);
  } else {
    high = Shifted(low, held);
  }
}

}  // namespace

// Left is tested before right and top before bottom, so a window too small for both bands resolves
// to left or top. With a width of 400, x = 384 is still outside the right band and 385 is in it.
HitZone HitTest(PixelPoint p, PixelSize window) {
  const bool left = p.x < kNearBand;
  const bool right = !left && p.x > window.cx - kFarBand;
  if (p.y < kNearBand) return left ? ZoneTopLeft : right ? ZoneTopRight : ZoneTop;
  if (p.y > window.cy - kFarBand)
    return left ? ZoneBottomLeft : right ? ZoneBottomRight : ZoneBottom;
  return left ? ZoneLeft : right ? ZoneRight : ZoneNone;
}

EdgeRect ResizeEdges(EdgeRect rect, HitZone zone, PixelPoint delta) {
  const ZoneEdges moves = EdgesOf(zone);
  if (moves.left) rect.left = Shifted(rect.left, delta.x);
  if (moves.right) rect.right = Shifted(rect.right, delta.x);
  if (moves.top) rect.top = Shifted(rect.top, delta.y);
  if (moves.bottom) rect.bottom = Shifted(rect.bottom, delta.y);
  // Zones 1, 2, 3 and 8 hold the width at the left edge; zones 1 to 4 the height at the top.
  const bool widthAtLeft =
      zone == ZoneLeft || zone == ZoneTopLeft || zone == ZoneTop || zone == ZoneBottomLeft;
  const bool heightAtTop = zone >= ZoneLeft && zone <= ZoneTopRight;
  // Both extents are held whatever the zone, so a window opened from a stored width of 100 becomes
  // 128 wide at its first resize step. Dragging the left edge of 100..500 by 300 gives a width of
  // 100, and the left edge is put back to 372.
  HoldExtent(rect.left, rect.right, widthAtLeft, kMinStripWidth, kMaxStripWidth);
  HoldExtent(rect.top, rect.bottom, heightAtTop, kMinStripHeight, kMaxStripHeight);
  return rect;
}

void BeginGesture(MeterCore& meter, PixelPoint pointer) {
  if (meter.m_hitZone == ZoneNone) {
    meter.m_dragging = true;
  } else {
    meter.m_resizing = true;
    // The zone is copied because OnMouseMove refreshes m_hitZone after every step, while the
    // resize must keep the edges it began with.
    meter.m_resizeZone = meter.m_hitZone;
  }
  meter.m_dragAnchor = pointer;
}

EdgeRect MoveStep(MeterCore& meter, EdgeRect window, PixelPoint pointer) {
  const int64_t dx = int64_t{pointer.x} - meter.m_dragAnchor.x;
  const int64_t dy = int64_t{pointer.y} - meter.m_dragAnchor.y;
  meter.m_dragAnchor = pointer;
  return {Shifted(window.left, dx), Shifted(window.top, dy), Shifted(window.right, dx),
          Shifted(window.bottom, dy)};
}

EdgeRect ResizeStep(MeterCore& meter, EdgeRect window, PixelPoint pointer) {
  // The anchor is widened before it is negated, since INT32_MIN has no 32-bit negative.
  const PixelPoint delta{Shifted(pointer.x, -int64_t{meter.m_dragAnchor.x}),
                         Shifted(pointer.y, -int64_t{meter.m_dragAnchor.y})};
  meter.m_dragAnchor = pointer;
  return ResizeEdges(window, meter.m_resizeZone, delta);
}

bool EndGesture(MeterCore& meter) {
  const bool running = meter.m_dragging || meter.m_resizing;
  meter.m_dragging = false;
  meter.m_resizing = false;
  return running;
}

bool TrackHover(MeterCore& meter, int32_t right, int32_t x) {
  if (meter.m_dragging || meter.m_resizing) return false;
  const int32_t offset = Shifted(right, -int64_t{x});
  // An unchanged distance returns false, which spares the caller a redraw.
  if (offset == meter.m_hoverOffset) return false;
  meter.m_hoverOffset = offset;
  return true;
}

bool EndHover(MeterCore& meter) {
  if (!meter.m_trackingLeave) return false;
  meter.m_hoverOffset = -1;
  // A leave request is used up once it is delivered; clearing the flag lets the next hover ask for
  // another.
  meter.m_trackingLeave = false;
  return true;
}
