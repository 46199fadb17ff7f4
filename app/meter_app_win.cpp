#include "app/meter_app_win.h"

#include "app/crash_dumps_win.h"
#include "app/meter_dlg_win.h"

// The one application object, constructed before the entry point runs.
CMeterApp theApp;

BOOL CMeterApp::InitInstance() {
  InstallCrashDumps();
  CMeterDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  // No message loop after the strip has closed: the process ends.
  return FALSE;
}
