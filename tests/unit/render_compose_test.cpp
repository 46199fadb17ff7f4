// The composed frame: operation order, band fills, separators, border, grid lines, labels,
// curve colours and the bands whose scale is not finite.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render/scale_update.h"
#include "render/strip_compose.h"
#include "render_test_support.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

StripFrame& Compose(const MeterCore& meter) {
  static StripFrame frame;  // one frame reused, as the window does
  FixedMeasurer measurer;
  FixedClock clock;
  ComposeStrip(meter, measurer, clock, frame);
  return frame;
}

bool IsGridLine(const DrawOp& op, const StripPalette& palette) {
  return op.kind == DrawOpKind::FillRect && op.rect.x == 0 && op.rect.width == 1280 &&
         op.colour == palette.grid;
}

// Grid-line rows in the frame, and labels with their rows.
std::multiset<int32_t> GridRows(const StripFrame& frame, const StripPalette& palette) {
  std::multiset<int32_t> rows;
  for (const DrawOp& op : frame.ops.Ops()) {
    if (IsGridLine(op, palette)) rows.insert(op.rect.y);
  }
  return rows;
}

bool IsScaleLabel(const DrawOp& op) {
  return op.kind == DrawOpKind::Text && op.colour == kDarkPalette.scaleLabel;
}

std::vector<std::string> Labels(const StripFrame& frame) {
  std::vector<std::string> labels;
  for (const DrawOp& op : frame.ops.Ops()) {
    if (IsScaleLabel(op)) {
      labels.push_back(Narrow(op.text) + "@" + std::to_string(op.rect.x) + "," +
                       std::to_string(op.rect.y));
    }
  }
  return labels;
}

TEST(ComposeStrip, DrawsTheBandsInFrameOrderAndTheBorderLast) {
  StillMeter meter(400, 132);  // L 880, N 33, P 66, M 99, D 130
  meter.m_netScale = 0.003;
  meter.m_netScaleMax = 11000;
  meter.m_diskScale = 30.0 / 1024;
  meter.m_diskScaleMax = 5000;
  meter.m_memText = L"Memory 42%";
  meter.m_hoverOffset = 100;      // k = 20
  meter.m_timeHistory[236] = 77;  // shows as "t77"
  const std::vector<std::string> expected = {
      "font Bahnschrift Condensed 90",
      // network: background, grid lines, download, upload, rate line, labels
      "fill 2,2 1276x31 #3D4650",
      "fill 0,30 1280x1 #606060",
      "fill 0,3 1280x1 #606060",
      "fill 0,-274 1280x1 #606060",
      "fill 0,-3112 1280x2 #606060",
      "fill 0,-31424 1280x2 #606060",
      "curve #4BCC91 a32 outline n260",
      "curve #FF0000 a32 outline n260",
      "text 884,6 #FFFFFF max: 10 kb/s, down: 0, up: 0",
      "text 884,3 #646464 10kb",
      "text 884,-274 #646464 100kb",
      "text 884,-3112 #646464 1Mb",
      // processor: background, quarter lines, curve, uptime line, separator (no room for a
      // restart line in a 33-pixel band)
      "fill 2,33 1276x33 #3D4650",
      "fill 0,41 1280x1 #606060",
      "fill 0,49 1280x1 #606060",
      "fill 0,57 1280x1 #606060",
      "curve #0094FF a32 outline n260",
      "textrect 883,36 203x15 #FFFFFF Uptime: 00d 00h 00m   CPU: 0%",
      "fill 2,33 1278x1 #C8C8C8",
      // memory
      "fill 2,66 1276x33 #3D4650",
      "fill 0,74 1280x1 #606060",
      "fill 0,82 1280x1 #606060",
      "fill 0,90 1280x1 #606060",
      "curve #D2C800 a32 outline n260",
      "text 884,70 #FFFFFF Memory 42%",
      "fill 2,66 1278x1 #C8C8C8",
      // disk: only the lines below the memory band; read before write; rate line, labels
      "fill 2,99 1276x31 #3D4650",
      "fill 0,100 1280x1 #606060",
      "curve #00FF00 a32 outline n260",
      "curve #FF0000 a32 outline n260",
      "text 884,103 #FFFFFF max: 4 kb/s, read: 0, write: 0",
      "text 884,100 #646464 1kb",
      "fill 2,99 1278x1 #C8C8C8",
      // hover readout: the time, then the line, which the border covers at its ends
      "text 1188,20 #FFFFFF t77",
      "fill 1180,0 1x132 #FF0000",
      // border
      "fill 880,0 400x2 #3D4650",
      "fill 880,2 2x128 #3D4650",
      "fill 880,130 400x2 #3D4650",
      "fill 1278,2 2x128 #3D4650",
  };
  EXPECT_EQ(DescribeAll(Compose(meter).ops), expected);
}

