#include "app/meter_dlg_win.h"

#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "app/one_meter_win.h"
#include "framework/dpi.h"
#include "framework/gdiplus_win.h"
#include "probes/memory_win.h"
#include "probes/network_win.h"
#include "probes/registry_view_win.h"
#include "res/resource.h"

const UINT CMeterDlg::s_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");

const MsgEntry<CMeterDlg> CMeterDlg::s_messageMap[] = {
    OnMessage<WM_PAINT, &CMeterDlg::OnPaint>(),
    OnMessage<WM_TIMER, &CMeterDlg::OnTimer>(),
    OnMessage<WM_SIZE, &CMeterDlg::OnSize>(),
    OnMessage<WM_LBUTTONDOWN, &CMeterDlg::OnLButtonDown>(),
    OnMessage<WM_LBUTTONUP, &CMeterDlg::OnLButtonUp>(),
    OnMessage<WM_MOUSEMOVE, &CMeterDlg::OnMouseMove>(),
    OnMessage<WM_LBUTTONDBLCLK, &CMeterDlg::OnLButtonDblClk>(),
    OnMessage<WM_SETCURSOR, &CMeterDlg::OnSetCursor>(),
    OnMessage<WM_ERASEBKGND, &CMeterDlg::OnEraseBkgnd>(),
    OnMessage<WM_MEASUREITEM, &CMeterDlg::OnMeasureItem>(),
    OnMessage<WM_DRAWITEM, &CMeterDlg::OnDrawItem>(),
    OnMessage<WM_INITMENUPOPUP, &CMeterDlg::OnInitMenuPopup>(),
    OnMessage<WM_MOUSELEAVE, &CMeterDlg::OnMouseLeave>(),
    OnMessage<WM_CAPTURECHANGED, &CMeterDlg::OnCaptureChanged>(),
    OnCommand<ID_ON_TOP, &CMeterDlg::OnOnTop>(),
    OnCommand<ID_LIGHT_MODE, &CMeterDlg::OnLightMode>(),
    OnCommand<ID_PENDING_RENAMES, &CMeterDlg::OnPendingRenames>(),
    OnCommand<ID_EXIT, &CMeterDlg::OnExit>(),
    OnCommand<ID_TRANSPARENCY_NONE, &CMeterDlg::OnTransparency, 0>(),
    OnCommand<ID_TRANSPARENCY_25, &CMeterDlg::OnTransparency, 25>(),
    OnCommand<ID_TRANSPARENCY_50, &CMeterDlg::OnTransparency, 50>(),
    OnCommand<ID_TRANSPARENCY_75, &CMeterDlg::OnTransparency, 75>(),
    OnCommand<ID_CLICK_THROUGH, &CMeterDlg::OnClickThrough>(),
    OnRegistered<&CMeterDlg::s_taskbarCreated, &CMeterDlg::OnTaskbarCreated>(),
    OnMessage<kTrayCallback, &CMeterDlg::OnTrayNotification>(),
    OnRegistered<&OneMeter::s_openSettings, &CMeterDlg::OnOpenSettings>(),
    OnMessage<kOpenSettingsMenu, &CMeterDlg::OnOpenSettingsMenu>(),
    OnMessage<WM_WTSSESSION_CHANGE, &CMeterDlg::OnSessionChange>(),
    OnMessage<WM_POWERBROADCAST, &CMeterDlg::OnPowerBroadcast>(),
    OnMessage<WM_TIMECHANGE, &CMeterDlg::OnTimeChange>(),
    OnMessage<WM_SETTINGCHANGE, &CMeterDlg::OnSettingChange>(),
    OnMessage<WM_DESTROY, &CMeterDlg::OnDestroy>(),
    OnMessage<WM_DPICHANGED, &CMeterDlg::OnDpiChanged>(),
    OnMessage<WM_DISPLAYCHANGE, &CMeterDlg::OnDisplayChange>(),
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
  // Before the stored place is applied, which may be on a monitor of another DPI.
  KeepDialogSizeOnDpiChange(m_hWnd);

  const Gdiplus::GdiplusStartupInput input;  // version 1, no callback, nothing suppressed
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);

  ResetState();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetClientSize(client.right - client.left, client.bottom - client.top);

  LoadSettings();

  // Run elevated, the window would not hear the shell otherwise: exactly its restart broadcast
  // and the icon's callback come through from the user's level.
  m_messageFilter->AllowFromLowerLevel(m_hWnd, s_taskbarCreated);
  m_messageFilter->AllowFromLowerLevel(m_hWnd, kTrayCallback);
  m_tray.SetMessageFilter(*m_messageFilter);
  m_tray.CreateTray(m_hWnd, kTrayCallback, L"Vantic", nullptr, IDR_TRAY_MENU);
  // Without a notification area there is nothing to show the image in.
  if (m_tray.IsTrayAvailable()) LoadTrayIcon();
  // No item of the menu has this identifier, so none is drawn as the default.
  m_tray.SetDefaultMenuItem(ID_DEFAULT_ITEM, FALSE);
  m_tray.SetSettingFlags(&m_settings);

  m_framesWanted = true;
  MakeFrameBitmap();

  TakeFirstNetworkTotals();
  SampleMemory();

  // The meter's work is background work; its frame timer keeps its period.
  RequestEfficientExecution(m_setProcessInformation);
  // The transition timer runs only while a transition runs (RunTransitionTimer).
  StartTimers();

  CheckPendingReboot();
  WatchPresence();
  TheOneMeter().Publish(m_hWnd);
  return TRUE;
}

