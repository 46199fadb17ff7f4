// End-to-end driver: runs in the meter's Wine prefix and observes or drives the real program
// from outside, one command per call. Prints what it finds; exits non-zero when a check fails.
//   driver find-strip <timeout-ms>       the strip window's handle, styles and rectangles
//   driver check-strip                   the template's styles: no caption, tool window, ...
//   driver close                         posts WM_CLOSE to the strip
//   driver command <id>                  posts the menu command <id> to the strip, as a menu does
//   driver boxes <count> <timeout-ms>    reads and dismisses that many start-up message boxes
//   driver startup <timeout-ms>          dismisses start-up message boxes until the strip is up
//   driver windows                       the meter's top-level windows: class, visibility, style
//   driver rect                          the strip's window rectangle: left top width height
//   driver resize <width> <height>       resizes the strip from outside, keeping its place
//   driver session <change>              posts a session change (WTS_ code) of this session to
//                                        the strip, as the system does to a registered window
// Settings and window modes:
//   driver modes                         left top width height, topmost, layered, click-through
//                                        and the layered alpha of the strip
//   driver reg-set <name> <type> <hex>   stores exactly these bytes as settings value <name>;
//                                        type sz, expand, multi, dword or binary
//   driver settings                      the nine saved settings in table order, comma-separated;
//                                        fails unless each is a well-formed REG_SZ string
//   driver chaos <seed>                  stores all nine values as pseudo-random data of random
//                                        types and lengths drawn from <seed>, and prints each
//                                        as "name type bytes hex", so that a start can be replayed
// The notification-area icon and its settings menu:
//   driver icon [hwnd]                   "present" or "absent": the icon of the strip (or of the
//                                        window hwnd, in hex, such as a strip that has ended)
//   driver tray <event>                  posts the icon's callback with a mouse event to the strip
//   driver menu <timeout-ms>             the open settings menu's rectangle: left top width height
//   driver no-menu <timeout-ms>          waits until no settings menu is open
// The icon from the keyboard:
//   driver tray-key <event> <x> <y>      sends the icon's callback with a key notification and
//                                        the icon's anchor (x, y), as the shell sends it
// A long run:
//   driver soak <frames> <first>         drives the strip through frame ticks <first> onwards
//                                        with every kind of change: traffic is the machine's,
//                                        the rest hover moves and leaves, light and dark,
//                                        restart lines, resizes, transparency, click-through
//                                        and, every 100 frames, the settings menu
// Curves read from the screen, and frame ticks: see driver_curves.cpp.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsVanticProcess(DWORD pid) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  wchar_t path[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  const bool ok = ::QueryFullProcessImageNameW(process, 0, path, &size) != 0;
  ::CloseHandle(process);
  if (!ok) return false;
  const std::wstring image(path, size);
  const std::wstring name = L"vantic.exe";
  return image.size() >= name.size() &&
         _wcsicmp(image.c_str() + image.size() - name.size(), name.c_str()) == 0;
}

struct Search {
  bool wantBox;  // a message box (has a caption) rather than the strip
  HWND found;
};

BOOL CALLBACK FindWindowOfVantic(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (!::IsWindowVisible(hwnd) || !IsVanticProcess(pid)) return TRUE;
  wchar_t className[64] = {};
  ::GetClassNameW(hwnd, className, 64);
  if (wcscmp(className, L"#32770") != 0) return TRUE;
  const bool hasCaption = (::GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  if (hasCaption != search->wantBox) return TRUE;
  search->found = hwnd;
  return FALSE;
}

BOOL CALLBACK PrintWindowOfVantic(HWND hwnd, LPARAM) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (!IsVanticProcess(pid)) return TRUE;
  wchar_t className[64] = {};
  ::GetClassNameW(hwnd, className, 64);
  std::printf("window %p class %ls %s style 0x%08lx\n", static_cast<void*>(hwnd), className,
              ::IsWindowVisible(hwnd) ? "visible" : "hidden",
              static_cast<unsigned long>(::GetWindowLongW(hwnd, GWL_STYLE)));
  return TRUE;
}

HWND WaitFor(bool wantBox, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    Search search{wantBox, nullptr};
    ::EnumWindows(FindWindowOfVantic, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    ::Sleep(100);
  }
  return nullptr;
}

