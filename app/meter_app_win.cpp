#include "app/meter_app_win.h"

#include <new>

#include "app/crash_dumps_win.h"
#include "app/meter_dlg_win.h"
#include "app/one_meter_win.h"

// The one application object, constructed before the entry point runs.
CMeterApp theApp;

namespace {

// At a busy sign-in the desktop's heap or the memory may run short for a while: the strip is
// tried again every second for a minute before the program gives up.
constexpr int kStartAttempts = 60;
constexpr DWORD kStartRetryMs = 1000;

}  // namespace

BOOL CMeterApp::InitInstance() {
  InstallCrashDumps();
  // Started again while a meter runs: that meter shows its settings, and this start ends.
  if (TheOneMeter().Claim() != OneMeter::Start::kFirst) return FALSE;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (attempt > 0) ::Sleep(kStartRetryMs);
    try {
      CMeterDlg dlg;
      m_pMainWnd = &dlg;
      const INT_PTR result = dlg.DoModal();
      m_pMainWnd = nullptr;
      if (result != -1) break;  // the strip came up, and has closed
    } catch (const std::bad_alloc&) {
      m_pMainWnd = nullptr;
    }
  }
  // No message loop after the strip has closed: the process ends.
  return FALSE;
}
