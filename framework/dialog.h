#pragma once
// Dialog base on a dialog resource, run modally by our own loop so that every queued message
// is offered to PreTranslateMessage first.

#include "framework/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Creates the dialog and runs its modal loop; returns the code given to EndDialog (0 when the
  // loop ended otherwise), or -1 when the window could not be made.
  INT_PTR DoModal();
  void EndDialog(INT_PTR result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  // Has the modal loop call OnRetry about once a second, messages or not, for as long as it
  // returns true: for what must be made again without a timer of its own (a timer that could not
  // be started).
  void RetryEverySecond() { m_retrying = true; }
  virtual bool OnRetry() { return false; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND, UINT, WPARAM, LPARAM);
  // Waits for the next message, or until the next retry is due; false when that came first.
  bool AwaitMessage();

  UINT m_templateId;
  CWnd* m_parent;
  bool m_inModalLoop = false;
  INT_PTR m_modalResult = -1;
  bool m_retrying = false;
  ULONGLONG m_lastRetry = 0;
};
