// Compiled into every executable that links the program's library: the delay-load helper of the
// toolchain calls the hook below before it loads any late-imported library.
#include "framework/system_libraries.h"

#include <windows.h>
#include <delayimp.h>

void RestrictLibrarySearchToSystemFolder() {
  ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

namespace {

// Loads a late-imported library from the system folder. The search is restricted for the whole
// process first: when this load fails, the helper tries a plain load of the same name, which must
// not find it anywhere else either (this also covers a call made before the entry point).
FARPROC WINAPI LoadFromSystemFolder(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary) return nullptr;
  RestrictLibrarySearchToSystemFolder();
  return reinterpret_cast<FARPROC>(
      ::LoadLibraryExA(info->szDll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = LoadFromSystemFolder;
PfnDliHook __pfnDliFailureHook2 = nullptr;
}
