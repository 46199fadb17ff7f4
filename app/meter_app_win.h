#pragma once
// The application: runs the meter window modally and ends when it closes.

#include "framework/app.h"

class CMeterApp : public CWinAppEx {
 public:
  CMeterApp() { m_appName = L"Vantic"; }
  BOOL InitInstance() override;
};
