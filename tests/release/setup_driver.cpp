// Driver of the release tests: runs in the Wine prefix of the installer under test, starts
// programs with exact command lines and reads what the installer left. Text arguments and output
// may hold \uXXXX escapes (four hex digits), so that paths outside ASCII pass the shell and the
// console unchanged.
//   setup_driver run <timeout-ms> <command line>   runs it, waits, prints "exit <code>"
//   setup_driver start <command line>               starts it; prints "pid <pid>"
//   setup_driver start-run-value                    starts the current user's Run value "Vantic"
//                                                   as a command line; prints "pid <pid>"
//   setup_driver wait-window <pid> <timeout-ms>     waits until process <pid> shows a window
//                                                   with a caption
//   setup_driver cancel-setup <pid> <timeout-ms>    cancels the installer <pid> at its first
//                                                   page as a user does and confirms; waits and
//                                                   prints "exit <code>"
//   setup_driver reg <key> <value>                  a value under HKEY_CURRENT_USER: "sz <text>",
//                                                   "dword <n>"; exit 1 when absent
//   setup_driver meters                             "<pid> <image path>" of each running process
//                                                   that has the meter's notification window
//   setup_driver wait-meters <count> <timeout-ms>   dismisses the meters' start-up message boxes
//                                                   until <count> meters run; prints them
//   setup_driver shortcut <path>                    the target of a shell link
//   setup_driver load <library>...                  loads each library by name with the standard
//                                                   search; prints the path each came from
//   setup_driver version <file>                     the version block's texts, "Name: text" a line
//   setup_driver manifest <file>                    the program's manifest (resource 1)
//   setup_driver images <path>                      "<pid> <parent pid>" of each process whose
//                                                   image is the file <path>
//   setup_driver elevation                          this process's token: "full", "limited" or
//                                                   "default"
//   setup_driver shell                              "<pid> <image path>" of the desktop's shell:
//                                                   the process that owns the shell's window (or
//                                                   the desktop window)
//   setup_driver page <pid> <timeout-ms>            the installer window's visible controls, one
//                                                   "<id> <class> <text>" a line
//   setup_driver press <pid> <id> <timeout-ms>      presses button <id> of the installer window
//   setup_driver box <pid> <timeout-ms>             the text of the message box that process
//                                                   <pid> shows
//   setup_driver answer <pid> <id> <timeout-ms>     answers that message box with button <id> and
//                                                   waits until it has closed, so that a box seen
//                                                   afterwards is a new one
//   setup_driver answer-exit <pid> <id> <timeout-ms>
//                                                   the same, then waits until process <pid> ends;
//                                                   prints "exit <code>"
//   setup_driver end <pid>                          ends a process that the test started
//   setup_driver child <pid> <timeout-ms>           the process started by process <pid> that shows
//                                                   a window with a caption (an uninstaller goes on
//                                                   in a copy of itself)
//   setup_driver tick <pid> <n> <timeout-ms>        toggles the check box of item <n> (from 0) of
//                                                   the installer window's list of components with
//                                                   the space bar, as a user does; fails unless its
//                                                   state changes
//   setup_driver sleep <ms>                         waits, as a program that holds its file does
//   setup_driver hold <file> [<ms>]                 opens the file sharing neither writes nor
//                                                   deletion; prints "held <pid>", keeps it open
//                                                   until released (or for <ms>), then closes it
//   setup_driver release <pid>                      ends the hold of process <pid>; waits until it
//                                                   has ended
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

constexpr wchar_t kTrayClass[] = L"Vantic.TrayWindow";

bool IsEscape(const wchar_t* p) {
  if (p[0] != L'\\' || p[1] != L'u') return false;
  for (int i = 2; i < 6; ++i) {
    if (!std::iswxdigit(p[i])) return false;  // also stops at the end of the text
  }
  return true;
}

