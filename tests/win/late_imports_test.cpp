// Late imports that cannot be had: the program goes on, each call fails the way the library's
// functions fail, and the next call asks for the function again.
#include <gtest/gtest.h>
#include <windows.h>
#include <delayimp.h>

#include <cstdint>
#include <iterator>

extern "C" IMAGE_DOS_HEADER __ImageBase;
extern "C" PfnDliHook __pfnDliFailureHook2;

// Two functions of a library that no system has, imported late (tests/win/absent_library.def).
extern "C" DWORD WINAPI VanticAbsentStatus(DWORD);
extern "C" BOOL WINAPI VanticAbsentFlag(void);

namespace {

TEST(LateImports, AFunctionOfALibraryThatWillNotLoadFailsInsteadOfEndingTheProgram) {
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    ::SetLastError(0);
    EXPECT_EQ(VanticAbsentFlag(), FALSE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(VanticAbsentStatus(7), 0u);  // not a library whose functions answer with a status
  }
}

// A late import as the helper hands it to the failure hook: its entry, the library's handle slot.
// The slot is found by its offset from the program's base, so it must lie in the program's image:
// each is a static object.
struct FakeImport {
  HMODULE library = nullptr;
  FARPROC entry = nullptr;
  ImgDelayDescr descriptor{};
  DelayLoadInfo info{};

  void Reset(const char* dll, FARPROC thunk) {
    *this = {};
    entry = thunk;
    descriptor.grAttrs = dlattrRva;
    descriptor.rvaHmod = static_cast<RVA>(reinterpret_cast<uintptr_t>(&library) -
                                          reinterpret_cast<uintptr_t>(&__ImageBase));
    info.cb = sizeof info;
    info.pidd = &descriptor;
    info.ppfn = &entry;
    info.szDll = dll;
  }
};

INT_PTR WINAPI Thunk() {
  return 0;
}

TEST(LateImports, AMissingFunctionFailsAsItsLibraryDoesAndIsAskedForAgain) {
  struct Case {
    const char* dll;
    uintptr_t failure;
  };
  const Case cases[] = {
      {"pdh.dll", ERROR_PROC_NOT_FOUND},
      {"IPHLPAPI.DLL", ERROR_PROC_NOT_FOUND},
      {"gdiplus.dll", ERROR_PROC_NOT_FOUND},
      {"WTSAPI32.dll", 0},
      {"COMCTL32.dll", 0},
      {"SHCORE.dll", ERROR_PROC_NOT_FOUND},
      {"dwmapi.dll", ERROR_PROC_NOT_FOUND},
  };
  static FakeImport imports[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.dll);
    const FARPROC thunk = &Thunk;
    FakeImport& import = imports[i];
    import.Reset(c.dll, thunk);
    // The library does not load: the program stands in for it, and exports nothing.
    const FARPROC standIn = __pfnDliFailureHook2(dliFailLoadLib, &import.info);
    ASSERT_EQ(reinterpret_cast<HMODULE>(standIn), ::GetModuleHandleW(nullptr));
    import.library = reinterpret_cast<HMODULE>(standIn);
    const FARPROC missing = __pfnDliFailureHook2(dliFailGetProc, &import.info);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(__pfnDliFailureHook2(dliFailGetProc, &import.info), missing) << "one entry each";
    import.entry = missing;

    const auto call = reinterpret_cast<uintptr_t (*)()>(reinterpret_cast<void*>(import.entry));
    EXPECT_EQ(call(), c.failure);
    // The next call goes to the helper again, which then loads the library anew.
    EXPECT_EQ(import.entry, thunk);
    EXPECT_EQ(import.library, nullptr);
  }
}

TEST(LateImports, ALibraryThatLoadedKeepsItsHandleWhenOneFunctionIsMissing) {
  const FARPROC thunk = &Thunk;
  static FakeImport import;
  import.Reset("pdh.dll", thunk);
  const HMODULE loaded = ::GetModuleHandleW(L"kernel32.dll");
  import.library = loaded;
  import.entry = __pfnDliFailureHook2(dliFailGetProc, &import.info);
  ASSERT_NE(import.entry, nullptr);
  reinterpret_cast<uintptr_t (*)()>(reinterpret_cast<void*>(import.entry))();
  EXPECT_EQ(import.entry, thunk);
  EXPECT_EQ(import.library, loaded);
}

}  // namespace
