#pragma once
// Busy, repeatable sample sets for the frame benchmarks: every curve and label has work to do.

#include <cstdint>

#include "model/meter_core.h"

inline int32_t BenchRandom(int32_t limit) {
  static uint32_t seed = 12345;
  seed = seed * 1664525u + 1013904223u;
  return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(limit));
}

inline void PushRandomSample(MeterCore& meter) {
  meter.PushSamples({BenchRandom(3000000), BenchRandom(400000)}, BenchRandom(101),
                    40 + BenchRandom(20), {BenchRandom(20000000), BenchRandom(5000000)},
                    1700000000);
}
