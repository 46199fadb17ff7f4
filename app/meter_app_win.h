#pragma once
// The application: runs the meter window modally and ends when it closes.

#include "framework/app.h"

class CMeterApp : public CWinAppEx {
 public:
  BOOL InitInstance() override;
};
