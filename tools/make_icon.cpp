// Build-time generator of icon 128 and of the installer's picture:
//   make_icon <out.ico> [<picture.bmp>]
//
// Draws the program's own picture, a meter glyph (a rounded dark square with a light outline and
// a green area graph), at 128, 48, 32, 24 and 16 pixels with supersampled anti-aliasing, and
// writes them, in that order, as 32-bit BGRA images (BMP-in-ICO with an AND mask) into one .ico.
// With a second path it also writes the picture at the side of the installer's first and last
// pages: the glyph on the strip's dark background, 164 by 314 pixels, a 24-bit bitmap.
// Standard library only; the host compiler builds it with -Wall -Wextra -Werror.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

struct Rgb {
  double r, g, b;
};

constexpr Rgb kBody{0x3D, 0x46, 0x50};     // dark square
constexpr Rgb kOutline{0xD8, 0xDE, 0xE4};  // light frame
constexpr Rgb kGraph{0x4B, 0xCC, 0x91};    // bright green area
constexpr Rgb kCrest{0xA8, 0xF0, 0xCC};    // lighter green top edge of the area

// The curve of the area graph: heights from the bottom of the plot, as fractions of its height,
// at evenly spaced points from its left to its right edge.
constexpr std::array<double, 6> kCurve{0.30, 0.58, 0.40, 0.86, 0.52, 0.70};

struct Geometry {
  double left, top, right, bottom;  // the rounded square, in pixels
  double radius;                    // its corner radius
  double stroke;                    // width of the outline
  double plotLeft, plotTop, plotRight, plotBottom;
  double crest;  // width of the top edge of the area
};

// Pixel-aligned measures for one image size, so that straight edges stay crisp at small sizes.
Geometry GeometryFor(int size) {
  const double s = size;
  Geometry g{};
  const double margin = std::floor(s / 32.0);
  g.left = g.top = margin;
  g.right = g.bottom = s - margin;
  g.radius = (g.right - g.left) * 0.2;
  g.stroke = std::max(1.0, std::round(s / 32.0));
  const double pad = std::max(1.0, std::round(s / 16.0));
  g.plotLeft = g.left + g.stroke + pad;
  g.plotRight = g.right - g.stroke - pad;
  g.plotBottom = g.bottom - g.stroke;  // the area rests on the frame
  g.plotTop = g.top + g.stroke + pad;
  g.crest = std::max(1.0, std::round(s / 40.0));
  return g;
}

// Signed distance to the rounded square: negative inside.
double RoundedBoxDistance(const Geometry& g, double x, double y) {
  const double cx = (g.left + g.right) / 2, cy = (g.top + g.bottom) / 2;
  const double hx = (g.right - g.left) / 2 - g.radius, hy = (g.bottom - g.top) / 2 - g.radius;
  const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
  const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - g.radius;
}

// The curve's y (pixels, downwards) at x, with x inside the plot.
double CurveY(const Geometry& g, double x) {
  const double t = (x - g.plotLeft) / (g.plotRight - g.plotLeft) * (kCurve.size() - 1);
  const auto i =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(t, 0.0)), kCurve.size() - 2);
  const double f = t - static_cast<double>(i);
  const double h = kCurve[i] + (kCurve[i + 1] - kCurve[i]) * f;
  return g.plotBottom - h * (g.plotBottom - g.plotTop);
}

// Distance from (x, y) to the curve's polyline.
double CurveDistance(const Geometry& g, double x, double y) {
  double best = 1e9;
  const double step = (g.plotRight - g.plotLeft) / (kCurve.size() - 1);
  for (std::size_t i = 0; i + 1 < kCurve.size(); ++i) {
    const double ax = g.plotLeft + step * static_cast<double>(i), bx = ax + step;
    const double ay = g.plotBottom - kCurve[i] * (g.plotBottom - g.plotTop);
    const double by = g.plotBottom - kCurve[i + 1] * (g.plotBottom - g.plotTop);
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    best = std::min(best, std::hypot(x - (ax + dx * t), y - (ay + dy * t)));
  }
  return best;
}

// Colour of one sample point, or false where the point lies outside the picture.
bool Shade(const Geometry& g, double x, double y, Rgb& out) {
  const double d = RoundedBoxDistance(g, x, y);
  if (d > 0) return false;
  out = kBody;
  const bool inPlot = x >= g.plotLeft && x <= g.plotRight && y <= g.plotBottom;
  if (inPlot && y >= CurveY(g, x)) out = kGraph;
  if (inPlot && CurveDistance(g, x, y) <= g.crest / 2) out = kCrest;
  if (d > -g.stroke) out = kOutline;
  return true;
}