int CheckStrip(HWND strip) {
  const DWORD style = ::GetWindowLongW(strip, GWL_STYLE);
  const DWORD exStyle = ::GetWindowLongW(strip, GWL_EXSTYLE);
  RECT window{}, client{};
  ::GetWindowRect(strip, &window);
  ::GetClientRect(strip, &client);
  std::printf("style=0x%08lx exstyle=0x%08lx window=%ldx%ld client=%ldx%ld\n", style, exStyle,
              window.right - window.left, window.bottom - window.top, client.right, client.bottom);
  int failures = 0;
  const auto expect = [&failures](bool ok, const char* what) {
    if (!ok) {
      std::printf("FAILED: %s\n", what);
      ++failures;
    }
  };
  expect((style & WS_POPUP) != 0, "WS_POPUP");
  expect((style & WS_VISIBLE) != 0, "WS_VISIBLE");
  expect((style & WS_CAPTION) == 0, "no caption");
  expect((style & (WS_THICKFRAME | WS_BORDER | WS_DLGFRAME)) == 0, "no frame");
  expect((exStyle & WS_EX_TOOLWINDOW) != 0, "WS_EX_TOOLWINDOW");
  expect((exStyle & WS_EX_APPWINDOW) == 0, "no taskbar button");
  expect(window.right - window.left == client.right && window.bottom - window.top == client.bottom,
         "window and client rectangles the same size");
  return failures == 0 ? 0 : 1;
}

// Reads the text of a message box and presses its OK button; false when the box stays.
bool DismissBox(HWND box) {
  wchar_t text[512] = {};
  ::GetDlgItemTextW(box, 0xFFFF, text, 512);  // the box's static text control
  std::printf("box: %ls\n", text);
  std::fflush(stdout);
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  for (int i = 0; i < 50 && ::IsWindow(box); ++i) ::Sleep(100);
  return !::IsWindow(box);
}

constexpr wchar_t kSettingsKey[] = L"Software\\Brisel\\Vantic";
constexpr const wchar_t* kSettingNames[] = {
    L"ontop", L"light", L"renames", L"x", L"y", L"cx", L"cy", L"transparency", L"clickthrough"};

int PrintModes(HWND strip) {
  RECT r{};
  ::GetWindowRect(strip, &r);
  const DWORD exStyle = ::GetWindowLongW(strip, GWL_EXSTYLE);
  BYTE alpha = 0;
  DWORD flags = 0;
  const bool gotAlpha = ::GetLayeredWindowAttributes(strip, nullptr, &alpha, &flags) != 0;
  std::printf("%ld %ld %ld %ld topmost=%d layered=%d clickthrough=%d alpha=%d\n", r.left, r.top,
              r.right - r.left, r.bottom - r.top, (exStyle & WS_EX_TOPMOST) ? 1 : 0,
              (exStyle & WS_EX_LAYERED) ? 1 : 0, (exStyle & WS_EX_TRANSPARENT) ? 1 : 0,
              gotAlpha && (flags & LWA_ALPHA) ? alpha : -1);
  return 0;
}

bool StoreSetting(const wchar_t* name, DWORD type, const std::string& bytes) {
  HKEY key = nullptr;
  if (const LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0,
                                               KEY_ALL_ACCESS, nullptr, &key, nullptr);
      status != ERROR_SUCCESS) {
    std::fprintf(stderr, "creating the settings key: error %ld\n", static_cast<long>(status));
    return false;
  }
  const LSTATUS status =
      ::RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
  ::RegCloseKey(key);
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "storing a settings value: error %ld\n", static_cast<long>(status));
  }
  return status == ERROR_SUCCESS;
}

int SetRawSetting(const char* name, const std::string& type, const char* hex) {
  const DWORD types[] = {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_BINARY};
  const char* typeNames[] = {"sz", "expand", "multi", "dword", "binary"};
  DWORD regType = REG_NONE;
  for (size_t i = 0; i < std::size(types); ++i) {
    if (type == typeNames[i]) regType = types[i];
  }
  std::string bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    bytes.push_back(static_cast<char>(std::strtoul(std::string(hex + i, 2).c_str(), nullptr, 16)));
  }
  const std::wstring wideName(name, name + std::strlen(name));
  if (regType == REG_NONE || !StoreSetting(wideName.c_str(), regType, bytes)) {
    std::fprintf(stderr, "FAILED: cannot store %s\n", name);
    return 1;
  }
  return 0;
}

