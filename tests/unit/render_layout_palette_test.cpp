// Band layout from the client size, and the two colour sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "render/strip_layout.h"
#include "render/strip_palette.h"
#include "render_test_support.h"

namespace {

// Pins the strip's geometry and colours to literal tables. For each client size the layout is
// computed from a meter and its edges compared. The strip ends at column 1280, so its left edge is
// 1280 minus the width. The bases stack one truncated quarter of the capped height each, so 150
// gives 37, 74 and 111, not 75 and 112 for the last two. The palette test reads both sets through
// PaletteFor, and the disk and alert colours as constants outside the sets.
TEST(StripLayout, BandEdgesFromTheClientSize) {
  struct Row {
    int32_t w, h;
    int32_t L, N, P, M, D;
  };
  const Row rows[] = {
      {400, 132, 880, 33, 66, 99, 130},     // each product truncated on its own
      {640, 150, 640, 37, 74, 111, 148},    // 37.5 three times
      {1280, 512, 0, 128, 256, 384, 510},   // the tallest
      {400, 600, 880, 128, 256, 384, 510},  // laid out as 512
      {4, 37, 1276, 9, 18, 27, 35},         // the narrowest
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.w << " x " << row.h);
    StillMeter meter(0, 0);
    meter.m_clientSize = {row.w, row.h};  // as stored, even above the cap
    const StripLayout l = ComputeStripLayout(meter);
    EXPECT_EQ(l.width, row.w);
    EXPECT_EQ(l.height, std::min(row.h, 512));
    EXPECT_EQ(l.left, row.L);
    EXPECT_EQ(l.netBase, row.N);
    EXPECT_EQ(l.cpuBase, row.P);
    EXPECT_EQ(l.memBase, row.M);
    // The disk base is the capped height less 2, not a fourth quarter: 150 gives 148 and 600 gives
    // 510.
    EXPECT_EQ(l.diskBase, row.D);
  }
}

TEST(StripPalette, LightAndDarkSets) {
  struct Row {
    const char* role;
    // A pointer to member lets one row check the same role in both sets; a new Rgb role is covered
    // only once it has a row here.
    Rgb StripPalette::*field;
    Rgb light;
    Rgb dark;
  };
  const Row rows[] = {
      {"background", &StripPalette::background, {233, 248, 250}, {61, 70, 80}},
      {"grid", &StripPalette::grid, {220, 220, 220}, {96, 96, 96}},
      {"text", &StripPalette::text, {175, 186, 187}, {255, 255, 255}},
      {"scale label", &StripPalette::scaleLabel, {180, 180, 180}, {100, 100, 100}},
      {"separator", &StripPalette::separator, {132, 132, 132}, {200, 200, 200}},
      {"download", &StripPalette::download, {255, 180, 0}, {75, 204, 145}},
      {"upload", &StripPalette::upload, {255, 100, 60}, {255, 0, 0}},
      {"processor", &StripPalette::processor, {0, 0, 255}, {0, 148, 255}},
      {"memory", &StripPalette::memory, {90, 170, 255}, {210, 200, 0}},
      {"hover text", &StripPalette::hoverText, {0, 0, 0}, {255, 255, 255}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.role);
    EXPECT_EQ(PaletteFor(true).*row.field, row.light);
    EXPECT_EQ(PaletteFor(false).*row.field, row.dark);
  }
  // Fill alpha and outline are not Rgb, so the table cannot carry them.
  EXPECT_EQ(PaletteFor(true).fillAlpha, 200);
  EXPECT_FALSE(PaletteFor(true).outline);
  EXPECT_EQ(PaletteFor(false).fillAlpha, 32);
  EXPECT_TRUE(PaletteFor(false).outline);
  EXPECT_EQ(kDiskReadColour, (Rgb{0, 255, 0}));
  EXPECT_EQ(kDiskWriteColour, (Rgb{255, 0, 0}));
  EXPECT_EQ(kAlertColour, (Rgb{255, 0, 0}));
}

}  // namespace