std::wstring Unescape(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; *p; ++p) {
    if (IsEscape(p)) {
      out.push_back(
          static_cast<wchar_t>(std::wcstoul(std::wstring(p + 2, 4).c_str(), nullptr, 16)));
      p += 5;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

// Prints text with every character outside printable ASCII, line ends aside, as an escape, so that
// the shell side compares exact code units.
void PrintEscaped(const std::wstring& text) {
  for (const wchar_t c : text) {
    if ((c >= 0x20 && c < 0x7F) || c == L'\n') {
      std::putchar(static_cast<char>(c));
    } else {
      std::printf("\\u%04x", static_cast<unsigned>(c));
    }
  }
}

bool Start(std::wstring commandLine, DWORD timeoutMs, DWORD* exitCode, DWORD* pid) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    std::printf("FAILED: CreateProcess error %lu\n", ::GetLastError());
    return false;
  }
  ::CloseHandle(process.hThread);
  if (pid) *pid = process.dwProcessId;
  bool ok = true;
  if (exitCode) {
    ok = ::WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0 &&
         ::GetExitCodeProcess(process.hProcess, exitCode);
    if (!ok) std::printf("FAILED: still running after %lu ms\n", timeoutMs);
  }
  ::CloseHandle(process.hProcess);
  return ok;
}

int ReadValue(const std::wstring& key, const std::wstring& name) {
  wchar_t data[2048] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                     data, &size) != ERROR_SUCCESS) {
    std::printf("absent\n");
    return 1;
  }
  if (type == REG_DWORD) {
    DWORD value = 0;
    std::memcpy(&value, data, sizeof(value));
    std::printf("dword %lu\n", value);
  } else {
    std::printf(type == REG_SZ ? "sz " : "type%lu ", type);
    PrintEscaped(std::wstring(data, wcsnlen(data, size / sizeof(wchar_t))));
    std::printf("\n");
  }
  return 0;
}

// The event that tells the holder of a file, process `pid`, to let it go.
std::wstring HoldEventName(DWORD pid) {
  return L"setup_driver.hold." + std::to_wstring(pid);
}

std::wstring ImagePath(DWORD pid) {
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    if (!::QueryFullProcessImageNameW(process, 0, path, &size)) path[0] = L'\0';
    ::CloseHandle(process);
  }
  return path;
}

// The target as the shell resolves it, through the link's item list, which holds every name in
// full (its path text may hold only what the ANSI code page can show).
int PrintShortcutTarget(const std::wstring& path) {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  PIDLIST_ABSOLUTE items = nullptr;
  wchar_t target[MAX_PATH] = {};
  const bool ok =
      SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(path.c_str(), STGM_READ)) && SUCCEEDED(link->GetIDList(&items)) &&
      ::SHGetPathFromIDListW(items, target);
  ::CoTaskMemFree(items);
  if (file) file->Release();
  if (link) link->Release();
  if (!ok) {
    std::printf("FAILED: no shell link at the path\n");
    return 1;
  }
  PrintEscaped(target);
  std::printf("\n");
  return 0;
}

struct MeterList {
  std::wstring text;
  int count = 0;
};

BOOL CALLBACK AddMeter(HWND hwnd, LPARAM lParam) {
  wchar_t className[64] = {};
  ::GetClassNameW(hwnd, className, 64);
  if (std::wcscmp(className, kTrayClass) != 0) return TRUE;
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  auto* list = reinterpret_cast<MeterList*>(lParam);
  list->text += std::to_wstring(pid) + L" " + ImagePath(pid) + L"\n";
  ++list->count;
  return TRUE;
}

MeterList Meters() {
  MeterList list;
  ::EnumWindows(AddMeter, reinterpret_cast<LPARAM>(&list));
  return list;
}

