#include "render/frame_bitmap_win.h"

#include <cstdlib>

#include "framework/handle.h"
#include "render/strip_layout.h"

HBITMAP CreateFrameBitmap() {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kFrameWidth;
  info.bmiHeader.biHeight = -kFrameHeight;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

namespace {

// Whether the first row in memory is the top one. The section's header does not say so reliably
// (some systems report a top-down section with a positive height), so a pixel drawn at the top
// left through GDI shows where it lands; nothing when no context could draw it.
std::optional<bool> RowsTopDown(HBITMAP bitmap, uint32_t* bits, size_t lastRow) {
  const MemoryDcHandle dc(CreateCompatibleDC(nullptr));
  const SelectGuard select(dc.get(), bitmap);
  if (!select.selected()) return std::nullopt;
  const uint32_t first = bits[0];
  const uint32_t last = bits[lastRow];
  bits[0] = 0;
  SetPixelV(dc.get(), 0, 0, RGB(1, 2, 3));
  GdiFlush();
  const bool topDown = bits[0] == 0x010203u;
  bits[0] = first;
  bits[lastRow] = last;
  return topDown;
}

}  // namespace

std::optional<PixelBuffer> TryFramePixels(HBITMAP bitmap) {
  DIBSECTION dib{};
  if (!bitmap || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib) return PixelBuffer{};
  const BITMAP& bm = dib.dsBm;
  if (!bm.bmBits || bm.bmBitsPixel != 32 || bm.bmWidthBytes != bm.bmWidth * 4) {
    return PixelBuffer{};
  }
  auto* bits = static_cast<uint32_t*>(bm.bmBits);
  const int32_t height = std::abs(bm.bmHeight);
  if (height == 0) return PixelBuffer{};
  const std::optional<bool> topDown =
      RowsTopDown(bitmap, bits, static_cast<size_t>(height - 1) * bm.bmWidth);
  if (!topDown) return std::nullopt;
  if (!*topDown) return PixelBuffer{};
  return PixelBuffer{bits, bm.bmWidth, height};
}

PixelBuffer FramePixels(HBITMAP bitmap) {
  return TryFramePixels(bitmap).value_or(PixelBuffer{});
}
