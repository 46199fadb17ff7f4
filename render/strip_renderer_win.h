#pragma once
// The window's entry point for drawing the strip: one frame into the off-screen bitmap.

#include <windows.h>

#include "render/frame_clock_win.h"
#include "render/strip_frame.h"

class MeterCore;

class StripRenderer {
 public:
  // Composes and paints one frame of meter into backBitmap (1280 x 512, right-aligned). Does
  // nothing while a frame is being drawn or when there is no bitmap yet.
  void RenderStrip(MeterCore& meter, HBITMAP backBitmap);

  // The last composed frame.
  const StripFrame& Frame() const { return m_frame; }

 private:
  StripFrame m_frame;  // reused, so a frame allocates nothing once warmed up
  SystemFrameClock m_clock;
};
