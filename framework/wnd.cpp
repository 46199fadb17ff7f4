#include "framework/wnd.h"

#include <new>

namespace {

// The object that the next window created binds to. The program makes its windows on its one
// thread; a thread-local here would be allocated by the runtime at its first use, and a start while
// memory runs short would end there.
CWnd* t_creating = nullptr;
HHOOK t_hook = nullptr;
const wchar_t kObjectProperty[] = L"Vantic.Object";

}  // namespace

CWnd::~CWnd() {
  // Unbind before destroying, so no handler of a half-destroyed object runs.
  if (HWND hwnd = m_hWnd) {
    Detach();
    ::DestroyWindow(hwnd);
  }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<CWnd*>(::GetPropW(hwnd, kObjectProperty)) : nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
  return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (OnWndMsg(message, wParam, lParam, result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

bool CWnd::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT&) {
  return false;
}

LRESULT CWnd::Default() {
  return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_superProc) return ::CallWindowProcW(m_superProc, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void CWnd::BeginCreation(CWnd* wnd) {
  t_creating = wnd;
  if (!t_hook) t_hook = ::SetWindowsHookExW(WH_CBT, CreationHook, nullptr, ::GetCurrentThreadId());
}

void CWnd::EndCreation() {
  t_creating = nullptr;
  if (t_hook) {
    ::UnhookWindowsHookEx(t_hook);
    t_hook = nullptr;
  }
}

LRESULT CALLBACK CWnd::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && t_creating) {
    // Bind before the window sees its first message; only the first window created counts.
    CWnd* wnd = t_creating;
    t_creating = nullptr;
    wnd->Attach(reinterpret_cast<HWND>(wParam));
  }
  return ::CallNextHookEx(t_hook, code, wParam, lParam);
}

void CWnd::Attach(HWND hwnd) {
  m_hWnd = hwnd;
  ::SetPropW(hwnd, kObjectProperty, this);
  m_superProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticWndProc)));
}

void CWnd::Detach() {
  if (!m_hWnd) return;
  if (m_superProc) {
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
  }
  ::RemovePropW(m_hWnd, kObjectProperty);
  m_hWnd = nullptr;
  m_superProc = nullptr;
}

LRESULT CALLBACK CWnd::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = FromHandle(hwnd);
  if (!wnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  // Handlers may nest (a handler that sends a message); each level sees its own message.
  const MSG saved = wnd->m_currentMsg;
  wnd->m_currentMsg = MSG{hwnd, message, wParam, lParam, 0, {}};
  LRESULT result = 0;
  try {
    result = wnd->WindowProc(message, wParam, lParam);
  } catch (const std::bad_alloc&) {
    // Memory ran short in a handler: what it was doing is dropped, and the next message of its
    // kind (the next frame, the next pass) tries again. Nothing may unwind into the system's code.
  }
  wnd->m_currentMsg = saved;
  if (message == WM_NCDESTROY) {
    wnd->Detach();
    wnd->PostNcDestroy();
  }
  return result;
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu) {
  BeginCreation(this);
  const HWND hwnd = ::CreateWindowExW(exStyle, className, title, style, x, y, width, height, parent,
                                      menu, ::GetModuleHandleW(nullptr), nullptr);
  EndCreation();
  return hwnd != nullptr;
}

BOOL CWnd::DestroyWindow() {
  return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}