void CMeterDlg::StartTimers() {
  if (m_frameTimer == 0) m_frameTimer = ::SetTimer(m_hWnd, kFrameTimerId, kFrameMs, nullptr);
  if (m_rebootTimer == 0) {
    m_rebootTimer =
        SetTolerantTimer(m_hWnd, kRebootTimerId, kRebootMs, kRebootToleranceMs, m_coalescableTimer);
  }
  // A timer that could not be started (the user's handles or the desktop's heap ran short) would
  // leave the strip still or its restart line stale for good: it is started again every second.
  if (m_frameTimer == 0 || m_rebootTimer == 0) RetryEverySecond();
}

bool CMeterDlg::OnRetry() {
  StartTimers();
  return m_frameTimer == 0 || m_rebootTimer == 0;
}

void CMeterDlg::OnCancel() {
  SaveSettings();
  // Saved for the last time: a start from now on runs a meter of its own.
  TheOneMeter().Release();
  CDialog::OnCancel();
}

void CMeterDlg::OnExit() {
  OnCancel();
}

void CMeterDlg::OnTimer(UINT_PTR id) {
  // A timer that failed to start has identifier 0 and never ticks.
  if (id == 0) return;
  if (id == m_frameTimer) {
    FrameTick();
    ApplyUnsetModes();
    // Once a pass, settings that could not be read at start-up are tried again.
    if (m_pendingSettings && m_frameTick == 0) ReadPendingSettings();
  } else if (id == m_animTimer) {
    TransitionTick();
  } else if (id == m_rebootTimer) {
    CheckPendingReboot();
  }
}

// Memory that runs short in a reading counts as a failed reading: what was read last stays, and
// the rest of the work around the reading goes on (the start of the strip, a sampling pass).

void CMeterDlg::CheckPendingReboot() {
  try {
    MachineRegistryView registry;
    int32_t state = m_rebootState;
    std::wstring text = m_rebootText;
    DetectPendingRestart(registry, m_settings.m_renames, state, text);
    m_rebootState = state;
    m_rebootText = std::move(text);
  } catch (const std::bad_alloc&) {
  }
}

int32_t CMeterDlg::SampleMemory() {
  // A failed reading keeps the previous text and load.
  try {
    if (std::optional<MemoryFigures> figures = ReadMemoryFigures()) {
      m_memText = std::move(figures->text);
      m_memPercent = figures->percent;
    }
  } catch (const std::bad_alloc&) {
  }
  return m_memPercent;
}

bool CMeterDlg::SampleNetworkTotals(uint64_t& received, uint64_t& sent) {
  // When the table cannot be read, the totals stay where they are: that pass shows no traffic
  // instead of a swing down to zero and back, and the next reading is matched against the last
  // one that was read.
  bool read = false;
  try {
    read = m_netTable.Read(m_netReading);
    if (read) m_netTraffic.Advance(m_netReading);
  } catch (const std::bad_alloc&) {
    read = false;
  }
  received = m_netTraffic.Totals().received;
  sent = m_netTraffic.Totals().sent;
  return read;
}

uint64_t CMeterDlg::ReadTickCount() {
  return ::GetTickCount64();
}

int32_t CMeterDlg::ReadCpuUsage() {
  return m_cpuUsage.GetUsage();
}

DiskRatePair CMeterDlg::ReadDiskUsage() {
  DiskRatePair disk;
  m_diskUsage.GetUsage(disk.first, disk.second);
  return disk;
}

int64_t CMeterDlg::ReadCalendarTime() {
  return _time64(nullptr);
}
