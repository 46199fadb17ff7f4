/*
 * Carries out on Windows what the base TrayIconCore asks for through its virtual functions: shell
 * calls, menus, a retry timer and posted commands. Events come in through HandleTrayMessage or the
 * hidden window's message map, are unpacked here and handed to the base, which calls back into the
 * overrides. One m_iconData record serves all shell calls, so CreateTray has to fill it before the
 * first of them. The menu is loaded anew for each use from the resource whose identifier is also
 * the icon's uID.
 */
#include "tray/system_tray_win.h"

#include <algorithm>
#include <cwchar>

#include "framework/app.h"
#include "framework/handle.h"

// The core's constants must equal the Windows ones because flags and event codes cross between the
// two without translation.
static_assert(kNotifyMessage == NIF_MESSAGE && kNotifyIcon == NIF_ICON && kNotifyTip == NIF_TIP &&
              kNotifyShowTip == NIF_SHOWTIP);
static_assert(kTrayMouseMove == WM_MOUSEMOVE && kTrayLButtonDown == WM_LBUTTONDOWN &&
              kTrayLButtonDblClk == WM_LBUTTONDBLCLK && kTrayRButtonUp == WM_RBUTTONUP &&
              kTrayContextMenu == WM_CONTEXTMENU && kTrayKeySelect == NIN_KEYSELECT);
// The shell recognises the record's layout by its cbSize, which CreateTray takes from this size.
static_assert(sizeof(NOTIFYICONDATAW) == 976, "the full icon record of a 64-bit build");

// Every process that registers this string gets the same message number, but the number is known
// only at run time, so the map below holds the variable's address.
const UINT CSystemTray::s_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");

const MsgEntry<CSystemTray> CSystemTray::s_messageMap[] = {
    OnMessage<WM_SETTINGCHANGE, &CSystemTray::OnSettingChange>(),
    OnMessage<WM_TIMER, &CSystemTray::OnTimer>(),
    OnRegistered<&CSystemTray::s_taskbarCreated, &CSystemTray::OnShellRestart>(),
};

namespace {

const wchar_t kHiddenClass[] = L"Vantic.TrayWindow";

// The hidden window's class: no class style, cursor, background brush or icon.
void RegisterHiddenClass() {
  // The static makes the registration run once per process, however many tray objects are created;
  // registering the same class name again would fail.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kHiddenClass;
    return ::RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}

// Menu resource `id` of the program and its first submenu, the popup that the icon shows.
struct TrayMenu {
  // The popup is looked up in the menu just loaded, so `menu` has to stay declared before `popup`.
  explicit TrayMenu(UINT id)
      : menu(::LoadMenuW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id))),
        popup(menu ? ::GetSubMenu(menu.get(), 0) : nullptr) {}
  MenuHandle menu;
  // Belongs to `menu` and is destroyed with it, so it must not be used after this object goes.
  HMENU popup;
};

}  // namespace

CSystemTray::CSystemTray() = default;

CSystemTray::~CSystemTray() {
  // Has to run in this destructor: once the base destructors run, virtual calls no longer reach
  // this class's ShellNotify.
  DeleteIcon();
  // The hidden window goes with the window base.
}

BOOL CSystemTray::CreateTray(HWND owner, UINT callbackMessage, const wchar_t* tip, HICON icon,
                             UINT id) {
  if (!CheckTrayAvailable(LOBYTE(LOWORD(::GetVersion())))) return FALSE;

  RegisterHiddenClass();
  // A top-level window without WS_VISIBLE: it stays unseen yet receives broadcasts, which a
  // message-only window would not.
  CreateEx(0, kHiddenClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr);
  // Run elevated, the program would not hear a restarted shell's broadcast otherwise.
  if (m_hWnd) m_messageFilter->AllowFromLowerLevel(m_hWnd, s_taskbarCreated);

  m_iconData.cbSize = sizeof(m_iconData);
  // Without an owner the hidden window gets the icon's events itself, and WindowProc picks them
  // out by the callback message.
  m_iconData.hWnd = owner ? owner : m_hWnd;
  m_iconData.uID = id;
  m_iconData.hIcon = icon;
  m_iconData.uCallbackMessage = callbackMessage;
  // A tip of 200 characters is cut to 127, with the terminator at index 127; a null tip gives
  // length 0 and an empty string.
  const size_t length = tip ? std::min<size_t>(std::wcslen(tip), kMaxTipLength) : 0;
  std::wmemcpy(m_iconData.szTip, tip ? tip : L"", length);
  m_iconData.szTip[length] = L'\0';
  return AddFirstIcon();
}

void CSystemTray::ChangeIcon(HICON icon) {
  if (!m_trayAvailable) return;
  m_iconData.hIcon = icon;
  ModifyIconImage();
}

BOOL CSystemTray::SetDefaultMenuItem(UINT item, BOOL byPosition) {
  if (!StoreDefaultItem(item, byPosition != FALSE)) return TRUE;
  const TrayMenu menu(m_iconData.uID);
  if (!menu.popup) return FALSE;
  ::SetMenuDefaultItem(menu.popup, item, byPosition);
  return TRUE;
}

