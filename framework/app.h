#pragma once
// The application object: one global instance, started by the program's entry point.

#include <windows.h>

class CWnd;

class CWinAppEx {
 public:
  CWinAppEx();
  virtual ~CWinAppEx();
  CWinAppEx(const CWinAppEx&) = delete;
  CWinAppEx& operator=(const CWinAppEx&) = delete;

  // Sets the application up; FALSE ends the process without a message loop.
  virtual BOOL InitInstance();
  // The message loop, run only when InitInstance returned TRUE; returns the exit code.
  virtual int Run();
  // Called as the application ends; returns the exit code.
  virtual int ExitInstance();

  static CWinAppEx* Current();

  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;
  const wchar_t* m_appName = L"";  // caption of the standard message box
};

// The main window of the running application, or null.
CWnd* GetMainWnd();

// The standard message box of the program: the application's name as the caption, an OK button and
// an exclamation icon; owned by the main window when there is one.
int ShowMessageBox(const wchar_t* text, UINT type = MB_OK | MB_ICONEXCLAMATION);

// Runs the application object; called by the program's entry point.
int RunApplication(HINSTANCE instance);
