// The driver's commands that read the strip's curves from the screen, fast enough to follow single
// frames, and that drive frame ticks. All coordinates are the strip's client pixels; the strip is
// in the light colour set, whose curve fills are opaque enough to tell apart.
//   driver ticks <n>                             sends n frame-timer ticks, one after the other
//   driver tops <curve> <y0> <y1> <x>...         per column x, the first row in [y0, y1) that the
//                                                curve covers, -1 when none ("x row" lines)
//   driver count <curve> <x0> <y0> <x1> <y1>     pixels of [x0, x1) x [y0, y1) that it covers
//   driver rgb <x> <y>                           the colour of one pixel, "r,g,b"
//   driver differ <r,g,b> <x0> <y0> <x1> <y1>    pixels of [x0, x1) x [y0, y1) of another colour
//   driver hash <x0> <y0> <x1> <y1>              the look of [x0, x1) x [y0, y1), as one number
//                                                (tests/e2e/region_hash.h)
//   driver follow-top <curve> <x> <y0> <y1> <ms> [<row>]
//                                                for <ms> milliseconds, or until the top has stood
//                                                at <row> for half a second, the curve's top row in
//                                                column x, each time it changes ("ms row" lines)
//   driver follow-area <curve> <y> <x0> <x1> <ms> for <ms> milliseconds, the curve's covered
//                                                length of row y over [x0, x1), in pixels, each
//                                                time it changes ("ms length" lines)
// Curves: cpu, read, write, down, up.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/strip_palette.h"
#include "tests/e2e/region_hash.h"

namespace {

// A curve's fill as it shows over each colour it may lie on.
struct CurveLook {
  const char* name;
  Rgb colour;
  std::vector<Rgb> under;  // the first is the band's background
};

Rgb Over(Rgb under, Rgb colour, uint8_t alpha) {
  const auto mix = [alpha](uint8_t u, uint8_t c) {
    return static_cast<uint8_t>((u * (255 - alpha) + c * alpha + 127) / 255);
  };
  return {mix(under.r, colour.r), mix(under.g, colour.g), mix(under.b, colour.b)};
}

const std::vector<CurveLook>& Looks() {
  const StripPalette& p = kLightPalette;
  const uint8_t a = p.fillAlpha;
  static const std::vector<CurveLook> looks = {
      {"cpu", p.processor, {p.background, p.grid}},
      {"read", kDiskReadColour, {p.background, p.grid}},
      // Write is drawn over read, upload over download.
      {"write", kDiskWriteColour, {p.background, p.grid, Over(p.background, kDiskReadColour, a)}},
      {"down", p.download, {p.background, p.grid}},
      {"up", p.upload, {p.background, p.grid, Over(p.background, p.download, a)}},
  };
  return looks;
}

const CurveLook* FindLook(const char* name) {
  for (const CurveLook& look : Looks()) {
    if (std::string(name) == look.name) return &look;
  }
  return nullptr;
}

// How much of a pixel the curve covers, 0 to 1, judged against each colour it may lie on: the
// pixel's place on the line from that colour to the full fill over it, when it lies near the line.
double Coverage(const CurveLook& look, Rgb pixel) {
  double best = 0.0;
  for (const Rgb under : look.under) {
    const Rgb full = Over(under, look.colour, kLightPalette.fillAlpha);
    const double d[3] = {double(full.r) - under.r, double(full.g) - under.g,
                         double(full.b) - under.b};
    const double p[3] = {double(pixel.r) - under.r, double(pixel.g) - under.g,
                         double(pixel.b) - under.b};
    const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (length2 < 1.0) continue;
    const double t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length2;
    double off2 = 0.0;
    for (int i = 0; i < 3; ++i) off2 += (p[i] - t * d[i]) * (p[i] - t * d[i]);
    if (off2 > 24.0 * 24.0) continue;
    best = std::max(best, std::min(std::max(t, 0.0), 1.0));
  }
  return best;
}

bool Covers(const CurveLook& look, Rgb pixel) {
  return Coverage(look, pixel) >= 0.5;
}

// The pixels of a rectangle of the strip's client area, read from the screen.
class Capture {
 public:
  Capture(HWND strip, int x, int y, int width, int height)
      : m_x(x), m_y(y), m_width(width), m_height(height) {
    POINT origin{x, y};
    ::ClientToScreen(strip, &origin);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
      HGDIOBJ old = ::SelectObject(memory, bitmap);
      m_ok = ::BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != 0;
      ::GdiFlush();
      const auto* words = static_cast<const uint32_t*>(bits);
      m_pixels.assign(words, words + static_cast<size_t>(width) * height);
      ::SelectObject(memory, old);
      ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
  }
  bool ok() const { return m_ok; }
  // Pixel (x, y) in client coordinates; black outside the captured rectangle.
  Rgb At(int x, int y) const {
    const int cx = x - m_x;
    const int cy = y - m_y;
    if (cx < 0 || cy < 0 || cx >= m_width || cy >= m_height) return {};
    const uint32_t word = m_pixels[static_cast<size_t>(cy) * m_width + cx];
    return {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
            static_cast<uint8_t>(word)};
  }

