#pragma once
// Window base: binds a C++ object to its HWND from the moment the window is created, so that
// every message (including those sent during creation) reaches the object's handlers.

#include <windows.h>

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  // The object bound to a window of ours, or null.
  static CWnd* FromHandle(HWND hwnd);

  // Offered each queued message before it is dispatched; TRUE consumes it.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Handles one message: the message map first, default processing otherwise.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hWnd = nullptr;

 protected:
  // The message map hook: returns true with a result when a handler took the message.
  virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Default processing of the message being handled.
  LRESULT Default();
  // What the window class does with a message this object does not take.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called after the last message (WM_NCDESTROY) once the object is unbound.
  virtual void PostNcDestroy() {}

  // Creation helpers: windows created between Begin and End on this thread bind to `wnd`.
  static void BeginCreation(CWnd* wnd);
  static void EndCreation();

  // Creates a plain window of a class registered for us (no style, cursor, brush or icon).
  BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style, int x,
                int y, int width, int height, HWND parent, HMENU menu);
  BOOL DestroyWindow();

 private:
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd);
  void Detach();

  WNDPROC m_superProc = nullptr;
  MSG m_currentMsg{};
};
