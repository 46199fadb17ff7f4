#pragma once
// The per-frame rescaling of the network and disk graphs to the samples in view.

#include <cstdint>

class MeterCore;
class ScaleTransition;

// Index of the oldest sample that a strip of the given width shows; 256 when it shows none.
int32_t FirstVisibleSample(int32_t width);

// Top of a scale: 1.1 (in single precision) times the peak, truncated and held to 64 bits.
int64_t ScaleMaximum(int64_t peak);

// Moves a scale towards target: at once when immediate or when either value is not finite (no
// eased values exist between those), otherwise by starting a transition if none runs. When
// immediate, a running transition is dropped even if the target equals the current value.
void MoveScale(ScaleTransition transition, double current, double target, bool immediate);

// The scales of a display update: the network and disk peaks among the samples in view, their
// scale maxima, the scales that fit those maxima to their bands, and a move towards each: eased,
// or at once when immediate (a resize).
void UpdateScales(MeterCore& meter, bool immediate);