// One image as straight (not premultiplied) BGRA rows, top row first.
std::vector<std::uint8_t> Render(int size) {
  const Geometry g = GeometryFor(size);
  const int n = size >= 64 ? 6 : 10;  // samples per pixel along each axis
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, gr = 0, b = 0, a = 0;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          Rgb c{};
          if (Shade(g, px + (sx + 0.5) / n, py + (sy + 0.5) / n, c)) {
            r += c.r;
            gr += c.g;
            b += c.b;
            a += 1;
          }
        }
      }
      std::uint8_t* p = &bgra[(static_cast<std::size_t>(py) * size + px) * 4];
      if (a > 0) {
        p[0] = static_cast<std::uint8_t>(std::lround(b / a));
        p[1] = static_cast<std::uint8_t>(std::lround(gr / a));
        p[2] = static_cast<std::uint8_t>(std::lround(r / a));
        p[3] = static_cast<std::uint8_t>(std::lround(255.0 * a / (n * n)));
      }
    }
  }
  return bgra;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// One icon image: BITMAPINFOHEADER (double height), BGRA rows bottom-up, 1-bit AND mask bottom-up.
std::vector<std::uint8_t> EncodeImage(int size, const std::vector<std::uint8_t>& bgra) {
  const std::uint32_t maskStride = ((static_cast<std::uint32_t>(size) + 31) / 32) * 4;
  const std::uint32_t colorBytes = static_cast<std::uint32_t>(size) * size * 4;
  const std::uint32_t maskBytes = maskStride * static_cast<std::uint32_t>(size);
  std::vector<std::uint8_t> out;
  Put32(out, 40);                                    // biSize
  Put32(out, static_cast<std::uint32_t>(size));      // biWidth
  Put32(out, static_cast<std::uint32_t>(size) * 2);  // biHeight: colour and mask
  Put16(out, 1);                                     // biPlanes
  Put16(out, 32);                                    // biBitCount
  Put32(out, 0);                                     // biCompression: BI_RGB
  Put32(out, colorBytes + maskBytes);                // biSizeImage
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = size - 1; y >= 0; --y) {
    const auto row = bgra.begin() + static_cast<std::ptrdiff_t>(y) * size * 4;
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(size) * 4);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> mask(maskStride, 0);
    for (int x = 0; x < size; ++x) {
      if (bgra[(static_cast<std::size_t>(y) * size + x) * 4 + 3] == 0) {
        mask[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), mask.begin(), mask.end());
  }
  return out;
}

constexpr Rgb kPictureBackground{0x20, 0x24, 0x2A};

// The installer's picture: the 128-pixel glyph, blended onto the background, in the upper part.
std::vector<std::uint8_t> EncodePicture() {
  constexpr int kWidth = 164, kHeight = 314, kGlyph = 128, kLeft = 18, kTop = 56;
  const std::vector<std::uint8_t> glyph = Render(kGlyph);
  const std::uint32_t stride = (kWidth * 3 + 3) / 4 * 4;
  const std::uint32_t pixelBytes = stride * kHeight;
  std::vector<std::uint8_t> out;
  Put16(out, 0x4D42);  // "BM"
  Put32(out, 14 + 40 + pixelBytes);
  Put32(out, 0);
  Put32(out, 14 + 40);
  Put32(out, 40);
  Put32(out, kWidth);
  Put32(out, kHeight);  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 DPI
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = kHeight - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(stride, 0);
    for (int x = 0; x < kWidth; ++x) {
      double b = kPictureBackground.b, g = kPictureBackground.g, r = kPictureBackground.r;
      const int gx = x - kLeft, gy = y - kTop;
      if (gx >= 0 && gx < kGlyph && gy >= 0 && gy < kGlyph) {
        const std::uint8_t* p = &glyph[(static_cast<std::size_t>(gy) * kGlyph + gx) * 4];
        const double a = p[3] / 255.0;
        b = p[0] * a + b * (1 - a);
        g = p[1] * a + g * (1 - a);
        r = p[2] * a + r * (1 - a);
      }
      row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(std::lround(b));
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(std::lround(g));
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(std::lround(r));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "make_icon: cannot write %s\n", path);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_icon <out.ico> [<picture.bmp>]\n");
    return 2;
  }
  constexpr std::array<int, 5> kSizes{128, 48, 32, 24, 16};
  std::vector<std::vector<std::uint8_t>> images;
  for (const int size : kSizes) images.push_back(EncodeImage(size, Render(size)));

  std::vector<std::uint8_t> file;
  Put16(file, 0);  // reserved
  Put16(file, 1);  // type: icon
  Put16(file, kSizes.size());
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(kSizes.size());
  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    file.push_back(static_cast<std::uint8_t>(kSizes[i]));  // width (all below 256)
    file.push_back(static_cast<std::uint8_t>(kSizes[i]));  // height
    file.push_back(0);                                     // no palette
    file.push_back(0);                                     // reserved
    Put16(file, 1);                                        // planes
    Put16(file, 32);                                       // bits per pixel
    Put32(file, static_cast<std::uint32_t>(images[i].size()));
    Put32(file, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

  if (!WriteFile(argv[1], file)) return 1;
  return argc == 3 && !WriteFile(argv[2], EncodePicture()) ? 1 : 0;
}
