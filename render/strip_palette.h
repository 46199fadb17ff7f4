#pragma once
// The strip's two colour sets. Curve fills take the set's fill alpha; the dark set also outlines
// every curve with an opaque pen.

#include <cstdint>

#include "model/pixel_types.h"

struct StripPalette {
  Rgb background;  // band backgrounds and border
  Rgb grid;        // grid and quarter lines
  Rgb text;        // rate lines, uptime line, memory text
  Rgb scaleLabel;  // labels on the grid lines
  Rgb separator;   // lines at the tops of the processor, memory and disk bands
  Rgb download;
  Rgb upload;
  Rgb processor;
  Rgb memory;
  uint8_t fillAlpha = 255;
  bool outline = false;
  Rgb hoverText;
};

// Colours that do not change with the set.
constexpr Rgb kDiskReadColour{0, 255, 0};
constexpr Rgb kDiskWriteColour{255, 0, 0};
constexpr Rgb kAlertColour{255, 0, 0};  // restart indicator and reasons, hover line

constexpr StripPalette kLightPalette{
    .background = {233, 248, 250},
    .grid = {220, 220, 220},
    .text = {175, 186, 187},
    .scaleLabel = {180, 180, 180},
    .separator = {132, 132, 132},
    .download = {255, 180, 0},
    .upload = {255, 100, 60},
    .processor = {0, 0, 255},
    .memory = {90, 170, 255},
    .fillAlpha = 200,
    .outline = false,
    .hoverText = {0, 0, 0},
};

constexpr StripPalette kDarkPalette{
    .background = {61, 70, 80},
    .grid = {96, 96, 96},
    .text = {255, 255, 255},
    .scaleLabel = {100, 100, 100},
    .separator = {200, 200, 200},
    .download = {75, 204, 145},
    .upload = {255, 0, 0},
    .processor = {0, 148, 255},
    .memory = {210, 200, 0},
    .fillAlpha = 32,
    .outline = true,
    .hoverText = {255, 255, 255},
};

inline const StripPalette& PaletteFor(bool light) {
  return light ? kLightPalette : kDarkPalette;
}
