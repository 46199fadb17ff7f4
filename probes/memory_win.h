#pragma once
// The memory probe's system read over GlobalMemoryStatusEx.

#include <optional>

#include "probes/memory_figures.h"

// The physical total, the available amount and the commit limit in bytes (unit 1); nullopt when
// the call fails.
std::optional<MemoryCounts> ReadMemoryCounts();

// The memory load and text, or nullopt when GlobalMemoryStatusEx fails or reports a total of 0
// (the caller then keeps its previous text and percentage).
std::optional<MemoryFigures> ReadMemoryFigures();
