#include "framework/system_functions.h"

FARPROC LoadedSystemFunction(const wchar_t* library, const char* name) {
  // Only a library already loaded: nothing is searched for or loaded here.
  const HMODULE module = ::GetModuleHandleW(library);
  return module ? ::GetProcAddress(module, name) : nullptr;
}

CoalescableTimerFunction SystemCoalescableTimer() {
  return LoadedSystemFunction<CoalescableTimerFunction>(L"user32.dll", "SetCoalescableTimer");
}

SetProcessInformationFunction SystemSetProcessInformation() {
  return LoadedSystemFunction<SetProcessInformationFunction>(L"kernel32.dll",
                                                             "SetProcessInformation");
}

UINT_PTR SetTolerantTimer(HWND window, UINT_PTR id, UINT elapseMs, ULONG toleranceMs,
                          CoalescableTimerFunction coalescable) {
  UINT_PTR timer = coalescable ? coalescable(window, id, elapseMs, nullptr, toleranceMs) : 0;
  // A plain timer still runs the work, only without sharing the wake-ups.
  if (timer == 0) timer = ::SetTimer(window, id, elapseMs, nullptr);
  // A window's timer is known by the identifier it was given, which its WM_TIMER carries; the
  // result is only documented to be nonzero.
  return timer != 0 && window ? id : timer;
}

bool RequestEfficientExecution(SetProcessInformationFunction setInformation) {
  if (!setInformation) return false;
  PROCESS_POWER_THROTTLING_STATE state{};
  state.Version = PROCESS_POWER_THROTTLING_CURRENT_VERSION;
  state.ControlMask = PROCESS_POWER_THROTTLING_EXECUTION_SPEED;
  state.StateMask = PROCESS_POWER_THROTTLING_EXECUTION_SPEED;
  return setInformation(::GetCurrentProcess(), ProcessPowerThrottling, &state, sizeof(state)) !=
         FALSE;
}
