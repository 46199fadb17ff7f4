#include "app/one_meter_win.h"

#include <cstdint>

namespace {

enum State : LONG { kStarting = 0, kRunning = 1, kClosed = 2 };

// How long a later start waits for a closing meter to let go of the object before it leaves it.
constexpr int kClosedRetries = 50;
constexpr DWORD kClosedRetryMs = 100;

}  // namespace

// Zero-filled at creation: starting, no window yet.
struct OneMeter::Shared {
  volatile LONG state;
  volatile LONG pid;
  volatile LONG64 window;
};

const UINT OneMeter::s_openSettings = ::RegisterWindowMessageW(L"Brisel.Vantic.OpenSettings");

OneMeter::OneMeter(const wchar_t* name) : m_name(name) {}

OneMeter::~OneMeter() {
  Close();
}

bool OneMeter::Open(bool& existed) {
  m_mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Shared),
                                   m_name);
  existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (!m_mapping) return false;
  m_shared = static_cast<Shared*>(
      ::MapViewOfFile(m_mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Shared)));
  if (!m_shared) Close();
  return m_shared != nullptr;
}

void OneMeter::Close() {
  if (m_shared) ::UnmapViewOfFile(m_shared);
  if (m_mapping) ::CloseHandle(m_mapping);
  m_shared = nullptr;
  m_mapping = nullptr;
}

OneMeter::Start OneMeter::Claim(DWORD answerMs) {
  for (int attempt = 0; attempt <= kClosedRetries; ++attempt) {
    bool existed = false;
    // Without the object (no memory, a name taken by another kind of object) the meter runs on
    // its own rather than not at all.
    if (!Open(existed)) return Start::kFirst;
    if (!existed) {
      ::InterlockedExchange(&m_shared->pid, static_cast<LONG>(::GetCurrentProcessId()));
      return Start::kFirst;
    }
    const LONG state = ::InterlockedCompareExchange(&m_shared->state, 0, 0);
    if (state == kStarting) {
      Close();
      return Start::kLeftAlone;
    }
    if (state == kRunning) {
      const Start asked = Ask(answerMs);
      Close();
      return asked;
    }
    // A meter that has saved for the last time and is ending: once it and every start that looks
    // at the object have let go of it, the object is gone and the next attempt makes it anew.
    Close();
    ::Sleep(kClosedRetryMs);
  }
  return Start::kLeftAlone;
}

OneMeter::Start OneMeter::Ask(DWORD answerMs) {
  const HWND strip = reinterpret_cast<HWND>(
      static_cast<intptr_t>(::InterlockedCompareExchange64(&m_shared->window, 0, 0)));
  const DWORD pid = static_cast<DWORD>(::InterlockedCompareExchange(&m_shared->pid, 0, 0));
  // A window that another process took over since is not asked.
  DWORD owner = 0;
  if (!::GetWindowThreadProcessId(strip, &owner) || owner != pid) return Start::kLeftAlone;
  // This start holds the right to the foreground (the user just started it): the menu needs it to
  // close when the user clicks elsewhere.
  ::AllowSetForegroundWindow(pid);
  DWORD_PTR answer = 0;
  const LRESULT sent = ::SendMessageTimeoutW(
      strip, s_openSettings, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT, answerMs, &answer);
  return sent && answer ? Start::kAsked : Start::kLeftAlone;
}

void OneMeter::Publish(HWND strip) {
  if (!m_shared) return;
  ::InterlockedExchange64(&m_shared->window,
                          static_cast<LONG64>(reinterpret_cast<intptr_t>(strip)));
  ::InterlockedExchange(&m_shared->state, kRunning);
}

void OneMeter::Release() {
  if (!m_shared) return;
  ::InterlockedExchange(&m_shared->state, kClosed);
  Close();
}

OneMeter& TheOneMeter() {
  static OneMeter meter(L"Local\\Brisel.Vantic.Meter");
  return meter;
}
