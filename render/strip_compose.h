#pragma once
// Composition of one frame: the state of the meter turned into the frame's drawing operations,
// band by band in the order in which they must be painted (later operations cover earlier ones).

class MeterCore;
class TextMeasurer;
struct StripFrame;

void ComposeStrip(const MeterCore& meter, TextMeasurer& measurer, StripFrame& frame);