bool CSystemTray::ShellNotify(NotifyAction action, uint32_t flags) {
  m_iconData.uFlags = flags;
  DWORD message = NIM_ADD;
  switch (action) {
    case NotifyAction::Add:
      message = NIM_ADD;
      break;
    case NotifyAction::Modify:
      message = NIM_MODIFY;
      break;
    case NotifyAction::Delete:
      message = NIM_DELETE;
      break;
    case NotifyAction::SetVersion:
      message = NIM_SETVERSION;
      // Version 4 puts the event and icon identifier in lParam and the anchor in wParam, the
      // layout HandleTrayMessage unpacks.
      m_iconData.uVersion = NOTIFYICON_VERSION_4;
      break;
    case NotifyAction::SetFocus:
      message = NIM_SETFOCUS;
      break;
  }
  return ::Shell_NotifyIconW(message, &m_iconData) != FALSE;
}

bool CSystemTray::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return DispatchMessageMap<CSystemTray>(s_messageMap, *this, message, wParam, lParam, result);
}

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == m_iconData.uCallbackMessage) return HandleTrayMessage(wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CSystemTray::HandleTrayMessage(WPARAM wParam, LPARAM lParam) {
  // For example, lParam 0x0001007B is event 0x7B, WM_CONTEXTMENU, for icon 1.
  return HandleTrayEvent(LOWORD(lParam), HIWORD(lParam), m_iconData.uID, TrayAnchorOf(wParam));
}

void CSystemTray::PrepareMenu(HMENU) {}

LRESULT CSystemTray::OnShellRestart(WPARAM, LPARAM) {
  ShellRestarted();
  return 0;
}

LRESULT CSystemTray::OnSettingChange(WPARAM wParam, LPARAM) {
  const LRESULT result = Default();
  if (wParam == SPI_SETWORKAREA) WorkAreaChanged();
  return result;
}

void CSystemTray::OnTimer(UINT_PTR id) {
  if (id == kRetryTimerId) RetryTick();
}

void CSystemTray::ScheduleRetry(uint32_t delayMs) {
  // The same identifier again replaces the running timer.
  if (m_hWnd) ::SetTimer(m_hWnd, kRetryTimerId, delayMs, nullptr);
}

void CSystemTray::StopRetry() {
  if (m_hWnd) ::KillTimer(m_hWnd, kRetryTimerId);
}

HWND CSystemTray::TargetWindow() const {
  const CWnd* target = m_commandTarget ? m_commandTarget : GetMainWnd();
  return target ? target->m_hWnd : nullptr;
}

bool CSystemTray::ShowMenu() {
  // True also when the user dismissed the menu; false means that it could not be loaded.
  return TrackMenu(std::nullopt).has_value();
}

MenuEnd CSystemTray::ShowMenuAt(TrayPoint anchor) {
  const std::optional<UINT> chosen = TrackMenu(POINT{anchor.x, anchor.y});
  if (!chosen) return MenuEnd::NotLoaded;
  return *chosen != 0 ? MenuEnd::Chosen : MenuEnd::Dismissed;
}

std::optional<UINT> CSystemTray::TrackMenu(std::optional<POINT> anchor) {
  const TrayMenu menu(m_iconData.uID);
  if (!menu.popup) return std::nullopt;
  POINT point{};
  if (anchor) {
    point = *anchor;
  } else {
    ::GetCursorPos(&point);
  }
  // Stored before the menu opens, since TrackPopupMenu returns only after it closes and MenuPoint
  // may be read meanwhile.
  m_menuPoint = point;
  ::SetMenuDefaultItem(menu.popup, m_defaultItem, m_defaultByPosition);
  PrepareMenu(menu.popup);
  // Loaded afresh each time, so an item whose flag is off is unchecked.
  const CheckedCommands checked = CommandsToCheck(m_settingFlags);
  for (size_t i = 0; i < checked.count; ++i) {
    ::CheckMenuItem(menu.popup, checked.ids[i], MF_BYCOMMAND | MF_CHECKED);
  }
  const HWND target = TargetWindow();
  // Without the foreground the menu would not close when the user clicks elsewhere, nor take
  // the keys.
  ::SetForegroundWindow(target);
  // At the anchor the command comes back here, to tell a choice from a dismissal, and goes on to
  // the target as the menu itself sends it at the pointer.
  const UINT flags = anchor ? TPM_RETURNCMD : 0;
  // Runs its own message loop until the menu closes, so other handlers of this thread can run
  // during the call.
  const BOOL result = ::TrackPopupMenu(menu.popup, flags, point.x, point.y, 0, target, nullptr);
  // With an anchor, choosing command 105 returns 105, which is posted here; 0 posts nothing.
  // Without one, the result only tells success, and the menu has sent the command itself.
  if (anchor && result != 0) PostCommand(static_cast<UINT>(result));
  ::PostMessageW(target, WM_NULL, 0, 0);
  return static_cast<UINT>(result);
}

void CSystemTray::BringTargetForward() {
  ::SetForegroundWindow(TargetWindow());
}

std::optional<uint32_t> CSystemTray::MenuCommandAt(uint32_t position) {
  const TrayMenu menu(m_iconData.uID);
  if (!menu.popup) return std::nullopt;
  // A separator gives 0, and a submenu or a position past the end gives 0xFFFFFFFF; nullopt is
  // kept for a menu that did not load.
  return ::GetMenuItemID(menu.popup, static_cast<int>(position));
}

// Posting lets the caller finish before the target handles the command.
void CSystemTray::PostCommand(uint32_t command) {
  ::PostMessageW(TargetWindow(), WM_COMMAND, command, 0);
}