// A visible top-level dialog of process `pid`: with a caption or without, other than `except`.
struct DialogSearch {
  DWORD pid;
  bool wantCaption;
  HWND except;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<DialogSearch*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  wchar_t className[16] = {};
  ::GetClassNameW(hwnd, className, 16);
  const bool hasCaption = (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  if (pid != search->pid || hwnd == search->except || !::IsWindowVisible(hwnd) ||
      std::wcscmp(className, L"#32770") != 0 || hasCaption != search->wantCaption) {
    return TRUE;
  }
  search->found = hwnd;
  return FALSE;
}

HWND WaitForDialog(DWORD pid, bool wantCaption, HWND except, DWORD timeoutMs) {
  for (DWORD waited = 0; waited <= timeoutMs; waited += 100) {
    DialogSearch search{pid, wantCaption, except, nullptr};
    ::EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    ::Sleep(100);
  }
  return nullptr;
}

// Dismisses the start-up message boxes of every process named vantic.exe in this prefix until
// `count` meters run.
int WaitForMeters(int count, DWORD timeoutMs) {
  for (DWORD waited = 0; waited <= timeoutMs; waited += 200) {
    const MeterList list = Meters();
    if (list.count == count) {
      PrintEscaped(list.text);
      return 0;
    }
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
      if (_wcsicmp(entry.szExeFile, L"vantic.exe") != 0) continue;
      if (HWND box = WaitForDialog(entry.th32ProcessID, true, nullptr, 0)) {
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      }
    }
    ::CloseHandle(snapshot);
    ::Sleep(200);
  }
  std::printf("FAILED: %d meters run, not %d\n", Meters().count, count);
  return 1;
}

// The installer's Cancel button, then Yes in the box that asks whether to quit.
int CancelSetup(DWORD pid, DWORD timeoutMs) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  HWND main = WaitForDialog(pid, true, nullptr, timeoutMs);
  if (!process || !main) {
    std::printf("FAILED: no installer window of process %lu\n", pid);
    return 1;
  }
  ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  if (HWND box = WaitForDialog(pid, true, main, timeoutMs)) {
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  }
  DWORD code = 0;
  const bool ended = ::WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  if (!ended) {
    std::printf("FAILED: the installer did not end\n");
    return 1;
  }
  std::printf("exit %lu\n", code);
  return 0;
}

// The text of each string of the version block, in the language and code page that it names.
int PrintVersion(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::wstring block(size / sizeof(wchar_t) + 1, L'\0');
  if (size == 0 || !::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
    std::printf("FAILED: no version block\n");
    return 1;
  }
  const wchar_t* names[] = {L"CompanyName",  L"FileDescription", L"FileVersion",
                            L"InternalName", L"LegalCopyright",  L"OriginalFilename",
                            L"ProductName",  L"ProductVersion"};
  for (const wchar_t* name : names) {
    void* text = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904b0\\") + name;
    if (!::VerQueryValueW(block.data(), path.c_str(), &text, &length) || length == 0) continue;
    PrintEscaped(std::wstring(name) + L": " + static_cast<const wchar_t*>(text) + L"\n");
  }
  return 0;
}

int PrintManifest(const std::wstring& file) {
  HMODULE module = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HRSRC resource = module ? ::FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST) : nullptr;
  HGLOBAL data = resource ? ::LoadResource(module, resource) : nullptr;
  if (!data) {
    std::printf("FAILED: no manifest\n");
    return 1;
  }
  std::fwrite(::LockResource(data), 1, ::SizeofResource(module, resource), stdout);
  std::printf("\n");
  return 0;
}

int PrintImages(const std::wstring& path) {
  const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
       more = ::Process32NextW(snapshot, &entry)) {
    if (_wcsicmp(ImagePath(entry.th32ProcessID).c_str(), path.c_str()) == 0) {
      std::printf("%lu %lu\n", entry.th32ProcessID, entry.th32ParentProcessID);
    }
  }
  ::CloseHandle(snapshot);
  return 0;
}

