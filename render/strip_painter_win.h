#pragma once
// Paints a composed frame into the 1280 x 512 frame bitmap with GDI (fills, text, fonts) and the
// GDI+ flat interface (anti-aliased curves). Everything it creates lives for one frame.

#include <windows.h>

#include <array>
#include <optional>

#include "framework/gdiplus_win.h"
#include "framework/handle.h"
#include "render/curve_geometry.h"
#include "render/strip_render.h"
#include "render/text_measurer.h"

// A memory device context over the frame bitmap with the frame's font, created and selected at
// once and kept for the frame. Any other font lives only while it is selected: selecting the
// frame's font again deletes it. Destroying the surface puts back the original font and bitmap,
// then deletes the fonts and the context.
class FrameSurface {
 public:
  FrameSurface(HBITMAP bitmap, const FontSpec& frameFont);
  ~FrameSurface();
  FrameSurface(const FrameSurface&) = delete;
  FrameSurface& operator=(const FrameSurface&) = delete;

  HDC dc() const { return m_dc.get(); }
  void SelectFont(const FontSpec& desc);

 private:
  MemoryDcHandle m_dc;
  SelectGuard m_bitmap;
  HGDIOBJ m_originalFont = nullptr;
  FontSpec m_frameFontDesc;
  FontHandle m_frameFont;
  FontHandle m_otherFont;  // a font of one text, such as the restart indicator's
};

// Measures single lines with DrawTextW on the open surface.
class SurfaceTextMeasurer : public TextMeasurer {
 public:
  void Attach(FrameSurface* surface) { m_surface = surface; }
  int32_t FitSingleLine(const FontSpec& font, std::wstring_view text, PixelRect& rect) override;

 private:
  FrameSurface* m_surface = nullptr;
};

class GdiStripPainter : public StripPainter {
 public:
  explicit GdiStripPainter(HBITMAP bitmap) : m_bitmap(bitmap) {}

  void BeginFrame() override;
  TextMeasurer& Measurer() override { return m_measurer; }
  void Paint(const StripFrame& frame) override;
  void EndFrame() override;

 private:
  void DrawCurve(Gdiplus::GpGraphics* graphics, const DrawOp& op, int32_t visibleLeft);

  HBITMAP m_bitmap;
  std::optional<FrameSurface> m_surface;
  SurfaceTextMeasurer m_measurer;
  CurvePath m_path;
  std::array<Gdiplus::PointF, CurvePath::kMaxPoints> m_points;
};