TEST(ComposeStrip, CurvesTakeTheSetsColoursAlphaAndOutline) {
  for (const bool light : {true, false}) {
    SCOPED_TRACE(light ? "light" : "dark");
    StillMeter meter(400, 132, light);
    meter.m_netScale = meter.m_diskScale = 0.01;
    const StripFrame& frame = Compose(meter);
    const StripPalette& palette = PaletteFor(light);
    const struct {
      const char* name;
      const CurvePoints& points;
      Rgb colour;
    } expected[] = {
        {"download", frame.curves.download, palette.download},
        {"upload", frame.curves.upload, palette.upload},
        {"processor", frame.curves.processor, palette.processor},
        {"memory", frame.curves.memory, palette.memory},
        {"disk read", frame.curves.diskRead, kDiskReadColour},
        {"disk write", frame.curves.diskWrite, kDiskWriteColour},
    };
    std::vector<const DrawOp*> curves;
    for (const DrawOp& op : frame.ops.Ops()) {
      if (op.kind == DrawOpKind::Curve) curves.push_back(&op);
    }
    ASSERT_EQ(curves.size(), std::size(expected));
    for (size_t i = 0; i < curves.size(); ++i) {
      SCOPED_TRACE(expected[i].name);
      EXPECT_EQ(curves[i]->points.data(), expected[i].points.data());
      EXPECT_EQ(curves[i]->points.size(), 260u);
      EXPECT_EQ(curves[i]->colour, expected[i].colour);
      EXPECT_EQ(curves[i]->fillAlpha, light ? 200 : 32);
      EXPECT_EQ(curves[i]->outlined, !light);
    }
    // Backgrounds, separators and border follow the set too.
    for (const DrawOp& op : frame.ops.Ops()) {
      if (op.kind != DrawOpKind::FillRect || IsGridLine(op, palette)) continue;
      SCOPED_TRACE(Describe(op));
      EXPECT_TRUE(op.colour == palette.background || op.colour == palette.separator);
    }
  }
}

// The band fills and the border together cover every visible pixel, so nothing of an earlier
// frame or an earlier size survives. A client wider than the frame shows all of its columns.
TEST(ComposeStrip, BandsAndBorderCoverTheVisibleStrip) {
  const int32_t sizes[][2] = {{400, 132},  {1280, 512}, {4, 37},   {777, 333},
                              {1280, 600}, {1281, 150}, {1282, 3}, {9999999, 512}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    StillMeter meter(size[0], size[1]);
    const StripFrame& frame = Compose(meter);
    std::vector<bool> covered(1280 * 512, false);
    for (const DrawOp& op : frame.ops.Ops()) {
      if (op.kind != DrawOpKind::FillRect || op.colour != PaletteFor(false).background) continue;
      for (int32_t y = std::max(op.rect.y, 0); y < std::min(op.rect.y + op.rect.height, 512); ++y) {
        for (int32_t x = std::max(op.rect.x, 0); x < std::min(op.rect.x + op.rect.width, 1280);
             ++x) {
          covered[y * 1280 + x] = true;
        }
      }
    }
    int32_t uncovered = 0;
    for (int32_t y = 0; y < frame.layout.height; ++y) {
      for (int32_t x = std::max(frame.layout.left, 0); x < 1280; ++x) {
        uncovered += covered[y * 1280 + x] ? 0 : 1;
      }
    }
    EXPECT_EQ(uncovered, 0);
  }
}

