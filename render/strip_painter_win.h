#pragma once
// Paints composed frames into the 1280 x 512 frame bitmap: GDI draws the fills and the texts, the
// curves are drawn either straight into the pixels of a 32-bit DIB section with exact coverage,
// or with the GDI+ flat interface, the reference and the fallback for any other bitmap. The
// surface (memory DC, bitmap selection, strip font) is made at the first frame and kept for the
// painter's life, since the frame bitmap stays selected in it.

#include <windows.h>

#include <array>
#include <optional>

#include "framework/gdiplus_win.h"
#include "framework/handle.h"
#include "render/curve_geometry.h"
#include "render/curve_painter.h"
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
  // A font that names no DPI is made at the screen's.
  void SelectFont(const FontSpec& desc);
  // Whether the context, the bitmap in it and the frame's font in it could all be had. When GDI
  // runs short one of them may not be; such a surface draws blank or in the system's font.
  bool Complete() const { return m_dc && m_bitmap.selected() && m_frameFontSelected; }

 private:
  MemoryDcHandle m_dc;
  SelectGuard m_bitmap;
  HGDIOBJ m_originalFont = nullptr;
  FontSpec m_frameFontDesc;
  FontHandle m_frameFont;
  bool m_frameFontSelected = false;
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

enum class CurveBackend {
  Coverage,  // our own rasteriser, when the bitmap is a 32-bit DIB section
  Gdiplus,   // GDI+ on any bitmap
};

class GdiStripPainter : public StripPainter {
 public:
  // Draws curves with the preferred back end where the bitmap allows it, else with GDI+.
  GdiStripPainter(HBITMAP bitmap, CurveBackend preferred);

  void BeginFrame() override;
  TextMeasurer& Measurer() override { return m_measurer; }
  void Paint(const StripFrame& frame) override;
  void EndFrame() override;

  HBITMAP Bitmap() const { return m_bitmap; }
  CurveBackend Backend() const {
    return m_pixels.pixels ? CurveBackend::Coverage : CurveBackend::Gdiplus;
  }
  // The surface with the frame bitmap selected, for copying it to a window; made if needed, and
  // made again when something of it could not be had the last time.
  HDC Dc();

 private:
  void DrawCurve(Gdiplus::GpGraphics* graphics, const DrawOp& op, int32_t visibleLeft);
  void AskForPixels();

  HBITMAP m_bitmap;
  PixelBuffer m_pixels;  // empty when the curves go through GDI+
  bool m_pixelsUntold;   // whether the bitmap's pixels are still to be asked for
  std::optional<FrameSurface> m_surface;
  CurvePainter m_curves;
  SurfaceTextMeasurer m_measurer;
  CurvePath m_path;
  std::array<Gdiplus::PointF, CurvePath::kMaxPoints> m_points;
};