// --- Stored-settings chaos ---

// A small generator whose sequence depends on nothing but its seed (splitmix64).
class Random {
 public:
  explicit Random(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

 private:
  uint64_t m_state;
};

// Texts that the reading rules treat differently: flags that are and are not exactly "1",
// signs, white space, the limits of a 32-bit number and of the 7 characters that fit.
constexpr const wchar_t* kEdgeTexts[] = {
    L"1",          L"0",           L"01",      L"1 ",       L" 1",         L"true",
    L"-1",         L"+1",          L"2",       L"\t-0",     L"100",        L"101",
    L"-100",       L"9999999",     L"-999999", L"12345678", L"2147483647", L"-2147483648",
    L"4294967296", L"99999999999", L"0x10",    L"1e3",      L"--1",        L"",
    L"\x0661",     L"\xFF11",      L"\xFFFF",  L"\xD800",   L"-0",         L"  -  1"};

// Units that numbers are read from, and a few that stop the reading.
constexpr wchar_t kNumberUnits[] = L"0123456789012345+- \t1x.";

void AppendUnits(std::string& bytes, const std::wstring& text) {
  for (const wchar_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
}

// One value's bytes, 0 to 64 of them: random bytes, or text that the reader may take for a
// number, ended by a null, by nothing or by an odd byte.
std::string ChaosBytes(Random& random) {
  constexpr size_t kMaxBytes = 64;
  std::string bytes;
  const uint32_t kind = random.Below(3);
  if (kind == 0) {
    const uint32_t length = random.Below(kMaxBytes + 1);
    for (uint32_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random.Below(256)));
    return bytes;
  }
  std::wstring text;
  if (kind == 1) {
    // Mostly short enough to be read, sometimes longer than the 7 characters that fit.
    const uint32_t length = random.Below(2) ? random.Below(9) : random.Below(kMaxBytes / 2 + 1);
    for (uint32_t i = 0; i < length; ++i) {
      text.push_back(kNumberUnits[random.Below(std::size(kNumberUnits) - 1)]);
    }
  } else {
    // "1" often: it is the one text that turns a flag on.
    text = random.Below(3) == 0 ? L"1" : kEdgeTexts[random.Below(std::size(kEdgeTexts))];
  }
  AppendUnits(bytes, text);
  switch (random.Below(4)) {
    case 0:
      break;  // unterminated
    case 1:
      bytes.push_back(static_cast<char>(random.Below(256)));  // odd length
      break;
    default:
      bytes.append(2, '\0');
      break;
  }
  if (bytes.size() > kMaxBytes) bytes.resize(kMaxBytes);
  return bytes;
}

int SeedChaos(uint64_t seed) {
  struct Type {
    DWORD type;
    const char* name;
  };
  constexpr Type kTypes[] = {
      {REG_SZ, "sz"}, {REG_DWORD, "dword"}, {REG_BINARY, "binary"}, {REG_MULTI_SZ, "multi"}};
  Random random(seed);
  int failures = 0;
  for (const wchar_t* name : kSettingNames) {
    const Type& type = kTypes[random.Below(std::size(kTypes))];
    const std::string bytes = ChaosBytes(random);
    std::string hex;
    for (const char byte : bytes) {
      char pair[3];
      std::snprintf(pair, sizeof(pair), "%02x", static_cast<unsigned char>(byte));
      hex += pair;
    }
    std::printf("%ls %s %zu %s\n", name, type.name, bytes.size(), hex.c_str());
    if (!StoreSetting(name, type.type, bytes)) {
      std::printf("FAILED: cannot store %ls\n", name);
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int PrintSettings() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
    std::printf("FAILED: no settings key\n");
    return 1;
  }
  std::wstring joined;
  int failures = 0;
  for (const wchar_t* name : kSettingNames) {
    wchar_t data[64] = {};
    DWORD type = 0;
    DWORD size = sizeof(data) - sizeof(wchar_t);  // room for a null of our own
    if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS) {
      std::printf("FAILED: %ls is missing\n", name);
      ++failures;
      continue;
    }
    const size_t length = wcslen(data);
    if (type != REG_SZ || size != (length + 1) * sizeof(wchar_t)) {
      std::printf("FAILED: %ls has type %lu and %lu bytes\n", name, type, size);
      ++failures;
    }
    joined += (joined.empty() ? L"" : L",") + std::wstring(data, length);
  }
  ::RegCloseKey(key);
  std::printf("%ls\n", joined.c_str());
  return failures == 0 ? 0 : 1;
}

// --- Notification-area icon and settings menu ---

constexpr UINT kTrayIconId = 130;
constexpr UINT kTrayCallback = WM_APP + 10;

// The shell holds an icon by window and identifier; a modify that changes nothing succeeds exactly
// while the icon is there.
bool TrayIconPresent(HWND owner) {
  NOTIFYICONDATAW probe{};
  probe.cbSize = sizeof(probe);
  probe.hWnd = owner;
  probe.uID = kTrayIconId;
  return ::Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE;
}

BOOL CALLBACK FindMenuOfVantic(HWND hwnd, LPARAM lParam) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  wchar_t className[16] = {};
  ::GetClassNameW(hwnd, className, 16);
  if (!::IsWindowVisible(hwnd) || wcscmp(className, L"#32768") != 0 || !IsVanticProcess(pid)) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}