 private:
  int m_x, m_y, m_width, m_height;
  bool m_ok = false;
  std::vector<uint32_t> m_pixels;
};

int TopRow(const Capture& capture, const CurveLook& look, int x, int y0, int y1) {
  for (int y = y0; y < y1; ++y) {
    if (Covers(look, capture.At(x, y))) return y;
  }
  return -1;
}

bool SendTick(HWND strip) {
  constexpr WPARAM kFrameTimer = 1224;
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(strip, WM_TIMER, kFrameTimer, 0, SMTO_NORMAL, 10000, &result) != 0;
}

int Fail(const char* what) {
  std::printf("FAILED: %s\n", what);
  return 1;
}

}  // namespace

// Handles the commands of this file; -1 for a command that is not one of them.
int CurveCommand(HWND strip, const std::string& command, int argc, char** argv) {
  const auto arg = [argc, argv](int i) { return i < argc ? std::atoi(argv[i]) : 0; };
  if (command == "ticks" && argc > 2) {
    for (int i = 0; i < arg(2); ++i) {
      if (!SendTick(strip)) return Fail("the strip did not take a frame tick");
    }
    return 0;
  }
  if (command == "rgb" && argc > 3) {
    const Capture capture(strip, arg(2), arg(3), 1, 1);
    if (!capture.ok()) return Fail("cannot read the screen");
    const Rgb c = capture.At(arg(2), arg(3));
    std::printf("%d,%d,%d\n", c.r, c.g, c.b);
    return 0;
  }
  if (command == "differ" && argc > 6) {
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(argv[2], "%u,%u,%u", &r, &g, &b) != 3) return Fail("a colour is r,g,b");
    const int x0 = arg(3), y0 = arg(4), x1 = arg(5), y1 = arg(6);
    const Capture capture(strip, x0, y0, x1 - x0, y1 - y0);
    if (!capture.ok()) return Fail("cannot read the screen");
    const Rgb colour{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += capture.At(x, y) == colour ? 0 : 1;
    }
    std::printf("%d\n", count);
    return 0;
  }
  if (command == "hash" && argc > 5) {
    const int x0 = arg(2), y0 = arg(3), x1 = arg(4), y1 = arg(5);
    const Capture capture(strip, x0, y0, x1 - x0, y1 - y0);
    if (!capture.ok()) return Fail("cannot read the screen");
    const uint64_t hash =
        HashRegion(x0, y0, x1, y1, [&capture](int x, int y) { return capture.At(x, y); });
    std::printf("%016llx\n", static_cast<unsigned long long>(hash));
    return 0;
  }
  const CurveLook* look = argc > 2 ? FindLook(argv[2]) : nullptr;
  if (command == "tops" && look && argc > 5) {
    RECT client{};
    ::GetClientRect(strip, &client);
    const Capture capture(strip, 0, 0, client.right, client.bottom);
    if (!capture.ok()) return Fail("cannot read the screen");
    for (int i = 5; i < argc; ++i) {
      std::printf("%d %d\n", arg(i), TopRow(capture, *look, arg(i), arg(3), arg(4)));
    }
    return 0;
  }
  if (command == "count" && look && argc > 6) {
    const int x0 = arg(3), y0 = arg(4), x1 = arg(5), y1 = arg(6);
    const Capture capture(strip, x0, y0, x1 - x0, y1 - y0);
    if (!capture.ok()) return Fail("cannot read the screen");
    int count = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) count += Covers(*look, capture.At(x, y)) ? 1 : 0;
    }
    std::printf("%d\n", count);
    return 0;
  }
  const bool followTop = command == "follow-top";
  if ((followTop || command == "follow-area") && look && argc > 6) {
    // follow-top: column x = arg 3, rows [arg 4, arg 5); follow-area: row y = arg 3, columns
    // [arg 4, arg 5).
    const DWORD start = ::GetTickCount();
    const DWORD span = static_cast<DWORD>(arg(6));
    const bool untilRow = followTop && argc > 7;
    DWORD reached = 0;  // when the top came to the row it is followed until
    std::string last;
    for (DWORD now = start; now - start <= span; now = ::GetTickCount()) {
      if (untilRow && reached && now - reached >= 500) break;
      char line[64];
      if (followTop) {
        const Capture capture(strip, arg(3), arg(4), 1, arg(5) - arg(4));
        if (!capture.ok()) return Fail("cannot read the screen");
        const int top = TopRow(capture, *look, arg(3), arg(4), arg(5));
        std::snprintf(line, sizeof(line), "%d", top);
        if (top != arg(7)) {
          reached = 0;
        } else if (!reached) {
          reached = now;
        }
      } else {
        const Capture capture(strip, arg(4), arg(3), arg(5) - arg(4), 1);
        if (!capture.ok()) return Fail("cannot read the screen");
        double length = 0.0;
        for (int x = arg(4); x < arg(5); ++x) length += Coverage(*look, capture.At(x, arg(3)));
        std::snprintf(line, sizeof(line), "%.3f", length);
      }
      if (line != last) {
        std::printf("%lu %s\n", static_cast<unsigned long>(now - start), line);
        last = line;
      }
      ::Sleep(1);
    }
    return 0;
  }
  return -1;
}
