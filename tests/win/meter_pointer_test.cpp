// The meter window under the real cursor: SetCursorPos puts the pointer where a mouse message
// says it is, and the window's handlers take it from GetCursorPos as they would from a mouse.
// Settings are counted, not stored.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>

#include "scripted_meter.h"

namespace {

class PointerMeter : public Scripted<PointerMeter> {
 public:
  int saves = 0;
  void SaveSettings() override { ++saves; }
};

// Left, top, width, height.
struct Geometry {
  LONG left, top, width, height;
  friend bool operator==(const Geometry&, const Geometry&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.width << " x " << g.height << " at (" << g.left << ", " << g.top << ")";
  }
};

Geometry GeometryOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void Place(HWND hwnd, const Geometry& g) {
  SetWindowPos(hwnd, nullptr, g.left, g.top, g.width, g.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST(MeterPointer, ADragMovesTheStripAndSavesOnceOnRelease) {
  PointerMeter meter;
  meter.script = [&](PointerMeter& m) {
    const HWND w = m.m_hWnd;
    Place(w, {100, 100, 400, 150});
    const POINT start = ScreenOf(w, {200, 75});
    Mouse(w, WM_MOUSEMOVE, start);
    EXPECT_EQ(m.m_hitZone, ZoneNone);
    Mouse(w, WM_LBUTTONDOWN, start, MK_LBUTTON);
    EXPECT_TRUE(m.m_dragging);
    EXPECT_EQ(GetCapture(), w);
    Mouse(w, WM_MOUSEMOVE, {start.x + 50, start.y + 30}, MK_LBUTTON);
    Mouse(w, WM_MOUSEMOVE, {start.x + 70, start.y - 20}, MK_LBUTTON);
    EXPECT_EQ(GeometryOf(w), (Geometry{170, 80, 400, 150}));
    EXPECT_EQ(m.saves, 0) << "nothing saved during the move";
    Mouse(w, WM_LBUTTONUP, {start.x + 70, start.y - 20});
    EXPECT_FALSE(m.m_dragging);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(m.saves, 1) << "one save, although the release also changes the capture";
    // Without a gesture the pointer moves nothing.
    Mouse(w, WM_MOUSEMOVE, {start.x + 90, start.y});
    EXPECT_EQ(GeometryOf(w), (Geometry{170, 80, 400, 150}));
    PostMessageW(w, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterPointer, ResizesFromEachEdgeAndCornerStopAtTheLimits) {
  // The screen of the test display is 1600 x 1000; the cursor stays on it.
  struct Row {
    const char* name;
    Geometry start;
    POINT press;   // client point
    POINT target;  // screen point
    HitZone zone;
    Geometry expected;
  };
  const Row rows[] = {
      {"left, out", {700, 350, 600, 300}, {5, 150}, {0, 500}, ZoneLeft, {20, 350, 1280, 300}},
      {"left, in", {700, 350, 600, 300}, {5, 150}, {1599, 500}, ZoneLeft, {1172, 350, 128, 300}},
      {"top, out", {300, 600, 400, 300}, {200, 5}, {500, 0}, ZoneTop, {300, 388, 400, 512}},
      {"top, in", {300, 600, 400, 300}, {200, 5}, {500, 999}, ZoneTop, {300, 772, 400, 128}},
      {"right, out",
       {100, 100, 400, 150},
       {395, 75},
       {1599, 175},
       ZoneRight,
       {100, 100, 1280, 150}},
      {"right, in", {100, 100, 400, 150}, {395, 75}, {0, 175}, ZoneRight, {100, 100, 128, 150}},
      {"bottom, out",
       {100, 100, 400, 150},
       {200, 145},
       {300, 999},
       ZoneBottom,
       {100, 100, 400, 512}},
      {"bottom, in", {100, 100, 400, 150}, {200, 145}, {300, 0}, ZoneBottom, {100, 100, 400, 128}},
      {"bottom-right, out",
       {100, 100, 400, 150},
       {395, 145},
       {1599, 999},
       ZoneBottomRight,
       {100, 100, 1280, 512}},
      {"top-left, out", {700, 600, 600, 300}, {5, 5}, {0, 0}, ZoneTopLeft, {20, 388, 1280, 512}},
      {"top-right, in",
       {100, 100, 400, 150},
       {395, 5},
       {0, 999},
       ZoneTopRight,
       {100, 122, 128, 128}},
      {"bottom-left, in",
       {100, 100, 400, 150},
       {5, 145},
       {1599, 0},
       ZoneBottomLeft,
       {372, 100, 128, 128}},
  };
  PointerMeter meter;
  meter.script = [&](PointerMeter& m) {
    const HWND w = m.m_hWnd;
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      Place(w, row.start);
      const POINT press = ScreenOf(w, row.press);
      Mouse(w, WM_MOUSEMOVE, press);
      EXPECT_EQ(m.m_hitZone, row.zone);
      const int saves = m.saves;
      Mouse(w, WM_LBUTTONDOWN, press, MK_LBUTTON);
      EXPECT_TRUE(m.m_resizing);
      EXPECT_EQ(m.m_resizeZone, row.zone);
      Mouse(w, WM_MOUSEMOVE, row.target, MK_LBUTTON);
      EXPECT_EQ(GeometryOf(w), row.expected);
      EXPECT_EQ(m.m_clientSize, (PixelSize{row.expected.width, row.expected.height}));
      Mouse(w, WM_LBUTTONUP, row.target);
      EXPECT_FALSE(m.m_resizing);
      EXPECT_EQ(m.saves - saves, 1);
    }
    PostMessageW(w, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterPointer, ADoubleClickNeitherMovesNorResizes) {
  PointerMeter meter;
  meter.script = [&](PointerMeter& m) {
    const HWND w = m.m_hWnd;
    for (const POINT client : {POINT{200, 75}, POINT{5, 75}}) {
      SCOPED_TRACE(client.x);
      Place(w, {100, 100, 400, 150});
      const POINT at = ScreenOf(w, client);
      Mouse(w, WM_MOUSEMOVE, at);
      Mouse(w, WM_LBUTTONDOWN, at, MK_LBUTTON);
      Mouse(w, WM_LBUTTONUP, at);
      Mouse(w, WM_LBUTTONDBLCLK, at, MK_LBUTTON);
      EXPECT_FALSE(m.m_dragging);
      EXPECT_FALSE(m.m_resizing);
      Mouse(w, WM_MOUSEMOVE, {at.x + 40, at.y + 40}, MK_LBUTTON);
      Mouse(w, WM_LBUTTONUP, {at.x + 40, at.y + 40});
      EXPECT_EQ(GeometryOf(w), (Geometry{100, 100, 400, 150}));
    }
    PostMessageW(w, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterPointer, ALostCaptureEndsTheGestureWithOneSave) {
  PointerMeter meter;
  meter.script = [&](PointerMeter& m) {
    const HWND w = m.m_hWnd;
    Place(w, {100, 100, 400, 150});
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    for (const POINT client : {POINT{200, 75}, POINT{395, 145}}) {
      SCOPED_TRACE(client.x);
      const POINT at = ScreenOf(w, client);
      Mouse(w, WM_MOUSEMOVE, at);
      Mouse(w, WM_LBUTTONDOWN, at, MK_LBUTTON);
      Mouse(w, WM_MOUSEMOVE, {at.x + 10, at.y + 10}, MK_LBUTTON);
      const Geometry reached = GeometryOf(w);
      const int saves = m.saves;
      SetCapture(other);  // another window takes the mouse mid-gesture
      EXPECT_FALSE(m.m_dragging);
      EXPECT_FALSE(m.m_resizing);
      EXPECT_EQ(m.saves - saves, 1);
      ReleaseCapture();
      Mouse(w, WM_MOUSEMOVE, {at.x + 60, at.y + 60}, MK_LBUTTON);
      Mouse(w, WM_LBUTTONUP, {at.x + 60, at.y + 60});
      EXPECT_EQ(GeometryOf(w), reached) << "the pointer moves nothing after the loss";
      EXPECT_EQ(m.saves - saves, 1) << "the late release saves nothing more";
    }
    DestroyWindow(other);
    PostMessageW(w, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
}

TEST(MeterPointer, HoverMarksTheColumnAndALeaveClearsIt) {
  PointerMeter meter;
  bool left = false;
  meter.script = [&](PointerMeter& m) {
    const HWND w = m.m_hWnd;
    Place(w, {100, 100, 400, 150});
    Mouse(w, WM_MOUSEMOVE, ScreenOf(w, {300, 60}));
    EXPECT_EQ(m.m_hoverOffset, 100);
    EXPECT_TRUE(m.m_trackingLeave);
    Mouse(w, WM_MOUSEMOVE, ScreenOf(w, {399, 90}));
    EXPECT_EQ(m.m_hoverOffset, 1) << "the rightmost column";

    // The pointer leaves the strip: the system's leave notification clears the mark.
    SetCursorPos(900, 700);
    const DWORD start = GetTickCount();
    MSG msg;
    while (m.m_hoverOffset != -1 && GetTickCount() - start < 20000) {
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&msg);
      } else {
        Sleep(10);
      }
    }
    left = m.m_hoverOffset == -1;
    EXPECT_FALSE(m.m_trackingLeave);
    PostMessageW(w, WM_CLOSE, 0, 0);
  };
  meter.DoModal();
  EXPECT_TRUE(left) << "no leave notification within 20 s";
}

}  // namespace
