#include "app/meter_dlg_win.h"

#include <windowsx.h>

#include <ctime>
#include <optional>
#include <utility>

#include "framework/gdiplus_win.h"
#include "probes/memory_win.h"
#include "probes/network_win.h"
#include "probes/registry_view_win.h"
#include "render/scale_update.h"
#include "render/strip_layout.h"
#include "render/strip_palette.h"
#include "res/resource.h"

const UINT CMeterDlg::s_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");

namespace {

POINT PointOf(LPARAM lParam) {
  return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

}  // namespace

const MsgEntry<CMeterDlg> CMeterDlg::s_messageMap[] = {
    {MsgKind::Plain, WM_PAINT, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnPaint();
       return 0;
     }},
    {MsgKind::Plain, WM_TIMER, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM) -> LRESULT {
       d.OnTimer(w);
       return 0;
     }},
    {MsgKind::Plain, WM_SIZE, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnSize(static_cast<UINT>(w), LOWORD(l), HIWORD(l));
       return 0;
     }},
    {MsgKind::Plain, WM_LBUTTONDOWN, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnLButtonDown(static_cast<UINT>(w), PointOf(l));
       return 0;
     }},
    {MsgKind::Plain, WM_LBUTTONUP, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnLButtonUp(static_cast<UINT>(w), PointOf(l));
       return 0;
     }},
    {MsgKind::Plain, WM_MOUSEMOVE, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnMouseMove(static_cast<UINT>(w), PointOf(l));
       return 0;
     }},
    {MsgKind::Plain, WM_LBUTTONDBLCLK, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnLButtonDblClk(static_cast<UINT>(w), PointOf(l));
       return 0;
     }},
    {MsgKind::Plain, WM_SETCURSOR, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       return d.OnSetCursor(reinterpret_cast<HWND>(w), LOWORD(l), HIWORD(l));
     }},
    {MsgKind::Plain, WM_ERASEBKGND, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM) -> LRESULT {
       return d.OnEraseBkgnd(reinterpret_cast<HDC>(w));
     }},
    {MsgKind::Plain, WM_MEASUREITEM, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnMeasureItem(static_cast<int>(w), reinterpret_cast<MEASUREITEMSTRUCT*>(l));
       return TRUE;
     }},
    {MsgKind::Plain, WM_DRAWITEM, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnDrawItem(static_cast<int>(w), reinterpret_cast<DRAWITEMSTRUCT*>(l));
       return TRUE;
     }},
    {MsgKind::Plain, WM_INITMENUPOPUP, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT {
       d.OnInitMenuPopup(reinterpret_cast<HMENU>(w), LOWORD(l), HIWORD(l));
       return 0;
     }},
    {MsgKind::Plain, WM_MOUSELEAVE, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT { return d.OnMouseLeave(w, l); }},
    {MsgKind::Command, ID_ON_TOP, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnOnTop();
       return 0;
     }},
    {MsgKind::Command, ID_LIGHT_MODE, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnLightMode();
       return 0;
     }},
    {MsgKind::Command, ID_PENDING_RENAMES, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnPendingRenames();
       return 0;
     }},
    {MsgKind::Command, ID_EXIT, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnExit();
       return 0;
     }},
    {MsgKind::Command, ID_TRANSPARENCY_NONE, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnTransparency(0);
       return 0;
     }},
    {MsgKind::Command, ID_TRANSPARENCY_25, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnTransparency(25);
       return 0;
     }},
    {MsgKind::Command, ID_TRANSPARENCY_50, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnTransparency(50);
       return 0;
     }},
    {MsgKind::Command, ID_TRANSPARENCY_75, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnTransparency(75);
       return 0;
     }},
    {MsgKind::Command, ID_CLICK_THROUGH, nullptr,
     [](CMeterDlg& d, WPARAM, LPARAM) -> LRESULT {
       d.OnClickThrough();
       return 0;
     }},
    {MsgKind::Registered, 0, &CMeterDlg::s_taskbarCreated,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT { return d.OnTaskbarCreated(w, l); }},
    {MsgKind::Plain, kTrayCallback, nullptr,
     [](CMeterDlg& d, WPARAM w, LPARAM l) -> LRESULT { return d.OnTrayNotification(w, l); }},
};

CMeterDlg::CMeterDlg(CWnd* parent) : CMeterDlg(SystemCounterHost(), parent) {}

CMeterDlg::CMeterDlg(CounterHost& counterHost, CWnd* parent)
    : CDialog(IDD_METER, parent),
      m_cpuUsage(kCounterIntervalMs, counterHost),
      m_diskUsage(kCounterIntervalMs, counterHost) {}

CMeterDlg::~CMeterDlg() = default;

bool CMeterDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return DispatchMessageMap<CMeterDlg>(s_messageMap, *this, message, wParam, lParam, result) ||
         CDialog::OnWndMsg(message, wParam, lParam, result);
}

BOOL CMeterDlg::PreTranslateMessage(MSG* msg) {
  // Escape never closes the strip.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

BOOL CMeterDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  const Gdiplus::GdiplusStartupInput input;  // version 1, no callback, nothing suppressed
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);

  ResetState();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetClientSize(client.right - client.left, client.bottom - client.top);

  LoadSettings();

  m_tray.CreateTray(m_hWnd, kTrayCallback, L"Vantic", nullptr, IDR_TRAY_MENU);
  m_tray.ChangeIcon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_METER)));
  // No item of the menu has this identifier, so none is drawn as the default.
  m_tray.SetDefaultMenuItem(ID_DEFAULT_ITEM, FALSE);
  m_tray.SetSettingFlags(&m_settings);

  {
    WindowDc desktop(::GetDesktopWindow());
    m_backBitmap.reset(::CreateCompatibleBitmap(desktop.get(), kFrameWidth, kFrameHeight));
    m_dpi = ::GetDeviceCaps(desktop.get(), LOGPIXELSX);
  }

  SampleNetworkTotals(m_lastNetIn, m_lastNetOut);
  SampleMemory();

  m_frameTimer = ::SetTimer(m_hWnd, kFrameTimerId, kFrameMs, nullptr);
  m_animTimer = ::SetTimer(m_hWnd, kAnimTimerId, kAnimMs, nullptr);
  m_rebootTimer = ::SetTimer(m_hWnd, kRebootTimerId, kRebootMs, nullptr);

  CheckPendingReboot();
  return TRUE;
}