BOOL CALLBACK PrintControl(HWND hwnd, LPARAM) {
  if (!::IsWindowVisible(hwnd)) return TRUE;
  wchar_t className[64] = {};
  ::GetClassNameW(hwnd, className, 64);
  wchar_t text[1024] = {};
  ::GetWindowTextW(hwnd, text, 1024);
  std::wstring line = std::to_wstring(::GetDlgCtrlID(hwnd)) + L" " + className + L" " + text;
  for (wchar_t& c : line) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  PrintEscaped(line + L"\n");
  return TRUE;
}

// Waits until a process whose parent is `parent` shows a window with a caption; prints its pid.
int PrintChildWithWindow(DWORD parent, DWORD timeoutMs) {
  for (DWORD waited = 0; waited <= timeoutMs; waited += 100) {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    DWORD found = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more && !found;
         more = ::Process32NextW(snapshot, &entry)) {
      if (entry.th32ParentProcessID == parent &&
          WaitForDialog(entry.th32ProcessID, true, nullptr, 0)) {
        found = entry.th32ProcessID;
      }
    }
    ::CloseHandle(snapshot);
    if (found) {
      std::printf("%lu\n", found);
      return 0;
    }
    ::Sleep(100);
  }
  std::printf("FAILED: no window of a process that %lu started\n", parent);
  return 1;
}

BOOL CALLBACK FindTree(HWND hwnd, LPARAM lParam) {
  wchar_t className[32] = {};
  ::GetClassNameW(hwnd, className, 32);
  if (!::IsWindowVisible(hwnd) || std::wcscmp(className, WC_TREEVIEWW) != 0) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}

// The list of components is a tree whose items carry their check box as a state image; the page
// toggles the selected item's on the space bar. Item handles and states pass between processes
// as plain values.
int TickComponent(DWORD pid, int index, DWORD timeoutMs) {
  const HWND main = WaitForDialog(pid, true, nullptr, timeoutMs);
  HWND tree = nullptr;
  if (main) ::EnumChildWindows(main, FindTree, reinterpret_cast<LPARAM>(&tree));
  LRESULT item = tree ? ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0) : 0;
  for (int i = 0; i < index && item; ++i) {
    item = ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, item);
  }
  if (!item) {
    std::printf("FAILED: no component %d\n", index);
    return 1;
  }
  const auto state = [&] {
    return ::SendMessageW(tree, TVM_GETITEMSTATE, item, TVIS_STATEIMAGEMASK);
  };
  const LRESULT before = state();
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, item);
  ::PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0);
  for (DWORD waited = 0; waited <= timeoutMs; waited += 100) {
    if (state() != before) return 0;
    ::Sleep(100);
  }
  std::printf("FAILED: component %d did not change\n", index);
  return 1;
}

// The message box that process `pid` shows: a dialog with a caption and a static text of
// identifier 0xFFFF; null when it shows none.
HWND FindMessageBox(DWORD pid) {
  for (HWND except = nullptr;;) {
    const HWND box = WaitForDialog(pid, true, except, 0);
    if (!box || ::GetDlgItem(box, 0xFFFF)) return box;
    except = box;
  }
}

// Waits until the answered box has closed and, when `untilExit`, its process has ended, whose exit
// code it prints.
int AwaitAnswered(HWND box, HANDLE process, bool untilExit, DWORD timeoutMs) {
  DWORD waited = 0;
  for (; ::IsWindow(box) && waited < timeoutMs; waited += 100) ::Sleep(100);
  if (::IsWindow(box)) {
    std::printf("FAILED: the message box did not close\n");
    return 1;
  }
  if (!untilExit) return 0;
  DWORD code = 0;
  if (!process || ::WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process, &code)) {
    std::printf("FAILED: the process did not end\n");
    return 1;
  }
  std::printf("exit %lu\n", code);
  return 0;
}

