// Starts a program with the fault injector inside it: the program is created suspended, the
// injector's loading is queued to its first thread, which runs it before the program's entry point
// once it is let go. Waits for the program and ends with its exit status.
//   fault_launch <injector.dll> <program.exe>
// The injector reads its plan from the environment, which the program inherits from here.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fault_launch <injector.dll> <program.exe>\n");
    return 2;
  }
  wchar_t injector[MAX_PATH] = {};
  if (!::GetFullPathNameW(argv[1], MAX_PATH, injector, nullptr)) return 2;
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(argv[2], command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &process)) {
    std::fprintf(stderr, "fault_launch: cannot start %ls: error %lu\n", argv[2], ::GetLastError());
    return 2;
  }
  const size_t bytes = (std::wcslen(injector) + 1) * sizeof(wchar_t);
  void* remote =
      ::VirtualAllocEx(process.hProcess, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  // The system's libraries lie at the same address in every process of a session.
  const auto load = reinterpret_cast<PAPCFUNC>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
  if (!remote || !::WriteProcessMemory(process.hProcess, remote, injector, bytes, nullptr) ||
      !::QueueUserAPC(load, process.hThread, reinterpret_cast<ULONG_PTR>(remote))) {
    std::fprintf(stderr, "fault_launch: cannot queue the injector: error %lu\n", ::GetLastError());
    ::TerminateProcess(process.hProcess, 2);
    return 2;
  }
  ::ResumeThread(process.hThread);
  ::CloseHandle(process.hThread);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
}
