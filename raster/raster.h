#pragma once
// The rasteriser's surface for the rest of the program: a path in, coverage or pixels out.
// Cubic Bezier chains are flattened into straight edges where they can show (FlattenChain,
// FlattenCubic); a CoverageRaster gathers the exact anti-aliased coverage of filled polygons and
// of a pen along a polyline inside a clip rectangle, and blends a colour by it into 32-bit pixels
// or hands the coverage out. It knows nothing of what the figures mean.

#include "raster/coverage_raster.h"
#include "raster/curve_flatten.h"
#include "raster/raster_types.h"
