#pragma once
// Calls that only newer systems have, looked up at run time in a system library that the program
// imports at load time (so that the program still starts where the call is missing).

#include <windows.h>

// The entry of `name` in the loaded system library `library` ("user32.dll", "kernel32.dll"), or
// null where this system's library lacks it.
FARPROC LoadedSystemFunction(const wchar_t* library, const char* name);

template <class Function>
Function LoadedSystemFunction(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(LoadedSystemFunction(library, name)));
}

// SetCoalescableTimer (user32, from Windows 8 on).
using CoalescableTimerFunction = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC, ULONG);
CoalescableTimerFunction SystemCoalescableTimer();

// SetProcessInformation (kernel32, from Windows 8 on).
using SetProcessInformationFunction = BOOL(WINAPI*)(HANDLE, PROCESS_INFORMATION_CLASS, LPVOID,
                                                    DWORD);
SetProcessInformationFunction SystemSetProcessInformation();

// Starts (or restarts) timer `id` of `window`, every `elapseMs`, which the system may deliver up
// to `toleranceMs` late so as to wake the processor once for several timers: through
// `coalescable`, or through SetTimer where that is null or refused. The timer's identifier (`id`
// for a window's timer), or 0 when none could be started.
UINT_PTR SetTolerantTimer(HWND window, UINT_PTR id, UINT elapseMs, ULONG toleranceMs,
                          CoalescableTimerFunction coalescable);

// Tells the system that this process's work is background work, through `setInformation`:
// execution-speed throttling, which Windows 11 runs at the processor's most efficient speed and
// cores (EcoQoS). It leaves the process's timers as they are: only a process that also asks
// for its timer resolution requests to be ignored loses them, and the meter asks for neither.
// False where the call is null or refused (before Windows 10 1709 it knows no such class).
bool RequestEfficientExecution(SetProcessInformationFunction setInformation);
