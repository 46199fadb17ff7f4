#pragma once
// The notification-area icon: adds the icon with its image, tooltip and callback message, adds it
// again when the shell restarts, opens the settings menu on a right click or a key and removes
// the icon when the object goes. Its own hidden window hears the shell's restart broadcast and
// setting changes; the icon's mouse and keyboard events go to the owner window, which hands them
// to HandleTrayMessage.

#include <windows.h>
#include <shellapi.h>

#include <optional>

#include "framework/message_filter.h"
#include "framework/message_map.h"
#include "framework/wnd.h"
#include "tray/tray_icon_core.h"

class CSystemTray : public CWnd, public TrayIconCore {
 public:
  static constexpr UINT kMaxTipLength = 127;
  // The hidden window's timer that adds the icon again after a failed add.
  static constexpr UINT_PTR kRetryTimerId = 1;

  CSystemTray();
  ~CSystemTray() override;

  // Creates the hidden window and adds the icon. FALSE without a notification area, when nothing
  // is created and every later operation does nothing; otherwise the version call's result.
  BOOL CreateTray(HWND owner, UINT callbackMessage, const wchar_t* tip, HICON icon, UINT id);
  // Shows another image; later adds show it too.
  void ChangeIcon(HICON icon);
  // The menu's default item, by command identifier or by position.
  BOOL SetDefaultMenuItem(UINT item, BOOL byPosition);
  // The window that owns the menu and receives its commands; null: the application's main window.
  void SetTargetWnd(CWnd* target) { m_commandTarget = target; }
  // The menu's check marks follow these four flags; read each time the menu opens.
  void SetSettingFlags(const SettingFlags* flags) { m_settingFlags = flags; }
  // Where the hidden window lets the shell's restart broadcast through; before CreateTray.
  void SetMessageFilter(MessageFilter& filter) { m_messageFilter = &filter; }
  bool IsTrayAvailable() const { return m_trayAvailable; }
  // Where the menu opens, or last opened: at its anchor, or at the pointer.
  POINT MenuPoint() const { return m_menuPoint; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  virtual LRESULT HandleTrayMessage(WPARAM wParam, LPARAM lParam);
  // Called with the popup just before its check marks are set and it is shown.
  virtual void PrepareMenu(HMENU popup);

  LRESULT OnShellRestart(WPARAM wParam, LPARAM lParam);
  LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR id);

  // The hidden window's copy of "TaskbarCreated".
  static const UINT s_taskbarCreated;

  NOTIFYICONDATAW m_iconData{};
  CWnd* m_commandTarget = nullptr;

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  bool ShellNotify(NotifyAction action, uint32_t flags) override;
  bool HasCommandTarget() override { return TargetWindow() != nullptr; }
  bool ShowMenu() override;
  MenuEnd ShowMenuAt(TrayPoint anchor) override;
  void BringTargetForward() override;
  std::optional<uint32_t> MenuCommandAt(uint32_t position) override;
  void PostCommand(uint32_t command) override;
  void ScheduleRetry(uint32_t delayMs) override;
  void StopRetry() override;

 private:
  HWND TargetWindow() const;
  // Loads, prepares and shows the menu at `anchor`, or without one at the pointer, until it
  // closes. None when the menu cannot be loaded, else what TrackPopupMenu returned: at an
  // anchor, the command chosen (0: none).
  std::optional<UINT> TrackMenu(std::optional<POINT> anchor);

  static const MsgEntry<CSystemTray> s_messageMap[];
  MessageFilter* m_messageFilter = &SystemMessageFilter();
  POINT m_menuPoint{};
};