void CMeterDlg::OnCancel() {
  SaveSettings();
  CDialog::OnCancel();
}

void CMeterDlg::OnTimer(UINT_PTR id) {
  // A timer that failed to start has identifier 0 and never ticks.
  if (id == 0) return;
  if (id == m_frameTimer) {
    FrameTick();
  } else if (id == m_animTimer) {
    TransitionTick();
  } else if (id == m_rebootTimer) {
    CheckPendingReboot();
  }
}

void CMeterDlg::OnPaint() {
  PaintDc paint(m_hWnd);
  if (!m_backBitmap) return;
  const StripLayout layout = ComputeStripLayout(*this);
  int destX = 0;
  int sourceX = layout.left;
  if (sourceX < 0) {
    // A client wider than the frame shows the whole frame right-aligned on background.
    const Rgb bg = PaletteFor(m_settings.m_light).background;
    const RECT gap{0, 0, -sourceX, layout.height};
    ::SetBkColor(paint.get(), RGB(bg.r, bg.g, bg.b));
    ::ExtTextOutW(paint.get(), 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
    destX = -sourceX;
    sourceX = 0;
  }
  MemoryDcHandle memory(::CreateCompatibleDC(paint.get()));
  SelectGuard select(memory.get(), m_backBitmap.get());
  ::BitBlt(paint.get(), destX, 0, layout.width - destX, layout.height, memory.get(), sourceX, 0,
           SRCCOPY);
}

void CMeterDlg::OnSize(UINT, int, int) {
  Default();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetClientSize(client.right - client.left, client.bottom - client.top);
  UpdateDisplay(true);
}

// Every paint copies the whole strip, so there is nothing to erase.
BOOL CMeterDlg::OnEraseBkgnd(HDC) {
  return TRUE;
}

LRESULT CMeterDlg::OnTaskbarCreated(WPARAM, LPARAM) {
  // The shell restarted: put the icon into its new notification area.
  m_tray.DeleteIcon();
  m_tray.RestoreIcon();
  return 0;
}

LRESULT CMeterDlg::OnTrayNotification(WPARAM wParam, LPARAM lParam) {
  return m_tray.HandleTrayMessage(wParam, lParam);
}

void CMeterDlg::OnLButtonDown(UINT, POINT) {
  Default();
}

void CMeterDlg::OnLButtonUp(UINT, POINT) {
  Default();
}

void CMeterDlg::OnMouseMove(UINT, POINT) {
  Default();
}

void CMeterDlg::OnLButtonDblClk(UINT, POINT) {
  Default();
}

BOOL CMeterDlg::OnSetCursor(HWND, UINT, UINT) {
  return static_cast<BOOL>(Default());
}

LRESULT CMeterDlg::OnMouseLeave(WPARAM, LPARAM) {
  return 0;
}

void CMeterDlg::OnMeasureItem(int, MEASUREITEMSTRUCT*) {
  Default();
}

void CMeterDlg::OnDrawItem(int, DRAWITEMSTRUCT*) {
  Default();
}

void CMeterDlg::OnInitMenuPopup(HMENU, UINT, BOOL) {
  Default();
}

void CMeterDlg::OnOnTop() {}

void CMeterDlg::OnLightMode() {}

void CMeterDlg::OnPendingRenames() {}

void CMeterDlg::OnExit() {
  OnCancel();
}

void CMeterDlg::OnTransparency(int32_t) {}

void CMeterDlg::OnClickThrough() {}

// Stored settings are not read yet: the strip keeps its template geometry.
void CMeterDlg::LoadSettings() {}

void CMeterDlg::SaveSettings() {}

void CMeterDlg::CheckPendingReboot() {
  MachineRegistryView registry;
  DetectPendingRestart(registry, m_settings.m_renames, m_rebootState, m_rebootText);
}

void CMeterDlg::UpdateDisplay(bool immediate) {
  UpdateScales(*this, immediate);
  RenderStrip();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMeterDlg::RenderStrip() {
  m_renderer.RenderStrip(*this, m_backBitmap.get());
}

int32_t CMeterDlg::SampleMemory() {
  // A failed reading keeps the previous text and load.
  if (std::optional<MemoryFigures> figures = ReadMemoryFigures()) {
    m_memText = std::move(figures->text);
    m_memPercent = figures->percent;
  }
  return m_memPercent;
}

void CMeterDlg::SampleNetworkTotals(uint32_t& received, uint32_t& sent) {
  const uint32_t previousIn = m_lastNetIn;
  const uint32_t previousOut = m_lastNetOut;
  // When the table cannot be read, the previous totals make that pass show no traffic
  // instead of a swing down to zero and back.
  if (!ReadInterfaceTotals(received, sent)) {
    received = previousIn;
    sent = previousOut;
  }
}

int32_t CMeterDlg::ReadCpuUsage() {
  return m_cpuUsage.GetUsage();
}

RatePair CMeterDlg::ReadDiskUsage() {
  RatePair disk;
  m_diskUsage.GetUsage(disk.first, disk.second);
  return disk;
}

int64_t CMeterDlg::ReadCalendarTime() {
  return _time64(nullptr);
}
