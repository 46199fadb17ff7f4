#pragma once
// Moving, resizing and hovering over the strip with the pointer: the hit zones, the resize
// limits, and the gesture and hover state kept in the meter record.

#include <cstdint>

#include "model/meter_core.h"
#include "model/pixel_types.h"

inline constexpr int32_t kMinStripWidth = 128;
inline constexpr int32_t kMaxStripWidth = 1280;  // the off-screen frame's size
inline constexpr int32_t kMinStripHeight = 128;
inline constexpr int32_t kMaxStripHeight = 512;

// A window rectangle by its edges, screen pixels; right and bottom exclusive.
struct EdgeRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const EdgeRect&, const EdgeRect&) = default;
};

// The zone under client point p of a window of the given size: bands of 16 pixels at the top
// and left (0 to 15), 15 at the bottom and right (x > w - 16, y > h - 16), in device pixels.
HitZone HitTest(PixelPoint p, PixelSize window);

// The rectangle after the edges that `zone` moves have followed the pointer by `delta`, with the
// width held to 128..1280 and the height to 128..512 by moving the edge on the zone's side.
EdgeRect ResizeEdges(EdgeRect rect, HitZone zone, PixelPoint delta);

// A press: a move in ZoneNone, else a resize from the zone under the pointer; the anchor is the
// pointer's screen position.
void BeginGesture(MeterCore& meter, PixelPoint pointer);

// One pointer step of a move or a resize: the window's rectangle after it. The anchor becomes
// the pointer's position, also when a limit held an edge, so that the edge follows again as soon
// as the pointer comes back.
EdgeRect MoveStep(MeterCore& meter, EdgeRect window, PixelPoint pointer);
EdgeRect ResizeStep(MeterCore& meter, EdgeRect window, PixelPoint pointer);

// Ends the gesture under way; true when there was one (the caller then saves the geometry).
bool EndGesture(MeterCore& meter);

// The pointer at client x over a strip whose right edge is at `right` (client coordinates):
// stores its distance from that edge unless a gesture runs; true when the distance changed.
bool TrackHover(MeterCore& meter, int32_t right, int32_t x);

// The pointer has left: true, with the hover position cleared, when a leave was requested.
bool EndHover(MeterCore& meter);
