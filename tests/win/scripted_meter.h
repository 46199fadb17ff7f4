#pragma once
// The meter window for tests under Wine: its counters report to a recording host, and a test
// script (given the derived object) runs from inside its own modal loop once it has initialised.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/meter_dlg_win.h"

inline constexpr UINT kScriptMessage = WM_APP + 77;

// Collects the counters' start-up messages instead of showing modal boxes.
class RecordingCounterHost : public CounterHost {
 public:
  uint32_t TickCount() override { return ::GetTickCount(); }
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
  std::vector<std::wstring> messages;
};

inline RecordingCounterHost& TestCounterHost() {
  static RecordingCounterHost host;
  return host;
}

// Settings are not stored: a derived meter that is about the store saves for real.
template <class Self>
class Scripted : public CMeterDlg {
 public:
  Scripted() : CMeterDlg(TestCounterHost(), nullptr) {}
  std::function<void(Self&)> script;
  bool initialised = false;

  BOOL OnInitDialog() override {
    const BOOL result = CMeterDlg::OnInitDialog();
    initialised = true;
    ::PostMessageW(m_hWnd, kScriptMessage, 0, 0);
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kScriptMessage) {
      if (script) script(static_cast<Self&>(*this));
      return 0;
    }
    return CMeterDlg::WindowProc(message, wParam, lParam);
  }
  void SaveSettings() override {}
};

// Puts the cursor on screen point `screen` and sends `message` with that point in the window's
// client coordinates.
inline void Mouse(HWND hwnd, UINT message, POINT screen, WPARAM keys = 0) {
  SetCursorPos(screen.x, screen.y);
  POINT client = screen;
  ScreenToClient(hwnd, &client);
  SendMessageW(hwnd, message, keys, MAKELPARAM(client.x, client.y));
}

inline POINT ScreenOf(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}
