// The calls that only newer systems have: the restart check's timer that the system may delay, and
// the request that the meter's work run as background work, each through a stand-in that records
// what it is asked and through the system's own where it has the call.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "framework/handle.h"
#include "framework/system_functions.h"

namespace {

struct TimerRequest {
  HWND window;
  UINT_PTR id;
  UINT elapseMs;
  TIMERPROC proc;
  ULONG toleranceMs;
};
std::vector<TimerRequest> g_timerRequests;
UINT_PTR g_timerResult = 0;

UINT_PTR WINAPI RecordTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc,
                            ULONG toleranceMs) {
  g_timerRequests.push_back({window, id, elapseMs, proc, toleranceMs});
  return g_timerResult;
}

struct InformationRequest {
  HANDLE process;
  PROCESS_INFORMATION_CLASS kind;
  DWORD size;
  PROCESS_POWER_THROTTLING_STATE state;
};
std::vector<InformationRequest> g_informationRequests;
BOOL g_informationResult = FALSE;

BOOL WINAPI RecordInformation(HANDLE process, PROCESS_INFORMATION_CLASS kind, LPVOID information,
                              DWORD size) {
  InformationRequest request{process, kind, size, {}};
  if (size == sizeof(request.state))
    request.state = *static_cast<PROCESS_POWER_THROTTLING_STATE*>(information);
  g_informationRequests.push_back(request);
  return g_informationResult;
}

WindowHandle TimerWindow() {
  return WindowHandle(CreateWindowExW(0, L"STATIC", L"timers", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr));
}

// Whether a WM_TIMER of `id` reaches `window` within `ms`.
bool TimerComes(HWND window, UINT_PTR id, DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  MSG msg;
  while (GetTickCount64() < end) {
    if (PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      if (msg.wParam == id) return true;
    } else {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_TIMER);
    }
  }
  return false;
}

}  // namespace

// The coalescable timer with its tolerance where the system has it; a plain timer where it is
// missing or refuses. Either way the window's timer answers to its identifier.
TEST(SystemFunctions, TolerantTimerAsksForTheToleranceAndFallsBackToAPlainTimer) {
  struct Row {
    const char* name;
    CoalescableTimerFunction coalescable;
    UINT_PTR coalescableResult;
    size_t requests;
    bool plainTimer;  // whether SetTimer made the timer
  };
  const Row rows[] = {
      {"the call is there", &RecordTimer, 1, 1, false},
      {"the call refuses", &RecordTimer, 0, 1, true},
      {"the call is missing", nullptr, 0, 0, true},
  };
  const WindowHandle window = TimerWindow();
  ASSERT_TRUE(window);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    g_timerRequests.clear();
    g_timerResult = row.coalescableResult;
    EXPECT_EQ(SetTolerantTimer(window.get(), 1226, 60000, 10000, row.coalescable), 1226u);
    ASSERT_EQ(g_timerRequests.size(), row.requests);
    if (row.requests == 1) {
      const TimerRequest& request = g_timerRequests[0];
      EXPECT_EQ(request.window, window.get());
      EXPECT_EQ(request.id, 1226u);
      EXPECT_EQ(request.elapseMs, 60000u);
      EXPECT_EQ(request.proc, nullptr);
      EXPECT_EQ(request.toleranceMs, 10000u);
    }
    EXPECT_EQ(KillTimer(window.get(), 1226) != FALSE, row.plainTimer);
  }
}

// The system's own call, where it has one, starts a timer that ticks.
TEST(SystemFunctions, TheSystemsTolerantTimerTicks) {
  const WindowHandle window = TimerWindow();
  ASSERT_TRUE(window);
  for (const CoalescableTimerFunction coalescable :
       {SystemCoalescableTimer(), CoalescableTimerFunction{}}) {
    SCOPED_TRACE(coalescable ? "SetCoalescableTimer" : "SetTimer");
    ASSERT_EQ(SetTolerantTimer(window.get(), 7, 20, 10, coalescable), 7u);
    EXPECT_TRUE(TimerComes(window.get(), 7, 3000));
    EXPECT_TRUE(KillTimer(window.get(), 7));
  }
}

// Execution speed throttled, for this process, in the structure's current version; nothing else
// asked for (the timers' resolution stays the system's to give).
TEST(SystemFunctions, EfficientExecutionAsksForExecutionSpeedThrottlingOnly) {
  for (const BOOL accepted : {TRUE, FALSE}) {
    SCOPED_TRACE(accepted);
    g_informationRequests.clear();
    g_informationResult = accepted;
    EXPECT_EQ(RequestEfficientExecution(&RecordInformation), accepted != FALSE);
    ASSERT_EQ(g_informationRequests.size(), 1u);
    const InformationRequest& request = g_informationRequests[0];
    EXPECT_EQ(request.process, GetCurrentProcess());
    EXPECT_EQ(request.kind, ProcessPowerThrottling);
    EXPECT_EQ(request.size, sizeof(PROCESS_POWER_THROTTLING_STATE));
    EXPECT_EQ(request.state.Version, static_cast<ULONG>(PROCESS_POWER_THROTTLING_CURRENT_VERSION));
    EXPECT_EQ(request.state.ControlMask,
              static_cast<ULONG>(PROCESS_POWER_THROTTLING_EXECUTION_SPEED));
    EXPECT_EQ(request.state.StateMask,
              static_cast<ULONG>(PROCESS_POWER_THROTTLING_EXECUTION_SPEED));
  }
  g_informationRequests.clear();
  EXPECT_FALSE(RequestEfficientExecution(nullptr)) << "where the call is missing";
  EXPECT_TRUE(g_informationRequests.empty());
}

// Only a library already loaded is looked in; nothing is loaded for a lookup.
TEST(SystemFunctions, LooksUpCallsOfLoadedLibrariesOnly) {
  EXPECT_NE(LoadedSystemFunction(L"user32.dll", "SetTimer"), nullptr);
  EXPECT_NE(LoadedSystemFunction(L"kernel32.dll", "GetTickCount64"), nullptr);
  EXPECT_EQ(LoadedSystemFunction(L"user32.dll", "NoSuchCallAnywhere"), nullptr);
  ASSERT_EQ(GetModuleHandleW(L"mapi32.dll"), nullptr);
  EXPECT_EQ(LoadedSystemFunction(L"mapi32.dll", "MAPIInitialize"), nullptr);
  EXPECT_EQ(GetModuleHandleW(L"mapi32.dll"), nullptr);
}