HWND OpenMenu() {
  HWND menu = nullptr;
  ::EnumWindows(FindMenuOfVantic, reinterpret_cast<LPARAM>(&menu));
  return menu;
}

// Handles the commands of this block; -1 for a command that is not one of them.
int TrayCommand(const std::string& command, int argc, char** argv) {
  const int arg = argc > 2 ? std::atoi(argv[2]) : 0;
  if (command == "icon") {
    HWND owner = argc > 2 ? reinterpret_cast<HWND>(std::strtoull(argv[2], nullptr, 16))
                          : WaitFor(false, 5000);
    std::printf("%s\n", owner && TrayIconPresent(owner) ? "present" : "absent");
    return 0;
  }
  if (command == "tray") {
    HWND strip = WaitFor(false, 5000);
    if (!strip) return 1;
    return ::PostMessageW(strip, kTrayCallback, 0, MAKELPARAM(arg, kTrayIconId)) ? 0 : 1;
  }
  if (command == "menu" || command == "no-menu") {
    const bool wantOpen = command == "menu";
    for (int waited = 0; waited <= arg; waited += 100) {
      HWND menu = OpenMenu();
      if (menu && wantOpen) {
        RECT r{};
        ::GetWindowRect(menu, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
        return 0;
      }
      if (!menu && !wantOpen) return 0;
      ::Sleep(100);
    }
    std::printf("FAILED: %s\n", wantOpen ? "no settings menu open" : "the settings menu is open");
    return 1;
  }
  return -1;
}

// --- The icon from the keyboard ---

// Handles the commands of this block; -1 for a command that is not one of them.
int TrayKeyCommand(const std::string& command, int argc, char** argv) {
  if (command != "tray-key" || argc < 5) return -1;
  HWND strip = WaitFor(false, 5000);
  if (!strip) return 1;
  const WPARAM anchor = MAKEWPARAM(std::atoi(argv[3]), std::atoi(argv[4]));
  const LPARAM event = MAKELPARAM(std::atoi(argv[2]), kTrayIconId);
  // The shell does not wait for the icon's window to answer.
  return ::SendNotifyMessageW(strip, kTrayCallback, anchor, event) ? 0 : 1;
}

// --- A long run ---

// Sends a message to the strip, giving up after a while should the strip not answer.
bool Send(HWND strip, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(strip, message, wParam, lParam, SMTO_NORMAL, 10000, &result) != 0;
}

// The restart line comes with pending renames: a rename is left pending while the renames
// setting switches on and off.
bool SetPendingRename(bool pending) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                        0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  constexpr wchar_t kName[] = L"PendingFileRenameOperations";
  const LSTATUS status = pending ? ::RegSetValueExW(key, kName, 0, REG_MULTI_SZ, nullptr, 0)
                                 : ::RegDeleteValueW(key, kName);
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS || (!pending && status == ERROR_FILE_NOT_FOUND);
}

