#pragma once
// The text lines of a frame, each added at its place in the frame order.

#include "render/strip_frame.h"

// "max:" line at the top of the network band.
void AddNetworkRateLine(const FrameContext& frame);
// Uptime and processor line, and under it the restart indicator and reasons when one is pending.
void AddUptimeAndRestartLines(const FrameContext& frame);
// The prepared memory text at the top of the memory band.
void AddMemoryText(const FrameContext& frame);
// "max:" line at the top of the disk band.
void AddDiskRateLine(const FrameContext& frame);
// Time of the sample under the pointer and the line that marks it.
void AddHoverReadout(const FrameContext& frame);
