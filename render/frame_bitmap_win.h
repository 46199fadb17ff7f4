#pragma once
// The off-screen frame as a 32-bit top-down DIB section, so that the curves can be drawn straight
// into its pixels while GDI draws the fills and the texts into the same bitmap.

#include <windows.h>

#include <optional>

#include "raster/raster.h"

// A 1280 x 512 DIB section of 32-bit pixels, rows top-down; null when it cannot be made.
HBITMAP CreateFrameBitmap();

// The pixels of bitmap when it is such a DIB section (any size), else an empty buffer.
PixelBuffer FramePixels(HBITMAP bitmap);

// The same, or nothing when it cannot be told now (a device context could not be had): worth
// asking again later.
std::optional<PixelBuffer> TryFramePixels(HBITMAP bitmap);