// Opens the settings menu as a right click on the icon does and closes it once it is up.
bool OpenAndCloseMenu(HWND strip) {
  if (!::PostMessageW(strip, kTrayCallback, 0, MAKELPARAM(WM_RBUTTONUP, kTrayIconId))) return false;
  for (int waited = 0; waited < 10000; waited += 20) {
    if (OpenMenu()) {
      // The menu's owner ends menu mode on WM_CANCELMODE.
      Send(strip, WM_CANCELMODE, 0, 0);
      for (int closing = 0; closing < 10000 && OpenMenu(); closing += 20) ::Sleep(20);
      return OpenMenu() == nullptr;
    }
    ::Sleep(20);
  }
  return false;
}

int Soak(HWND strip, int frames, int first) {
  constexpr WPARAM kFrameTimer = 1224;
  constexpr UINT kCommands[] = {32779, 32783, 32784, 32785, 32786, 32787, 32781};
  constexpr SIZE kSizes[] = {{400, 150}, {1280, 512}, {128, 128}, {700, 300}, {900, 600}};
  if (!SetPendingRename(true)) {
    std::printf("FAILED: cannot leave a rename pending\n");
    return 1;
  }
  int failures = 0;
  for (int i = first; i < first + frames && failures == 0; ++i) {
    if (!Send(strip, WM_TIMER, kFrameTimer, 0)) ++failures;
    RECT client{};
    ::GetClientRect(strip, &client);
    if (i % 7 == 0) {
      const int x = 3 + (i * 37) % std::max<int>(client.right - 6, 1);
      Send(strip, WM_MOUSEMOVE, 0, MAKELPARAM(x, 20));
    }
    if (i % 50 == 25) Send(strip, WM_MOUSELEAVE, 0, 0);
    if (i % 100 == 10) Send(strip, WM_COMMAND, kCommands[0], 0);                  // light / dark
    if (i % 150 == 20) Send(strip, WM_COMMAND, kCommands[6], 0);                  // restart line
    if (i % 250 == 40) Send(strip, WM_COMMAND, kCommands[1 + (i / 250) % 4], 0);  // transparency
    if (i % 300 == 50) Send(strip, WM_COMMAND, kCommands[5], 0);                  // click-through
    if (i % 200 == 30) {
      const SIZE size = kSizes[(i / 200) % std::size(kSizes)];
      ::SetWindowPos(strip, nullptr, 50, 50, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (i % 100 == 60 && !OpenAndCloseMenu(strip)) {
      std::printf("FAILED: the settings menu at frame %d\n", i);
      ++failures;
    }
  }
  SetPendingRename(false);
  if (failures == 0) std::printf("soak: %d frames from %d\n", frames, first);
  return failures == 0 ? 0 : 1;
}

// WM_DPICHANGED as the system delivers it: the suggested rectangle (the window's, scaled to the
// new DPI about its top-left corner) lies in the meter's own memory, where its window procedure
// can read it. Sent from here without that, the pointer would point into the driver's memory.
int SendDpiChange(HWND strip, int dpi) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(strip, &pid);
  const HANDLE process =
      ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, pid);
  if (!process) {
    std::printf("FAILED: OpenProcess %lu\n", ::GetLastError());
    return 1;
  }
  RECT window{};
  ::GetWindowRect(strip, &window);
  const RECT suggested{window.left, window.top,
                       window.left + MulDiv(window.right - window.left, dpi, 96),
                       window.top + MulDiv(window.bottom - window.top, dpi, 96)};
  void* remote = ::VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
  int status = 1;
  DWORD_PTR result = 1;
  if (!remote || !::WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
    std::printf("FAILED: the rectangle could not be put into the meter's memory\n");
  } else if (!::SendMessageTimeoutW(strip, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                                    reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 5000,
                                    &result)) {
    std::printf("FAILED: WM_DPICHANGED was not answered\n");
  } else {
    std::printf("dpi=%d answer=%llu\n", dpi, static_cast<unsigned long long>(result));
    status = result == 0 ? 0 : 1;
  }
  if (remote) ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  ::CloseHandle(process);
  return status;
}

}  // namespace

