#pragma once
// The text lines of a frame, each added at its place in the frame order: the rate lines of the
// network and disk bands, the uptime line with the restart line under it, the memory text and
// the hover readout.

#include <cstdint>

#include "render/line_text.h"
#include "render/strip_frame.h"

enum class RateBand { Network, Disk };

// Where the processor band's second line goes, and the uptime line's measured height.
struct UptimeLine {
  int32_t y2 = 0;
  int32_t textHeight = 0;
};

// A scale maximum in bytes per second: "bytes/s" below 1024, "kb/s" below 1048576, else "Mb/s".
LineText FormatRate(int64_t bytesPerSecond);

// "max:" line at the top of the network or the disk band.
void DrawRateLine(const FrameContext& frame, RateBand band);
// Time since the system started and the newest processor load, at the top of the processor band.
UptimeLine DrawUptimeLine(const FrameContext& frame);
// Restart indicator and reasons under the uptime line, when a restart is pending and the band
// has room for the line.
void DrawRebootLine(const FrameContext& frame, int32_t y2, int32_t textHeight);
// The prepared memory text at the top of the memory band.
void DrawMemoryText(const FrameContext& frame);
// Time of the sample under the pointer and the line that marks it.
void DrawHoverReadout(const FrameContext& frame);
