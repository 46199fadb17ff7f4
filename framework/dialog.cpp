#include "framework/dialog.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent) {}

// Every message reaches the object through its window procedure; the dialog procedure
// only lets the dialog manager do its default work.
INT_PTR CALLBACK CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

INT_PTR CDialog::DoModal() {
  const HWND parent = m_parent ? m_parent->m_hWnd : nullptr;
  m_modalResult = -1;
  m_inModalLoop = true;
  BeginCreation(this);
  const HWND hwnd = ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                                         MAKEINTRESOURCEW(m_templateId), parent, DialogProc, 0);
  EndCreation();
  if (!hwnd) {
    m_inModalLoop = false;
    return -1;
  }
  // From here on -1 means only that the window could not be made; a loop ended by WM_QUIT gives 0.
  if (m_modalResult == -1) m_modalResult = 0;
  if (parent) ::EnableWindow(parent, FALSE);

  MSG msg;
  while (m_inModalLoop && m_hWnd) {
    BOOL got = 0;
    if (m_retrying) {
      // Not blocked in GetMessage, which would wait past the next retry for a posted message.
      if (!AwaitMessage() || !::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
      got = msg.message == WM_QUIT ? 0 : 1;
    } else {
      got = ::GetMessageW(&msg, nullptr, 0, 0);
    }
    if (got <= 0) {
      // Leave WM_QUIT for the loop outside.
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  m_inModalLoop = false;

  if (parent) ::EnableWindow(parent, TRUE);
  if (m_hWnd) ::DestroyWindow(m_hWnd);
  return m_modalResult;
}

bool CDialog::AwaitMessage() {
  constexpr ULONGLONG kRetryMs = 1000;
  if (!m_retrying) return true;
  const ULONGLONG now = ::GetTickCount64();
  if (now - m_lastRetry >= kRetryMs) {
    m_lastRetry = now;
    m_retrying = OnRetry();
    return false;
  }
  const auto wait = static_cast<DWORD>(kRetryMs - (now - m_lastRetry));
  return ::MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
         WAIT_TIMEOUT;
}

void CDialog::EndDialog(INT_PTR result) {
  m_modalResult = result;
  m_inModalLoop = false;
  // Wake the loop in case it is waiting for a message.
  if (m_hWnd) ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::OnInitDialog() {
  return TRUE;
}

void CDialog::OnOK() {
  EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // Keyboard navigation of the dialog: Enter becomes IDOK, Escape IDCANCEL.
  return m_hWnd && ::IsDialogMessageW(m_hWnd, msg);
}

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_INITDIALOG:
      result = OnInitDialog();
      return true;
    case WM_COMMAND:
      if (HIWORD(wParam) > 1) return false;
      if (LOWORD(wParam) == IDOK) {
        OnOK();
        result = 0;
        return true;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        result = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}
