#pragma once
// The memory probe's system read over GetPerformanceInfo.

#include <optional>

#include "probes/memory_figures.h"

// The used fields of GetPerformanceInfo's record; nullopt when the call fails.
std::optional<PerformanceFigures> ReadPerformanceFigures();

// The memory load and text, or nullopt when GetPerformanceInfo fails or reports a total of 0
// (the caller then keeps its previous text and percentage).
std::optional<MemoryFigures> ReadMemoryFigures();
