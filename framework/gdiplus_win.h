#pragma once
// Owners for the GDI+ flat-interface objects of a frame, and the GDI+ session of the process.

#include <windows.h>
// The lean Windows headers leave out the property types that the GDI+ headers use.
#include <objidl.h>

#include <gdiplus.h>

#include "framework/handle.h"

struct GdipGraphicsTraits {
  using Type = Gdiplus::GpGraphics*;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { Gdiplus::DllExports::GdipDeleteGraphics(h); }
};

struct GdipPathTraits {
  using Type = Gdiplus::GpPath*;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { Gdiplus::DllExports::GdipDeletePath(h); }
};

struct GdipBrushTraits {
  using Type = Gdiplus::GpSolidFill*;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { Gdiplus::DllExports::GdipDeleteBrush(h); }
};

struct GdipPenTraits {
  using Type = Gdiplus::GpPen*;
  static Type Invalid() { return nullptr; }
  static void Close(Type h) { Gdiplus::DllExports::GdipDeletePen(h); }
};

using GdipGraphicsHandle = UniqueHandle<GdipGraphicsTraits>;
using GdipPathHandle = UniqueHandle<GdipPathTraits>;
using GdipBrushHandle = UniqueHandle<GdipBrushTraits>;
using GdipPenHandle = UniqueHandle<GdipPenTraits>;

// GdiplusStartup / GdiplusShutdown. The window keeps GDI+ started for the process's lifetime.
class GdiplusSession {
 public:
  GdiplusSession() {
    const Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
  }
  ~GdiplusSession() {
    if (m_token != 0) Gdiplus::GdiplusShutdown(m_token);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;

  bool started() const { return m_token != 0; }
  ULONG_PTR token() const { return m_token; }

 private:
  ULONG_PTR m_token = 0;
};
