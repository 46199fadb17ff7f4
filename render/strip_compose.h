#pragma once
// Composition of one frame: the state of the meter turned into the frame's drawing operations,
// band by band in the order in which they must be painted (later operations cover earlier ones).

class FrameClock;
class MeterCore;
class TextMeasurer;
struct StripFrame;

// The measurer gives text heights on the frame's surface; the clock the uptime and sample times.
void ComposeStrip(const MeterCore& meter, TextMeasurer& measurer, FrameClock& clock,
                  StripFrame& frame);
