// The meter window's pointer: moving and resizing the strip, cursors and the hover position.
#include "app/meter_dlg_win.h"

#include <commctrl.h>

#include "app/pointer_gesture.h"

namespace {

PixelPoint CursorPosition() {
  POINT p{};
  ::GetCursorPos(&p);
  return {p.x, p.y};
}

EdgeRect WindowEdges(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right, r.bottom};
}

const wchar_t* CursorOf(HitZone zone) {
  switch (zone) {
    case ZoneLeft:
    case ZoneRight:
      return IDC_SIZEWE;
    case ZoneTopLeft:
    case ZoneBottomRight:
      return IDC_SIZENWSE;
    case ZoneTop:
    case ZoneBottom:
      return IDC_SIZENS;
    case ZoneTopRight:
    case ZoneBottomLeft:
      return IDC_SIZENESW;
    default:
      return IDC_ARROW;
  }
}

}  // namespace

void CMeterDlg::OnSize(UINT type, int, int) {
  Default();
  // Minimised, the strip is out of view and has no client area to measure.
  if (type == SIZE_MINIMIZED) {
    LookAtStrip();
    return;
  }
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetClientSize(client.right - client.left, client.bottom - client.top);
  // Restored, it is drawn at once when it is seen again.
  if (!Seen()) {
    LookAtStrip();
    return;
  }
  UpdateDisplay(true);
}

PixelRect CMeterDlg::WindowRect() const {
  const EdgeRect r = WindowEdges(m_hWnd);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void CMeterDlg::EndWindowGesture() {
  const PixelRect now = WindowRect();
  m_pendingSettings &= ~WindowSettingsChanged(m_gestureFrom, now);
  // A click that moved nothing keeps the stored place.
  if (!(now == m_gestureFrom)) m_place.Placed(now);
  SaveSettings();
}

void CMeterDlg::OnLButtonDown(UINT, POINT) {
  m_gestureFrom = WindowRect();
  BeginGesture(*this, CursorPosition());
  ::SetCapture(m_hWnd);
  Default();
}

void CMeterDlg::OnLButtonUp(UINT, POINT) {
  // The flags are cleared first, so the capture change that ReleaseCapture sends finds no
  // gesture and the geometry is saved once.
  if (EndGesture(*this)) {
    ::ReleaseCapture();
    EndWindowGesture();
  }
  Default();
}

void CMeterDlg::OnMouseMove(UINT, POINT point) {
  if (m_dragging) {
    const EdgeRect r = MoveStep(*this, WindowEdges(m_hWnd), CursorPosition());
    ::MoveWindow(m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  if (m_resizing) {
    const EdgeRect r = ResizeStep(*this, WindowEdges(m_hWnd), CursorPosition());
    ::SetWindowPos(m_hWnd, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
  }
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  m_hitZone = HitTest({point.x, point.y}, {window.right - window.left, window.bottom - window.top});

  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&window), 2);
  if (TrackHover(*this, window.right, point.x)) {
    RenderStrip();  // the hover mark only; the scales stay
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (!m_trackingLeave) {
      TRACKMOUSEEVENT request{sizeof(request), TME_LEAVE, m_hWnd, 0};
      m_trackingLeave = ::_TrackMouseEvent(&request) != FALSE;
    }
  }
  Default();
}

// A double click starts nothing of its own.
void CMeterDlg::OnLButtonDblClk(UINT, POINT) {
  Default();
}

LRESULT CMeterDlg::OnCaptureChanged(WPARAM, LPARAM lParam) {
  // Capture taken away mid-gesture (another window took it, or the system did): the gesture ends
  // as a release would end it, so no flag stays set for a button that is no longer watched.
  if (reinterpret_cast<HWND>(lParam) != m_hWnd && EndGesture(*this)) EndWindowGesture();
  return 0;
}

BOOL CMeterDlg::OnSetCursor(HWND, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, CursorOf(m_hitZone)));
  return FALSE;
}

LRESULT CMeterDlg::OnMouseLeave(WPARAM, LPARAM) {
  if (EndHover(*this)) UpdateDisplay(false);
  return 0;
}
