#pragma once
// Where the four bands of the strip lie in the off-screen frame. The frame is 1280 x 512 and the
// strip is right-aligned in it: bitmap column 1279 is the client's rightmost column.

#include <cstdint>

class MeterCore;

constexpr int32_t kFrameWidth = 1280;
constexpr int32_t kFrameHeight = 512;
constexpr int32_t kBorder = 2;
// Right edge (exclusive) of the band fills and start of the right border.
constexpr int32_t kBandRight = kFrameWidth - kBorder;

struct StripLayout {
  int32_t width = 0;     // client width w
  int32_t height = 0;    // client height h, at most the frame height
  int32_t left = 0;      // L: bitmap column of the client's column 0
  int32_t netBase = 0;   // N: bottom of the network band, baseline of its curves
  int32_t cpuBase = 0;   // P: bottom of the processor band
  int32_t memBase = 0;   // M: bottom of the memory band
  int32_t diskBase = 0;  // D: baseline of the disk curves
};

StripLayout ComputeStripLayout(const MeterCore& meter);
