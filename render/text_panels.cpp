#include "render/text_panels.h"

// The texts are not drawn yet; each function marks its place in the frame order.

void AddNetworkRateLine(const FrameContext&) {}

void AddUptimeAndRestartLines(const FrameContext&) {}

void AddMemoryText(const FrameContext&) {}

void AddDiskRateLine(const FrameContext&) {}

void AddHoverReadout(const FrameContext&) {}
