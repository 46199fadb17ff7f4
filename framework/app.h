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
};

// The main window of the running application, or null.
CWnd* GetMainWnd();

// Runs the application object; called by the program's entry point.
int RunApplication(HINSTANCE instance);
