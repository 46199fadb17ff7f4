// Where the strip's own layout, scale and curve code puts what the end-to-end checks look for, so
// that they compare the screen with the program's arithmetic, never with numbers of their own.
//   e2e_expect <width> <height> <query>...
// One line per query, the query followed by its rows:
//   layout                  N P M D, the bottoms of the four bands
//   cpu:<percent>           y of the newest point of a processor curve at that load
//   disk:<history>          y of the newest read and write points once the scale has settled on
//   net:<history>           the history (download and upload for net)
//   disk-grid:<history>     rows of the disk (net) grid lines drawn at that settled scale
//   net-grid:<history>
//   disk-steps:<v>:<h1>:<h2>  y of a disk value v at each of the 21 scales of the transition
//                           from the scale settled on h1 to the one h2 asks for (step 0 to 20)
//   net-text:<history>      the rectangle of the network (disk) rate line, "x0 y0 x1 y1", and
//   disk-text:<history>     the look of it (tests/e2e/region_hash.h) in the frame the strip draws
//                           once settled on the history, its newest sample the newest readings
// A history is "first/second,first/second,..." with the newest sample last; older samples are 0.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/meter_core.h"
#include "render/curve_points.h"
#include "render/draw_list.h"
#include "render/scale_lines.h"
#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "framework/handle.h"
#include "render/frame_bitmap_win.h"
#include "render/pixel_math.h"
#include "render/strip_palette.h"
#include "render/strip_renderer_win.h"
#include "tests/e2e/region_hash.h"
#include "tests/support/still_meter.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1) {
    parts.push_back(text.substr(start, end - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Samples in 64 bits, as both bands keep them.
using History = std::vector<DiskRatePair>;

std::optional<History> ParseHistory(const std::string& text) {
  History history;
  for (const std::string& sample : Split(text, ',')) {
    const std::vector<std::string> pair = Split(sample, '/');
    if (pair.size() != 2) return std::nullopt;
    history.push_back(
        {std::strtoll(pair[0].c_str(), nullptr, 10), std::strtoll(pair[1].c_str(), nullptr, 10)});
  }
  if (history.size() > static_cast<size_t>(kHistoryLength)) return std::nullopt;
  return history;
}

template <class T>
void Fill(std::array<SamplePair<T>, kHistoryLength>& target, const History& history) {
  target.fill({});
  auto to = target.end() - static_cast<long>(history.size());
  for (const DiskRatePair& sample : history) {
    *to++ = {static_cast<T>(sample.first), static_cast<T>(sample.second)};
  }
}

// A meter of the given size whose band holds the history, with its scales settled on it.
void Settle(StillMeter& meter, bool disk, const History& history) {
  if (disk) {
    Fill(meter.m_diskHistory, history);
  } else {
    Fill(meter.m_netHistory, history);
  }
  UpdateScales(meter, true);
}

PointF Newest(const CurvePoints& points) {
  return points[kHistoryLength];  // point 1 + 255
}

// The rectangle of a rate line: wide enough for its longest text, high enough for the strip font
// at 96 DPI, and left of the newest samples of a short history.
struct TextRect {
  int32_t x0, y0, x1, y1;
};
TextRect RateLineRect(const StripLayout& layout, bool disk) {
  constexpr int32_t kWidth = 300;
  const int32_t top = disk ? layout.memBase + ScaledPx(4, 96) : 6;
  return {2, top - 2, 2 + kWidth, top + 16};
}

// The frame drawn for the meter, read back in strip coordinates.
bool PrintTextHash(StillMeter& meter, const StripLayout& layout, bool disk,
                   const std::string& query) {
  BitmapHandle bitmap(CreateFrameBitmap());
  if (!bitmap) return false;
  {
    StripRenderer renderer;
    renderer.RenderStrip(meter, bitmap.get());
  }
  const PixelBuffer pixels = FramePixels(bitmap.get());
  if (!pixels.pixels) return false;
  const TextRect r = RateLineRect(layout, disk);
  const int32_t left = kFrameWidth - layout.width;
  const uint64_t hash = HashRegion(r.x0, r.y0, r.x1, r.y1, [&](int x, int y) {
    const uint32_t word = pixels.pixels[static_cast<size_t>(y) * pixels.width + left + x];
    return Rgb{static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
               static_cast<uint8_t>(word)};
  });
  std::printf("%s %d %d %d %d %016llx\n", query.c_str(), r.x0, r.y0, r.x1, r.y1,
              static_cast<unsigned long long>(hash));
  return true;
}

bool Answer(int32_t width, int32_t height, const std::string& query) {
  StillMeter meter(width, height, true);
  const StripLayout layout = ComputeStripLayout(meter);
  StripCurves curves{};
  const std::vector<std::string> parts = Split(query, ':');
  const std::string& kind = parts[0];
  if (kind == "layout" && parts.size() == 1) {
    std::printf("%s %d %d %d %d\n", query.c_str(), layout.netBase, layout.cpuBase, layout.memBase,
                layout.diskBase);
    return true;
  }
  if (kind == "cpu" && parts.size() == 2) {
    meter.m_cpuHistory.fill(std::atoi(parts[1].c_str()));
    BuildCurvePoints(meter, layout, curves);
    std::printf("%s %.3f\n", query.c_str(), Newest(curves.processor).y);
    return true;
  }
  if ((kind == "net-text" || kind == "disk-text") && parts.size() == 2) {
    const std::optional<History> history = ParseHistory(parts[1]);
    if (!history || history->empty()) return false;
    const bool disk = kind == "disk-text";
    Settle(meter, disk, *history);
    const DiskRatePair newest = history->back();
    if (disk) {
      meter.m_curRead = newest.first;
      meter.m_curWrite = newest.second;
    } else {
      meter.m_curDown = newest.first;
      meter.m_curUp = newest.second;
    }
    return PrintTextHash(meter, layout, disk, query);
  }
  const bool grid = kind == "disk-grid" || kind == "net-grid";
  if ((kind == "disk" || kind == "net" || grid) && parts.size() == 2) {
    const std::optional<History> history = ParseHistory(parts[1]);
    if (!history) return false;
    const bool disk = kind == "disk" || kind == "disk-grid";
    Settle(meter, disk, *history);
    if (grid) {
      std::printf("%s", query.c_str());
      const double scale = disk ? meter.m_diskScale : meter.m_netScale;
      if (std::isfinite(scale)) {
        DrawList ops;
        if (disk) {
          AddScaleLines(ops, kLightPalette, layout.diskBase, scale, layout.memBase);
        } else {
          AddScaleLines(ops, kLightPalette, layout.netBase, scale, std::nullopt);
        }
        for (const DrawOp& op : ops.Ops()) {
          for (int32_t row = 0; row < op.rect.height; ++row) std::printf(" %d", op.rect.y + row);
        }
      }
      std::printf("\n");
      return true;
    }
    BuildCurvePoints(meter, layout, curves);
    const PointF first = Newest(disk ? curves.diskRead : curves.download);
    const PointF second = Newest(disk ? curves.diskWrite : curves.upload);
    std::printf("%s %.0f %.0f\n", query.c_str(), first.y, second.y);
    return true;
  }
  if (kind == "disk-steps" && parts.size() == 4) {
    const int64_t value = std::strtoll(parts[1].c_str(), nullptr, 10);
    const std::optional<History> before = ParseHistory(parts[2]);
    const std::optional<History> after = ParseHistory(parts[3]);
    if (!before || !after) return false;
    Settle(meter, true, *before);
    Fill(meter.m_diskHistory, *after);
    UpdateScales(meter, false);
    std::printf("%s", query.c_str());
    for (int32_t step = 0; step <= ScaleTransition::kSteps; ++step) {
      if (step > 0) meter.DiskTransition().Step();
      std::printf(" %.0f", RateY(layout.diskBase, value, meter.m_diskScale));
    }
    std::printf("\n");
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: e2e_expect <width> <height> <query>...\n");
    return 2;
  }
  const int32_t width = std::atoi(argv[1]);
  const int32_t height = std::atoi(argv[2]);
  for (int i = 3; i < argc; ++i) {
    if (!Answer(width, height, argv[i])) {
      std::fprintf(stderr, "cannot answer %s\n", argv[i]);
      return 2;
    }
  }
  return 0;
}