// Commands of driver_curves.cpp on the strip; -1 for a command that is not one of them.
int CurveCommand(HWND strip, const std::string& command, int argc, char** argv);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: driver command [args]\n");
    return 2;
  }
  const std::string command = argv[1];
  const int arg = argc > 2 ? std::atoi(argv[2]) : 0;

  if (command == "boxes") {
    const int timeout = argc > 3 ? std::atoi(argv[3]) : 20000;
    for (int i = 0; i < arg; ++i) {
      HWND box = WaitFor(true, timeout);
      if (!box) {
        std::printf("FAILED: message box %d did not appear\n", i + 1);
        return 1;
      }
      if (WaitFor(false, 0)) {
        std::printf("FAILED: the strip exists before message box %d was dismissed\n", i + 1);
        return 1;
      }
      if (!DismissBox(box)) {
        std::printf("FAILED: message box %d stayed open after its OK\n", i + 1);
        return 1;
      }
    }
    return 0;
  }

  if (command == "windows") {
    ::EnumWindows(PrintWindowOfVantic, 0);
    return 0;
  }
  if (command == "reg-set" && argc > 4) return SetRawSetting(argv[2], argv[3], argv[4]);
  if (command == "settings") return PrintSettings();
  if (command == "chaos" && argc > 2) return SeedChaos(std::strtoull(argv[2], nullptr, 10));

  if (command == "startup") {
    for (int waited = 0; waited <= arg; waited += 100) {
      if (HWND up = WaitFor(false, 0)) {
        std::printf("strip=%p\n", static_cast<void*>(up));
        return 0;
      }
      if (HWND box = WaitFor(true, 0)) DismissBox(box);
      ::Sleep(100);
    }
    std::printf("FAILED: no strip window\n");
    return 1;
  }

  if (const int status = TrayCommand(command, argc, argv); status >= 0) return status;
  if (const int status = TrayKeyCommand(command, argc, argv); status >= 0) return status;

  HWND strip = WaitFor(false, command == "find-strip" ? arg : 5000);
  if (!strip) {
    std::printf("FAILED: no strip window\n");
    return 1;
  }
  if (command == "find-strip") {
    std::printf("strip=%p\n", static_cast<void*>(strip));
    return 0;
  }
  if (command == "check-strip") return CheckStrip(strip);
  if (command == "close") return ::PostMessageW(strip, WM_CLOSE, 0, 0) ? 0 : 1;
  if (command == "session" && argc > 2) {
    // Wine sends no session notifications: the system's message, parameters and all.
    DWORD session = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &session);
    return ::PostMessageW(strip, WM_WTSSESSION_CHANGE, static_cast<WPARAM>(arg), session) ? 0 : 1;
  }
  if (command == "command" && argc > 2) {
    return ::PostMessageW(strip, WM_COMMAND, MAKEWPARAM(arg, 0), 0) ? 0 : 1;
  }
  if (command == "rect") {
    RECT r{};
    ::GetWindowRect(strip, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
  }
  if (command == "resize" && argc > 3) {
    // Wine maps a caller's window sizes from the caller's DPI to the window's, and keeps the
    // strip's at 96 whatever the screen's: an unaware caller's sizes arrive unchanged. The client
    // size read back below shows whether they did.
    ::SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (!::SetWindowPos(strip, nullptr, 0, 0, width, height, kFlags)) {
      std::printf("FAILED: SetWindowPos %lu\n", ::GetLastError());
      return 1;
    }
    RECT client{};
    ::GetClientRect(strip, &client);
    std::printf("client=%ldx%ld\n", client.right, client.bottom);
    return client.right == width && client.bottom == height ? 0 : 1;
  }
  if (command == "modes") return PrintModes(strip);
  if (command == "dpi" && argc > 2) return SendDpiChange(strip, arg);
  if (const int status = CurveCommand(strip, command, argc, argv); status >= 0) return status;
  if (command == "soak" && argc > 3) return Soak(strip, arg, std::atoi(argv[3]));
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