// Holds `path` open as a program that reads it would, sharing neither writes nor deletion, so
// that it can be neither replaced nor removed; until `release <pid>` or for at most `ms`.
int HoldFile(const std::wstring& path, DWORD ms) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::printf("FAILED: not opened, error %lu\n", ::GetLastError());
    return 1;
  }
  const HANDLE stop =
      ::CreateEventW(nullptr, TRUE, FALSE, HoldEventName(::GetCurrentProcessId()).c_str());
  std::printf("held %lu\n", ::GetCurrentProcessId());
  std::fflush(stdout);
  const bool told = stop && ::WaitForSingleObject(stop, ms) == WAIT_OBJECT_0;
  ::CloseHandle(file);
  std::printf(told ? "released\n" : "held for %lu ms\n", ms);
  if (stop) ::CloseHandle(stop);
  return 0;
}

// Ends the hold of process `pid` and waits until that process has ended.
int ReleaseFile(DWORD pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  const HANDLE stop = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, HoldEventName(pid).c_str());
  const bool ended =
      process && stop && ::SetEvent(stop) && ::WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  if (stop) ::CloseHandle(stop);
  if (process) ::CloseHandle(process);
  if (!ended) std::printf("FAILED: process %lu holds no file or did not end\n", pid);
  return ended ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: setup_driver command [args]\n");
    return 2;
  }
  const std::wstring command = argv[1];
  if (command == L"run" && argc > 3) {
    DWORD code = 0;
    if (!Start(Unescape(argv[3]), std::wcstoul(argv[2], nullptr, 10), &code, nullptr)) return 1;
    std::printf("exit %lu\n", code);
    return 0;
  }
  if (command == L"start-run-value") {
    wchar_t value[2048] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                       L"Vantic", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS) {
      std::printf("FAILED: no Run value\n");
      return 1;
    }
    DWORD pid = 0;
    if (!Start(value, 0, nullptr, &pid)) return 1;
    std::printf("pid %lu\n", pid);
    return 0;
  }
  if (command == L"reg" && argc > 3) return ReadValue(Unescape(argv[2]), Unescape(argv[3]));
  if (command == L"meters") {
    PrintEscaped(Meters().text);
    return 0;
  }
  if (command == L"wait-meters" && argc > 3) {
    return WaitForMeters(std::wcstol(argv[2], nullptr, 10), std::wcstoul(argv[3], nullptr, 10));
  }
  if (command == L"wait-window" && argc > 3) {
    if (WaitForDialog(std::wcstoul(argv[2], nullptr, 10), true, nullptr,
                      std::wcstoul(argv[3], nullptr, 10))) {
      return 0;
    }
    std::printf("FAILED: no window\n");
    return 1;
  }
  if (command == L"cancel-setup" && argc > 3) {
    return CancelSetup(std::wcstoul(argv[2], nullptr, 10), std::wcstoul(argv[3], nullptr, 10));
  }
  if (command == L"start" && argc > 2) {
    DWORD pid = 0;
    if (!Start(Unescape(argv[2]), 0, nullptr, &pid)) return 1;
    std::printf("pid %lu\n", pid);
    return 0;
  }
  if (command == L"shortcut" && argc > 2) return PrintShortcutTarget(Unescape(argv[2]));
  if (command == L"load" && argc > 2) {
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
      HMODULE module = ::LoadLibraryW(Unescape(argv[i]).c_str());
      wchar_t path[MAX_PATH] = {};
      if (!module || !::GetModuleFileNameW(module, path, MAX_PATH)) {
        std::printf("FAILED: %ls not loaded, error %lu\n", argv[i], ::GetLastError());
        ++failures;
        continue;
      }
      PrintEscaped(path);
      std::printf("\n");
    }
    return failures == 0 ? 0 : 1;
  }
  if (command == L"version" && argc > 2) return PrintVersion(Unescape(argv[2]));
  if (command == L"manifest" && argc > 2) return PrintManifest(Unescape(argv[2]));
  if (command == L"images" && argc > 2) return PrintImages(Unescape(argv[2]));
  if (command == L"elevation") {
    HANDLE token = nullptr;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD size = 0;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    ::GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size);
    std::printf("%s\n", type == TokenElevationTypeFull      ? "full"
                        : type == TokenElevationTypeLimited ? "limited"
                                                            : "default");
    return 0;
  }
  if (command == L"shell") {
    // The shell's window; where the system names none (Wine), the desktop window, which the
    // desktop's shell of this prefix creates. Found by ownership, not by a process name.
    DWORD pid = 0;
    HWND window = ::GetShellWindow();
    if (!window) window = ::GetDesktopWindow();
    if (!window || !::GetWindowThreadProcessId(window, &pid)) {
      std::printf("FAILED: no shell window\n");
      return 1;
    }
    PrintEscaped(std::to_wstring(pid) + L" " + ImagePath(pid) + L"\n");
    return 0;
  }
  if ((command == L"page" || command == L"press") && argc > 3) {
    const DWORD pid = std::wcstoul(argv[2], nullptr, 10);
    const HWND main = WaitForDialog(pid, true, nullptr, std::wcstoul(argv[argc - 1], nullptr, 10));
    if (!main) {
      std::printf("FAILED: no installer window\n");
      return 1;
    }
    if (command == L"page") {
      ::EnumChildWindows(main, PrintControl, 0);
      return 0;
    }
    const int id = std::wcstol(argv[3], nullptr, 10);
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main, id)));
    return 0;
  }
  if ((command == L"box" || command == L"answer" || command == L"answer-exit") && argc > 3) {
    const DWORD pid = std::wcstoul(argv[2], nullptr, 10);
    const DWORD timeoutMs = std::wcstoul(argv[argc - 1], nullptr, 10);
    HWND box = nullptr;
    for (DWORD waited = 0; !(box = FindMessageBox(pid)) && waited < timeoutMs; waited += 100) {
      ::Sleep(100);
    }
    if (!box) {
      std::printf("FAILED: no message box\n");
      return 1;
    }
    if (command == L"box") {
      wchar_t text[1024] = {};
      ::GetDlgItemTextW(box, 0xFFFF, text, 1024);
      PrintEscaped(std::wstring(text) + L"\n");
      return 0;
    }
    // Opened before the answer, which may end the process at once: its exit code stays readable.
    const HANDLE process =
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(std::wcstol(argv[3], nullptr, 10), BN_CLICKED), 0);
    const int status = AwaitAnswered(box, process, command == L"answer-exit", timeoutMs);
    if (process) ::CloseHandle(process);
    return status;
  }
  if (command == L"end" && argc > 2) {
    HANDLE process =
        ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, std::wcstoul(argv[2], nullptr, 10));
    if (!process || !::TerminateProcess(process, 1)) return 1;
    ::WaitForSingleObject(process, 10000);
    ::CloseHandle(process);
    return 0;
  }
  if (command == L"child" && argc > 3) {
    return PrintChildWithWindow(std::wcstoul(argv[2], nullptr, 10),
                                std::wcstoul(argv[3], nullptr, 10));
  }
  if (command == L"tick" && argc > 4) {
    return TickComponent(std::wcstoul(argv[2], nullptr, 10), std::wcstol(argv[3], nullptr, 10),
                         std::wcstoul(argv[4], nullptr, 10));
  }
  if (command == L"hold" && argc > 2) {
    return HoldFile(Unescape(argv[2]), argc > 3 ? std::wcstoul(argv[3], nullptr, 10) : INFINITE);
  }
  if (command == L"release" && argc > 2) return ReleaseFile(std::wcstoul(argv[2], nullptr, 10));
  if (command == L"sleep" && argc > 2) {
    ::Sleep(std::wcstoul(argv[2], nullptr, 10));
    return 0;
  }
  std::fprintf(stderr, "unknown command\n");
  return 2;
}
