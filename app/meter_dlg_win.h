#pragma once
// The meter window: one borderless strip, built on dialog resource 102, driven by three timers.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/monitor_queries_win.h"
#include "app/registry_value_store_win.h"
#include "app/settings_store.h"
#include "model/meter_core.h"
#include "framework/dialog.h"
#include "framework/handle.h"
#include "framework/message_filter.h"
#include "framework/message_map.h"
#include "framework/presence_notifications.h"
#include "framework/window_cloaking.h"
#include "framework/system_functions.h"
#include "probes/counters_win.h"
#include "probes/interface_traffic.h"
#include "probes/network_win.h"
#include "render/strip_renderer_win.h"
#include "tray/system_tray_win.h"

class CMeterDlg : public CDialog, public MeterCore {
 public:
  static constexpr UINT_PTR kFrameTimerId = 1224;
  static constexpr UINT_PTR kAnimTimerId = 1225;
  static constexpr UINT_PTR kRebootTimerId = 1226;
  static constexpr UINT kFrameMs = 83;
  static constexpr UINT kAnimMs = 17;
  static constexpr UINT kRebootMs = 60000;
  // The restart line may come a few seconds late: the system may delay the check by this much.
  static constexpr ULONG kRebootToleranceMs = 10000;
  static constexpr UINT kTrayCallback = WM_APP + 10;
  static constexpr UINT kOpenSettingsMenu = WM_APP + 11;
  static constexpr uint32_t kCounterIntervalMs = 500;

