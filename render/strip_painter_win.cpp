#include "render/strip_painter_win.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "framework/gdiplus_win.h"
#include "render/frame_bitmap_win.h"
#include "render/pixel_math.h"
#include "render/strip_frame.h"

using namespace Gdiplus::DllExports;

namespace {

COLORREF ToColorRef(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

Gdiplus::ARGB ToArgb(Rgb c, uint8_t alpha) {
  return (Gdiplus::ARGB{alpha} << 24) | (Gdiplus::ARGB{c.r} << 16) | (Gdiplus::ARGB{c.g} << 8) |
         Gdiplus::ARGB{c.b};
}

RECT ToRect(const PixelRect& r) {
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The font at the DPI it names, or at the screen's vertical DPI; 0 when it names none and the
// screen's context cannot be had.
FontSpec Resolved(FontSpec desc) {
  if (desc.dpi > 0) return desc;
  const WindowDc screen(nullptr);
  desc.dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return desc;
}

// A point font the way the framework makes one: an em height from the DPI, the default character
// set and every other attribute zero.
HFONT CreatePointFont(const FontSpec& desc) {
  // Without a DPI there is nothing to size the font by: no font now, and the surface that wants
  // it is made again at the next frame.
  if (desc.dpi <= 0) return nullptr;
  LOGFONTW lf{};
  lf.lfHeight = -PointFontHeight(desc.sizeTenths, desc.dpi);
  lf.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(lf.lfFaceName, desc.face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

bool SameFace(const FontSpec& a, const FontSpec& b) {
  return a.sizeTenths == b.sizeTenths && std::wcscmp(a.face, b.face) == 0;
}

void FillSolid(HDC dc, const DrawOp& op) {
  SetBkColor(dc, ToColorRef(op.colour));
  const RECT rc = ToRect(op.rect);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
}

}  // namespace

FrameSurface::FrameSurface(HBITMAP bitmap, const FontSpec& frameFont)
    : m_dc(CreateCompatibleDC(nullptr)),
      m_bitmap(m_dc.get(), bitmap),
      m_frameFontDesc(Resolved(frameFont)),
      m_frameFont(CreatePointFont(m_frameFontDesc)) {
  m_originalFont = GetCurrentObject(m_dc.get(), OBJ_FONT);
  m_frameFontSelected = m_frameFont && SelectObject(m_dc.get(), m_frameFont.get());
  SetBkMode(m_dc.get(), TRANSPARENT);
}

FrameSurface::~FrameSurface() {
  if (m_originalFont) SelectObject(m_dc.get(), m_originalFont);
}

void FrameSurface::SelectFont(const FontSpec& wanted) {
  const FontSpec desc = Resolved(wanted);
  if (SameFace(desc, m_frameFontDesc)) {
    // The frame's font at another DPI (the strip's monitor is another, or its scale changed) is
    // made anew and stays the frame's font; until it can be made the old one serves.
    if (desc.dpi != m_frameFontDesc.dpi) {
      if (FontHandle font{CreatePointFont(desc)}; font && SelectObject(m_dc.get(), font.get())) {
        m_frameFont = std::move(font);  // deletes the old one, no longer selected
        m_frameFontDesc = desc;
        m_frameFontSelected = true;
      }
    }
    // Without a frame font the original one takes over, so that the other can still go. A font
    // already selected is not selected again: each selection makes the system look up the
    // display's text settings anew, which costs as much as several text measurements.
    const HGDIOBJ frameFont = m_frameFont ? m_frameFont.get() : m_originalFont;
    if (GetCurrentObject(m_dc.get(), OBJ_FONT) != frameFont) SelectObject(m_dc.get(), frameFont);
    m_otherFont.reset();
    return;
  }
  FontHandle font(CreatePointFont(desc));
  if (!font) return;  // the text is drawn in the font already selected
  SelectObject(m_dc.get(), font.get());
  m_otherFont = std::move(font);  // deletes the one before, which the selection replaced
}

int32_t SurfaceTextMeasurer::FitSingleLine(const FontSpec& font, std::wstring_view text,
                                           PixelRect& rect) {
  m_surface->SelectFont(font);
  RECT rc = ToRect(rect);
  const int height = DrawTextW(m_surface->dc(), text.data(), static_cast<int>(text.size()), &rc,
                               DT_SINGLELINE | DT_CALCRECT);
  rect = {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
  return height;
}

GdiStripPainter::GdiStripPainter(HBITMAP bitmap, CurveBackend preferred)
    : m_bitmap(bitmap), m_pixelsUntold(preferred == CurveBackend::Coverage) {
  AskForPixels();
}

// Until the bitmap's pixels can be had (it takes a context), the curves go through GDI+.
void GdiStripPainter::AskForPixels() {
  if (!m_pixelsUntold) return;
  if (const std::optional<PixelBuffer> pixels = TryFramePixels(m_bitmap)) {
    m_pixels = *pixels;
    m_pixelsUntold = false;
  }
}

HDC GdiStripPainter::Dc() {
  if (m_surface && !m_surface->Complete()) {
    m_measurer.Attach(nullptr);
    m_surface.reset();
  }
  if (!m_surface) {
    m_surface.emplace(m_bitmap, kStripFont);
    m_measurer.Attach(&*m_surface);
  }
  return m_surface->dc();
}

void GdiStripPainter::BeginFrame() {
  AskForPixels();
  // The clip of the previous frame goes; this frame sets its own.
  SelectClipRgn(Dc(), nullptr);
}

// The surface stays for the next frame.
void GdiStripPainter::EndFrame() {}

void GdiStripPainter::Paint(const StripFrame& frame) {
  const HDC dc = m_surface->dc();
  // Only the visible strip is shown, so nothing is drawn left of it or below it.
  const StripLayout& layout = frame.layout;
  const int clipLeft = std::max(layout.left, 0);
  const PixelRect clip{clipLeft, 0, kFrameWidth - clipLeft, layout.height};
  IntersectClipRect(dc, clipLeft, 0, kFrameWidth, layout.height);
  Gdiplus::GpGraphics* raw = nullptr;
  if (!m_pixels.pixels) GdipCreateFromHDC(dc, &raw);
  const GdipGraphicsHandle graphics(raw);
  if (graphics) {
    GdipSetSmoothingMode(graphics.get(), Gdiplus::SmoothingModeAntiAlias);
    GdipSetClipRectI(graphics.get(), clipLeft, 0, kFrameWidth - clipLeft, layout.height,
                     Gdiplus::CombineModeReplace);
  }
  for (const DrawOp& op : frame.ops.Ops()) {
    switch (op.kind) {
      case DrawOpKind::FillRect:
        FillSolid(dc, op);
        break;
      case DrawOpKind::Text:
        SetTextColor(dc, ToColorRef(op.colour));
        TextOutW(dc, op.rect.x, op.rect.y, op.text.data(), static_cast<int>(op.text.size()));
        break;
      case DrawOpKind::TextInRect: {
        SetTextColor(dc, ToColorRef(op.colour));
        RECT rc = ToRect(op.rect);
        DrawTextW(dc, op.text.data(), static_cast<int>(op.text.size()), &rc, DT_SINGLELINE);
        break;
      }
      case DrawOpKind::Curve:
        if (m_pixels.pixels) {
          // What GDI has drawn must be in the pixels before they are read.
          GdiFlush();
          m_curves.Draw(op, clip, m_pixels);
        } else if (graphics) {
          DrawCurve(graphics.get(), op, clipLeft);
        }
        break;
      case DrawOpKind::SelectFont:
        m_surface->SelectFont(op.font);
        break;
    }
  }
}

// A failed GDI+ call leaves this curve missing; the frame goes on.
void GdiStripPainter::DrawCurve(Gdiplus::GpGraphics* graphics, const DrawOp& op,
                                int32_t visibleLeft) {
  BuildCurvePath(op.points, visibleLeft, m_path);
  if (m_path.pointCount == 0) return;
  for (size_t i = 0; i < m_path.pointCount; ++i) {
    m_points[i] = {m_path.points[i].x, m_path.points[i].y};
  }

  Gdiplus::GpPath* rawFigure = nullptr;
  GdipCreatePath(Gdiplus::FillModeAlternate, &rawFigure);
  const GdipPathHandle figure(rawFigure);
  if (!figure) return;
  GdipAddPathBeziers(figure.get(), m_points.data(), static_cast<INT>(m_path.pointCount));
  Gdiplus::GpSolidFill* rawBrush = nullptr;
  GdipCreateSolidFill(ToArgb(op.colour, op.fillAlpha), &rawBrush);
  const GdipBrushHandle brush(rawBrush);
  if (brush) GdipFillPath(graphics, brush.get(), figure.get());

  if (!op.outlined) return;
  Gdiplus::GpPath* rawOutline = nullptr;
  GdipCreatePath(Gdiplus::FillModeAlternate, &rawOutline);
  const GdipPathHandle outline(rawOutline);
  if (!outline) return;
  for (size_t r = 0; r < m_path.runCount; ++r) {
    const CurvePath::Run run = m_path.runs[r];
    GdipStartPathFigure(outline.get());
    GdipAddPathBeziers(outline.get(), &m_points[run.begin], static_cast<INT>(run.count));
  }
  Gdiplus::GpPen* rawPen = nullptr;
  GdipCreatePen1(ToArgb(op.colour, 255), 2.0f, Gdiplus::UnitWorld, &rawPen);
  const GdipPenHandle pen(rawPen);
  if (!pen) return;
  // The corners of the flattened spline are no corners of the curve: mitred, they stick out
  // as spikes up to the mitre limit at every sharp peak.
  GdipSetPenLineJoin(pen.get(), Gdiplus::LineJoinRound);
  GdipDrawPath(graphics, pen.get(), outline.get());
}
