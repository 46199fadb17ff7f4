/*
 * Constructing an application object registers it in g_app, so one must exist before
 * RunApplication, which then takes it from InitInstance through the message loop to ExitInstance.
 */
#include "framework/app.h"

#include "framework/wnd.h"

namespace {
CWinAppEx* g_app = nullptr;
}

CWinAppEx::CWinAppEx() {
  g_app = this;
}

CWinAppEx::~CWinAppEx() {
  // An object constructed later has taken over g_app and keeps its registration.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinAppEx::InitInstance() {
  return TRUE;
}

int CWinAppEx::Run() {
  MSG msg;
  // GetMessageW returns 0 for WM_QUIT and -1 on failure; the test for > 0 ends the loop on both.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    CWnd* target = CWnd::FromHandle(msg.hwnd);
    if (target && target->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return ExitInstance();
}

int CWinAppEx::ExitInstance() {
  return 0;
}

CWinAppEx* CWinAppEx::Current() {
  return g_app;
}

CWnd* GetMainWnd() {
  return g_app ? g_app->m_pMainWnd : nullptr;
}

int ShowMessageBox(const wchar_t* text, UINT type) {
  CWnd* main = GetMainWnd();
  const wchar_t* caption = g_app ? g_app->m_appName : L"";
  return ::MessageBoxW(main ? main->m_hWnd : nullptr, text, caption, type);
}

int RunApplication(HINSTANCE instance) {
  CWinAppEx* app = CWinAppEx::Current();
  if (!app) return 1;
  app->m_hInstance = instance;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