  explicit CMeterDlg(CWnd* parent = nullptr);
  ~CMeterDlg() override;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  void OnTimer(UINT_PTR id);
  void OnPaint();
  void OnSize(UINT type, int cx, int cy);
  BOOL OnEraseBkgnd(HDC dc);
  LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
  LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);
  // A later start asks for the settings menu: answered at once, the menu opens at the strip.
  LRESULT OnOpenSettings(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenSettingsMenu(WPARAM wParam, LPARAM lParam);
  // Who can see the strip, and the local time zone of the hover time.
  LRESULT OnSessionChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimeChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
  LRESULT OnDestroy(WPARAM wParam, LPARAM lParam);
  // The DPI of the strip's monitor changed: drawn at the new one, at the same size in pixels.
  LRESULT OnDpiChanged(WPARAM wParam, LPARAM lParam);
  // The monitors changed: the strip is shown where a monitor shows it.
  LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);

  // Pointer handling, settings commands and the owner-drawn menu.
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  BOOL OnSetCursor(HWND hwnd, UINT hitTest, UINT message);
  LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
  void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* mis);
  void OnDrawItem(int controlId, DRAWITEMSTRUCT* dis);
  void OnInitMenuPopup(HMENU popup, UINT index, BOOL systemMenu);
  void OnOnTop();
  void OnLightMode();
  void OnPendingRenames();
  void OnExit();
  void OnTransparency(int32_t percent);
  void OnClickThrough();

  virtual void LoadSettings();
  virtual void SaveSettings();
  // Reads again the settings that could not be read so far, and applies those that now can be.
  void ReadPendingSettings();
  void SetClickThrough(bool on);
  void CheckPendingReboot();
  void UpdateDisplay(bool immediate) override;
  // Draws one frame into the off-screen bitmap, without rescaling.
  void RenderStrip();
  // Copies the visible strip from the off-screen bitmap to dc (the window's).
  void ShowStrip(HDC dc);

  // Both tray and window register "TaskbarCreated"; this is the window's copy.
  static const UINT s_taskbarCreated;

 protected:
  // The counters report through `counterHost`; tests pass one that records their messages.
  CMeterDlg(CounterHost& counterHost, CWnd* parent);

  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool OnRetry() override;

  // The settings are read from and saved to this store; tests pass one that watches the key.
  void UseValueStore(ValueStore& store) { m_valueStore = &store; }
  // The shell's messages are let through this filter; tests pass one that records them.
  void UseMessageFilter(MessageFilter& filter) { m_messageFilter = &filter; }
  // The monitors are asked of these; tests pass a table.
  void UseMonitors(MonitorQueries& monitors) { m_monitors = &monitors; }
  // Who can see the strip is asked of these; tests pass ones that record the registrations.
  void UsePresenceNotifications(PresenceNotifications& notifications) {
    m_presenceNotifications = &notifications;
  }
  // Whether the strip is on another virtual desktop is asked of this; tests pass their own.
  void UseCloaking(WindowCloaking& cloaking) { m_cloaking = &cloaking; }
  // The calls that newer systems have; tests pass ones that record what is asked of them.
  void UseNewerCalls(CoalescableTimerFunction timer, SetProcessInformationFunction information) {
    m_coalescableTimer = timer;
    m_setProcessInformation = information;
  }

  int32_t SampleMemory() override;
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override;
  uint64_t ReadTickCount() override;
  int32_t ReadCpuUsage() override;
  DiskRatePair ReadDiskUsage() override;
  int64_t ReadCalendarTime() override;
  void RunTransitionTimer(bool run) override;
  bool PaceFrames(bool perPass) override;
  // Minimised, or on another virtual desktop.
  bool StripHidden() override;

 public:
  // OS-owned members of the state record; the rest lives in MeterCore.
  BitmapHandle m_backBitmap;
  UINT_PTR m_frameTimer = 0;
  UINT_PTR m_animTimer = 0;
  UINT_PTR m_rebootTimer = 0;
  ULONG_PTR m_gdiplusToken = 0;
  CPUUsage m_cpuUsage;
  DiskUsage m_diskUsage;

 private:
  static const MsgEntry<CMeterDlg> s_messageMap[];
  // The last memory load read, returned again when a reading fails.
  int32_t m_memPercent = 0;
  InterfaceTableReader m_netTable;
  std::vector<InterfaceCount> m_netReading;  // kept for its capacity
  InterfaceTraffic m_netTraffic;
  // Composes and paints frames; keeps its operation list from frame to frame.
  StripRenderer m_renderer;
  RegistryValueStore m_registryStore;
  ValueStore* m_valueStore = &m_registryStore;
  MessageFilter* m_messageFilter = &SystemMessageFilter();
  PresenceNotifications* m_presenceNotifications = &SystemPresenceNotifications();
  WindowCloaking* m_cloaking = &SystemWindowCloaking();
  CoalescableTimerFunction m_coalescableTimer = SystemCoalescableTimer();
  SetProcessInformationFunction m_setProcessInformation = SystemSetProcessInformation();
  // Registrations for the session and console-display notifications; undone when the window goes.
  bool m_sessionNotifications = false;
  HPOWERNOTIFY m_displayNotifications = nullptr;

  // Applies the stored settings of `which` to the window and the flags.
  void ApplySettings(const StoredSettings& stored, SettingSet which);
  // The alpha of the transparency and the on-top band, given to the window; one that the system
  // did not take is given again at each frame until it does.
  void ApplyAlpha();
  void ApplyTopmost();
  void ApplyUnsetModes();
  bool m_alphaUnset = false;
  bool m_topmostUnset = false;
  // The settings that could not be read at start-up for a reason other than their absence, or
  // whose place the window did not take, and that the user has not set since: saving leaves them
  // as they are stored.
  SettingSet m_pendingSettings = 0;
  // The window as a drag or resize found it: what the gesture changed is the user's, the rest of
  // the place and size stays pending.
  PixelRect m_gestureFrom;
  // The place as stored, kept until the user moves or resizes the strip, and as shown.
  StripPlace m_place;
  MonitorQueries* m_monitors = &SystemMonitors();
  PixelRect WindowRect() const;
  void EndWindowGesture();

  // Starts the frame and restart-check timers that are not running yet.
  void StartTimers();

  // Asks for the notifications that say whether anyone can see the strip.
  void WatchPresence();
  // Makes the frame bitmap and reads the screen's DPI, or whatever of them could not be had the
  // last time: GDI objects run short at times on a busy machine, and a frame without them would
  // stay blank or misplaced for the rest of the program's life.
  void MakeFrameBitmap();
  bool m_framesWanted = false;  // from initialisation on
  bool m_frameBitmapIsSection = false;

  // Gives the notification icon its image at the small-icon size of the current DPI.
  void LoadTrayIcon();
  // Outlives the icon, which shows it (declared before m_tray).
  IconHandle m_trayIcon;

 public:
  // Declared last so that it is destroyed first: the icon goes before the rest.
  CSystemTray m_tray;
};
