#pragma once
// Grid lines at fixed byte rates in the network and disk bands, their labels, and the quarter
// lines of the processor and memory bands.

#include <array>
#include <cstdint>
#include <optional>

#include "render/draw_list.h"
#include "render/strip_palette.h"

struct GridRate {
  int32_t rate;       // bytes per second
  int32_t thickness;  // pixels
  const wchar_t* label;
};

constexpr std::array<GridRate, 5> kGridRates{{
    {1024, 1, L"1kb"},
    {10240, 1, L"10kb"},
    {102400, 1, L"100kb"},
    {1048576, 2, L"1Mb"},
    {10485760, 2, L"10Mb"},
}};

// Whether the label of grid row `row` is drawn at scale maximum scaleMax: every row up to the one
// whose rate lies between a tenth of the maximum and the maximum, and "10Mb" only above that.
bool ScaleLabelShown(size_t row, int64_t scaleMax);

// Grid lines across the whole frame width at baseline minus rate x scale. With a limit, a line is
// drawn only below it (y > limit). The scale must be finite.
void AddScaleLines(DrawList& ops, const StripPalette& palette, int32_t baseline, double scale,
                   std::optional<int32_t> limit);

// Labels with their top-left corners on their grid lines, at column x.
void AddScaleLabels(DrawList& ops, const StripPalette& palette, int32_t x, int32_t baseline,
                    double scale, int64_t scaleMax, std::optional<int32_t> limit);

// Three 1-pixel lines splitting [top, bottom) into quarters.
void AddQuarterLines(DrawList& ops, const StripPalette& palette, int32_t top, int32_t bottom);
