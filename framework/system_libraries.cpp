// Compiled into every executable that links the program's library: the delay-load helper of the
// toolchain calls the hooks below before it loads any late-imported library, and when a library
// or one of its functions cannot be had.
#include "framework/system_libraries.h"

#include <windows.h>
#include <delayimp.h>

#include <array>
#include <cstdint>
#include <utility>

extern "C" IMAGE_DOS_HEADER __ImageBase;  // the linker's: this module's base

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

// A late import that could not be had: its import entry, what the entry held before the helper
// was first asked for it, and the library's handle slot. Until the function can be had, each call
// of it fails the way the library's functions fail and puts the entry back, so that the next call
// asks the helper again: once the library loads, the function is the real one.
struct MissingImport {
  FARPROC* entry = nullptr;
  FARPROC thunk = nullptr;
  HMODULE* library = nullptr;
  bool returnsStatus = false;  // fails with a nonzero status rather than FALSE or NULL
};

constexpr size_t kMaxMissingImports = 32;  // more than the program imports late
std::array<MissingImport, kMaxMissingImports> g_missing;

// Stands for a library that could not be loaded: the program itself, which exports nothing, so that
// each of the library's functions is then missing.
HMODULE StandInLibrary() {
  return ::GetModuleHandleW(nullptr);
}

template <size_t Index>
uintptr_t FailMissingImport() {
  const MissingImport& missing = g_missing[Index];
  *missing.entry = missing.thunk;
  if (*missing.library == StandInLibrary()) *missing.library = nullptr;
  ::SetLastError(ERROR_PROC_NOT_FOUND);
  return missing.returnsStatus ? ERROR_PROC_NOT_FOUND : 0;
}

template <size_t... Index>
constexpr std::array<FARPROC, sizeof...(Index)> MissingImportEntries(
    std::index_sequence<Index...>) {
  return {reinterpret_cast<FARPROC>(&FailMissingImport<Index>)...};
}

const std::array<FARPROC, kMaxMissingImports> kMissingImportEntries =
    MissingImportEntries(std::make_index_sequence<kMaxMissingImports>());

// The counters, the interface table, GDI+, the monitors' scaling and the window manager answer a
// failure with a nonzero status; the other late-imported functions (common controls, session
// notifications) with FALSE or NULL.
bool ReturnsStatus(const char* library) {
  for (const char* name : {"pdh.dll", "iphlpapi.dll", "gdiplus.dll", "shcore.dll", "dwmapi.dll"}) {
    if (::lstrcmpiA(library, name) == 0) return true;
  }
  return false;
}

FARPROC MissingFunction(const DelayLoadInfo& info) {
  const auto base = reinterpret_cast<uintptr_t>(&__ImageBase);
  auto* library = reinterpret_cast<HMODULE*>(base + info.pidd->rvaHmod);
  size_t index = 0;
  while (index < kMaxMissingImports && g_missing[index].entry &&
         g_missing[index].entry != info.ppfn) {
    ++index;
  }
  if (index == kMaxMissingImports) return nullptr;  // the helper raises its exception
  if (!g_missing[index].entry) {
    g_missing[index] = {info.ppfn, *info.ppfn, library, ReturnsStatus(info.szDll)};
  }
  return kMissingImportEntries[index];
}

// A library that cannot be loaded (missing, or memory ran short) or a function it lacks must not
// end the program in the helper's exception: the function fails instead, as above.
FARPROC WINAPI OnLateImportFailure(unsigned notification, PDelayLoadInfo info) {
  switch (notification) {
    case dliFailLoadLib:
      return reinterpret_cast<FARPROC>(StandInLibrary());
    case dliFailGetProc:
      return MissingFunction(*info);
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = LoadFromSystemFolder;
PfnDliHook __pfnDliFailureHook2 = OnLateImportFailure;
}
