// A stand-in for the shell's notification area, for the end-to-end tests: a window of the class
// that the shell library hands icon calls to, which refuses every call until the test opens its
// gate and then holds each icon once, as the shell does. It logs every call.
//   e2e_shell <log> <gate> <quit> <life-ms> [<restart>]
// While a file <restart> exists, the shell restarts as the desktop's does: it forgets every icon,
// removes the file and announces itself with "TaskbarCreated" to every top-level window.
// Wine's shell library sends each call to the first window of that class it finds, as
// WM_COPYDATA whose dwData is the call (NIM_ADD ...) and whose data begins with the icon's window
// (32 bits), identifier and flags: the stand-in, made after the prefix's own, is found first.
// Windows' shell is reached differently; on Windows a busy shell refuses or times out an add the
// same way as far as the program can tell (Shell_NotifyIconW returns FALSE). Log lines:
//   <ms> <call> hwnd=<hex> id=<n> flags=0x<hex> -> <0|1> icons=<n>
// The first line is "<ms> ready", and "<ms> accepting" comes when the gate is seen open; a restart
// logs "<ms> restarted icons=0".
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

namespace {

FILE* g_log = nullptr;
const char* g_gate = nullptr;
const char* g_quit = nullptr;
const char* g_restart = nullptr;
DWORD g_start = 0;
bool g_accepting = false;
std::set<std::pair<uint32_t, uint32_t>> g_icons;  // (window, identifier)

bool Exists(const char* path) {
  return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void Line(const char* text) {
  std::fprintf(g_log, "%lu %s\n", static_cast<unsigned long>(::GetTickCount() - g_start), text);
  std::fflush(g_log);
}

void CheckGate() {
  if (!g_accepting && Exists(g_gate)) {
    g_accepting = true;
    Line("accepting");
  }
}

// One icon call; whether the shell did it.
bool Call(ULONG_PTR message, const std::pair<uint32_t, uint32_t>& icon) {
  CheckGate();
  if (!g_accepting) return false;
  const bool held = g_icons.count(icon) != 0;
  switch (message) {
    case NIM_ADD:
      if (held) return false;
      g_icons.insert(icon);
      return true;
    case NIM_DELETE:
      return g_icons.erase(icon) != 0;
    default:  // modify, focus, version: only for an icon it holds
      return held;
  }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->cbData < 3 * sizeof(uint32_t)) return FALSE;
    uint32_t head[3];
    std::memcpy(head, data->lpData, sizeof head);
    static const char* const kNames[] = {"add", "modify", "delete", "focus", "version"};
    const bool done = Call(data->dwData, {head[0], head[1]});
    char text[160];
    std::snprintf(text, sizeof text, "%s hwnd=%x id=%u flags=0x%x -> %d icons=%zu",
                  data->dwData < 5 ? kNames[data->dwData] : "other", head[0], head[1], head[2],
                  done ? 1 : 0, g_icons.size());
    Line(text);
    return done ? TRUE : FALSE;
  }
  if (message == WM_TIMER) {
    CheckGate();
    if (g_restart && Exists(g_restart)) {
      g_icons.clear();
      ::DeleteFileA(g_restart);
      Line("restarted icons=0");
      ::SendNotifyMessageA(HWND_BROADCAST, ::RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    }
    if (Exists(g_quit)) ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: e2e_shell <log> <gate> <quit> <life-ms> [<restart>]\n");
    return 2;
  }
  g_log = std::fopen(argv[1], "wb");  // lines end in \n alone, for the test's tools
  if (!g_log) return 1;
  g_gate = argv[2];
  g_quit = argv[3];
  g_restart = argc > 5 ? argv[5] : nullptr;
  g_start = ::GetTickCount();
  WNDCLASSA wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "Shell_TrayWnd";
  if (!::RegisterClassA(&wc)) return 1;
  const HWND window = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                        nullptr, wc.hInstance, nullptr);
  if (!window || ::FindWindowA(wc.lpszClassName, nullptr) != window) return 1;
  ::SetTimer(window, 1, 50, nullptr);
  Line("ready");
  const DWORD life = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
  MSG msg;
  while (::GetTickCount() - g_start<life&& ::GetMessageA(&msg, nullptr, 0, 0)> 0) {
    ::DispatchMessageA(&msg);
  }
  std::fclose(g_log);
  return 0;
}