// Of the labels only those up to the line between a tenth of the maximum and the maximum are
// drawn, and "10Mb" alone from 10485760 on.
TEST(ComposeStrip, LabelChoiceFollowsTheScaleMaximum) {
  struct Row {
    int32_t scaleMax;
    std::set<std::string> labels;
  };
  const Row rows[] = {
      {5000, {"1kb", "10kb", "100kb", "1Mb"}},
      {10239, {"1kb", "10kb", "100kb", "1Mb"}},
      {10240, {"10kb", "100kb", "1Mb"}},
      {1048575, {"100kb", "1Mb"}},
      {1048576, {"1Mb"}},
      {10485759, {"1Mb"}},
      {10485760, {"10Mb"}},
      {std::numeric_limits<int32_t>::max(), {"10Mb"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "S " << row.scaleMax);
    StillMeter meter(400, 132);
    meter.m_netScale = 1e-9;  // every network line on the baseline
    meter.m_netScaleMax = row.scaleMax;
    meter.m_diskScale = kInf;
    std::set<std::string> labels;
    for (const DrawOp& op : Compose(meter).ops.Ops()) {
      if (IsScaleLabel(op)) labels.insert(Narrow(op.text));
    }
    EXPECT_EQ(labels, row.labels);
  }
}

TEST(ComposeStrip, AtFiftyThousandTheTenKilobyteLineIsLabelled) {
  StillMeter meter(400, 400);  // N 100
  meter.m_netHistory[255] = {45455, 0};
  UpdateScales(meter, true);
  ASSERT_EQ(meter.m_netScaleMax, 50000);
  const StripFrame& frame = Compose(meter);
  // 1kb at 98 without a label, 10kb at 80 with one, the rest above the band.
  const std::multiset<int32_t> lines = GridRows(frame, kDarkPalette);
  EXPECT_EQ(lines.count(98), 1u);
  EXPECT_EQ(lines.count(80), 1u);
  EXPECT_EQ(Labels(frame),
            (std::vector<std::string>{"10kb@884,80", "100kb@884,-104", "1Mb@884,-1997"}));
}

TEST(ComposeStrip, NetworkLabelsMoveWithTheDpiAndDiskLabelsDoNot) {
  StillMeter meter(400, 132);
  meter.m_dpi = 144;
  meter.m_netScale = 1e-9;
  meter.m_netScaleMax = 10485760;
  meter.m_diskScale = 1e-9;
  meter.m_diskScaleMax = 10485760;
  EXPECT_EQ(Labels(Compose(meter)), (std::vector<std::string>{"10Mb@886,33", "10Mb@884,130"}));
}

TEST(ComposeStrip, DiskLinesAndLabelsStayBelowTheMemoryBand) {
  const struct {
    double scale;
    bool drawn;
  } rows[] = {{31.0 / 1024, false}, {30.0 / 1024, true}};  // 1kb line at y = M = 99, then 100
  for (const auto& row : rows) {
    const int32_t y = 130 - static_cast<int32_t>(row.scale * 1024);
    SCOPED_TRACE(testing::Message() << "1kb line at " << y);
    StillMeter meter(400, 132);
    meter.m_netScale = kInf;
    meter.m_diskScale = row.scale;
    meter.m_diskScaleMax = 5000;
    const StripFrame& frame = Compose(meter);
    EXPECT_EQ(GridRows(frame, kDarkPalette).count(y), row.drawn ? 1u : 0u);
    const std::vector<std::string> expected =
        row.drawn ? std::vector<std::string>{"1kb@884," + std::to_string(y)}
                  : std::vector<std::string>{};
    EXPECT_EQ(Labels(frame), expected);
  }
}

// Disks faster than 2 GiB/s: their 64-bit maximum puts every grid line of the disk band on its
// baseline and labels only the top rate there, as any maximum of 10 MB/s or more does.
TEST(ComposeStrip, FastDisksDrawTheirGridOnTheBaselineWithTheTopLabelOnly) {
  struct Row {
    const char* name;
    DiskRatePair newest;
    int64_t scaleMax;
  };
  const Row rows[] = {
      {"3 GB/s read, 6 GB/s write", {3'000'000'000, 6'000'000'000}, 6600000143},
      {"6 GB/s read, 3 GB/s write", {6'000'000'000, 3'000'000'000}, 6600000143},
      {"3 GB/s read", {3'000'000'000, 0}, 3300000071},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, 132);  // M 99, D 130
    meter.m_diskHistory[255] = row.newest;
    UpdateScales(meter, true);
    ASSERT_EQ(meter.m_diskScaleMax, row.scaleMax);
    ASSERT_FALSE(std::isfinite(meter.m_netScale));  // no traffic: the network band is empty
    const StripFrame& frame = Compose(meter);
    EXPECT_EQ(Labels(frame), (std::vector<std::string>{"10Mb@884,130"}));
    const std::multiset<int32_t> lines = GridRows(frame, kDarkPalette);
    EXPECT_EQ(lines.count(130), 5u);
    // The rest are the quarter lines of the processor and memory bands.
    EXPECT_EQ(lines.size(), 11u);
  }
}

// With a scale that is not finite a band shows its background and separator only; the frame is
// composed over one that had everything, so nothing of that may remain.
TEST(ComposeStrip, ABandWithANonFiniteScaleHasNoCurveLineOrLabel) {
  struct Row {
    const char* name;
    double netScale;
    double diskScale;
  };
  const Row rows[] = {{"network infinite", kInf, 1e-9},
                      {"network NaN", std::nan(""), 1e-9},
                      {"disk infinite", 1e-9, kInf},
                      {"disk NaN", 1e-9, std::nan("")},
                      {"both infinite", kInf, kInf}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StillMeter meter(400, 132);
    meter.m_netScaleMax = meter.m_diskScaleMax = 5000;
    meter.m_netScale = meter.m_diskScale = 1e-9;
    const size_t full = Compose(meter).ops.size();
    meter.m_netScale = row.netScale;
    meter.m_diskScale = row.diskScale;
    const StripFrame& frame = Compose(meter);
    ASSERT_LT(frame.ops.size(), full);
    const bool netShown = std::isfinite(row.netScale);
    const bool diskShown = std::isfinite(row.diskScale);
    int32_t netCurves = 0, diskCurves = 0, netLabels = 0, diskLabels = 0;
    for (const DrawOp& op : frame.ops.Ops()) {
      const auto* p = op.points.data();
      netCurves += p == frame.curves.download.data() || p == frame.curves.upload.data();
      diskCurves += p == frame.curves.diskRead.data() || p == frame.curves.diskWrite.data();
      if (IsScaleLabel(op)) (op.rect.y == 33 ? netLabels : diskLabels)++;
    }
    EXPECT_EQ(netCurves, netShown ? 2 : 0);
    EXPECT_EQ(diskCurves, diskShown ? 2 : 0);
    EXPECT_EQ(netLabels, netShown ? 4 : 0);
    EXPECT_EQ(diskLabels, diskShown ? 4 : 0);
    const std::multiset<int32_t> lines = GridRows(frame, kDarkPalette);
    EXPECT_EQ(lines.count(33), netShown ? 5u : 0u);
    EXPECT_EQ(lines.count(130), diskShown ? 5u : 0u);
    // The quarter lines of the processor and memory bands stay.
    EXPECT_EQ(lines.size() - lines.count(33) - lines.count(130), 6u);
  }
}

}  // namespace
