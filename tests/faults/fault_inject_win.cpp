// The fault injector: a library that tests/faults/fault_launch_win.cpp loads into the real
// vantic.exe before its entry point runs. It points the program's import entries for the calls
// that can fail at hooks of its own; the calls that the program resolves late (the counters, the
// interface table, the calls of newer systems) are caught where they are asked for, by
// GetProcAddress. A hook passes its call on, or fails it as the system does when it runs short:
// the documented failure result and a last error of the kind that comes with it. Nothing of this
// is in the program.
//
// What to do comes from the plan file named by VANTIC_FAULT_PLAN, one entry a line:
//   record                                  log every distinct stack of every hooked call
//   fail <call> <depths|*> <lo> <hi> first  fail the first call of <call> whose program frame
//                                           of one of the numbers <depths> (a comma-separated
//                                           list, or * for any) lies in [lo, hi)
//   fail <call> <depths|*> <lo> <hi> <ms>   fail every such call for <ms> from the first
// Frames are the return addresses on the stack that lie in the program, as offsets (hex) from its
// base, innermost first. The log, VANTIC_FAULT_LOG, takes lines:
//   attached <hooks patched> <ms>           once the program's imports point at the hooks, at the
//                                           program's tick <ms>
//   stack <call> <rva>,<rva>,...            (record) a stack not seen before
//   fault <call> <n> <ms> <rva>,...         the n-th call failed, at the program's tick <ms>
//   ended <call> <failed calls> <ms>        the first call let through after a timed fault
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <pdh.h>
#include <pdhmsg.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The runtime's allocation calls, without the attributes that their declarations carry.
using MallocFn = void* (*)(size_t);
using CallocFn = void* (*)(size_t, size_t);
using ReallocFn = void* (*)(void*, size_t);

// Every call that the injector can fail. Each line: the library it comes from, the call, its
// failure result and the last error that comes with it (for the registry the result is the error).
//   GDI objects and the desktop heap run out with ERROR_NOT_ENOUGH_MEMORY; a busy shell times
//   out; a locked or roaming profile or a policy refuses the settings key; a library or an entry
//   that cannot be found gives ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND; the counters answer
//   with their own status codes.
#define FAULT_CALLS(X)                                                                             \
  X(gdi32, CreateCompatibleDC, decltype(&::CreateCompatibleDC), 0, ERROR_NOT_ENOUGH_MEMORY)        \
  X(gdi32, CreateCompatibleBitmap, decltype(&::CreateCompatibleBitmap), 0,                         \
    ERROR_NOT_ENOUGH_MEMORY)                                                                       \
  X(gdi32, CreateDIBSection, decltype(&::CreateDIBSection), 0, ERROR_NOT_ENOUGH_MEMORY)            \
  X(gdi32, CreateFontIndirectW, decltype(&::CreateFontIndirectW), 0, ERROR_NOT_ENOUGH_MEMORY)      \
  X(gdi32, CreateSolidBrush, decltype(&::CreateSolidBrush), 0, ERROR_NOT_ENOUGH_MEMORY)            \
  X(gdi32, CreatePen, decltype(&::CreatePen), 0, ERROR_NOT_ENOUGH_MEMORY)                          \
  X(gdi32, SelectObject, decltype(&::SelectObject), 0, ERROR_NOT_ENOUGH_MEMORY)                    \
  X(gdi32, BitBlt, decltype(&::BitBlt), 0, ERROR_NOT_ENOUGH_MEMORY)                                \
  X(user32, GetDC, decltype(&::GetDC), 0, ERROR_NOT_ENOUGH_MEMORY)                                 \
  X(user32, BeginPaint, decltype(&::BeginPaint), 0, ERROR_NOT_ENOUGH_MEMORY)                       \
  X(user32, UpdateLayeredWindow, decltype(&::UpdateLayeredWindow), 0, ERROR_NOT_ENOUGH_MEMORY)     \
  X(user32, SetLayeredWindowAttributes, decltype(&::SetLayeredWindowAttributes), 0,                \
    ERROR_NOT_ENOUGH_MEMORY)                                                                       \
  X(user32, CreateDialogParamW, decltype(&::CreateDialogParamW), 0, ERROR_NOT_ENOUGH_MEMORY)       \
  X(user32, CreateWindowExW, decltype(&::CreateWindowExW), 0, ERROR_NOT_ENOUGH_MEMORY)             \
  X(user32, SetTimer, decltype(&::SetTimer), 0, ERROR_NOT_ENOUGH_MEMORY)                           \
  X(user32, SetCoalescableTimer, decltype(&::SetCoalescableTimer), 0, ERROR_NOT_ENOUGH_MEMORY)     \
  X(user32, SetWindowPos, decltype(&::SetWindowPos), 0, ERROR_NOT_ENOUGH_MEMORY)                   \
  X(user32, LoadMenuW, decltype(&::LoadMenuW), 0, ERROR_NOT_ENOUGH_MEMORY)                         \
  X(user32, TrackPopupMenu, decltype(&::TrackPopupMenu), 0, ERROR_NOT_ENOUGH_MEMORY)               \
  X(shell32, Shell_NotifyIconW, decltype(&::Shell_NotifyIconW), 0, ERROR_TIMEOUT)                  \
  X(advapi32, RegOpenKeyExW, decltype(&::RegOpenKeyExW), ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED) \
  X(advapi32, RegCreateKeyExW, decltype(&::RegCreateKeyExW), ERROR_ACCESS_DENIED,                  \
    ERROR_ACCESS_DENIED)                                                                           \
  X(advapi32, RegQueryValueExW, decltype(&::RegQueryValueExW), ERROR_ACCESS_DENIED,                \
    ERROR_ACCESS_DENIED)                                                                           \
  X(advapi32, RegSetValueExW, decltype(&::RegSetValueExW), ERROR_ACCESS_DENIED,                    \
    ERROR_ACCESS_DENIED)                                                                           \
  X(kernel32, LoadLibraryA, decltype(&::LoadLibraryA), 0, ERROR_MOD_NOT_FOUND)                     \
  X(kernel32, LoadLibraryExA, decltype(&::LoadLibraryExA), 0, ERROR_MOD_NOT_FOUND)                 \
  X(kernel32, LoadLibraryW, decltype(&::LoadLibraryW), 0, ERROR_MOD_NOT_FOUND)                     \
  X(kernel32, LoadLibraryExW, decltype(&::LoadLibraryExW), 0, ERROR_MOD_NOT_FOUND)                 \
  X(kernel32, HeapAlloc, decltype(&::HeapAlloc), 0, ERROR_NOT_ENOUGH_MEMORY)                       \
  X(msvcrt, malloc, MallocFn, 0, ERROR_NOT_ENOUGH_MEMORY)                                          \
  X(msvcrt, calloc, CallocFn, 0, ERROR_NOT_ENOUGH_MEMORY)                                          \
  X(msvcrt, realloc, ReallocFn, 0, ERROR_NOT_ENOUGH_MEMORY)                                        \
  X(pdh, PdhOpenQueryW, decltype(&::PdhOpenQueryW), PDH_MEMORY_ALLOCATION_FAILURE,                 \
    PDH_MEMORY_ALLOCATION_FAILURE)                                                                 \
  X(pdh, PdhAddEnglishCounterW, decltype(&::PdhAddEnglishCounterW), PDH_CSTATUS_NO_COUNTER,        \
    PDH_CSTATUS_NO_COUNTER)                                                                        \
  X(pdh, PdhCollectQueryData, decltype(&::PdhCollectQueryData), PDH_NO_DATA, PDH_NO_DATA)          \
  X(pdh, PdhGetFormattedCounterValue, decltype(&::PdhGetFormattedCounterValue), PDH_INVALID_DATA,  \
    PDH_INVALID_DATA)                                                                              \
  X(iphlpapi, GetIfTable2, decltype(&::GetIfTable2), ERROR_NOT_ENOUGH_MEMORY,                      \
    ERROR_NOT_ENOUGH_MEMORY)

enum CallId : size_t {
#define FAULT_ID(dll, name, type, result, error) k_##name,
  FAULT_CALLS(FAULT_ID)
#undef FAULT_ID
      kGetProcAddress,  // hooked by hand: it hands out the hooks of the late calls
  kCallCount
};

struct Call {
  const char* dll;  // without ".dll", compared without case
  const char* name;
  uint64_t result;  // what a failed call returns
  DWORD error;      // and its last error
  void* hook;
  void* real;    // the system's entry, once known
  bool planned;  // whether a plan entry names this call
};

Call g_calls[kCallCount];

struct PlanEntry {
  size_t call;
  uint32_t depths;  // a bit for each frame number that may match
  uint32_t lo, hi;
  DWORD windowMs;  // 0: the first call only
  uint64_t start = 0;
  uint32_t failed = 0;
  bool ended = false;
};

constexpr size_t kMaxFrames = 12;  // program frames kept of a stack

CRITICAL_SECTION g_lock;
HANDLE g_log = INVALID_HANDLE_VALUE;
uintptr_t g_base = 0;
uintptr_t g_end = 0;
bool g_recording = false;
std::vector<PlanEntry>* g_plan = nullptr;
std::set<std::vector<uint32_t>>* g_seen = nullptr;  // call, then frames

// Appends one line; each is written whole, so that a reader never sees half of one.
void Log(std::string line) {
  if (g_log == INVALID_HANDLE_VALUE) return;
  line.push_back('\n');
  DWORD written = 0;
  ::WriteFile(g_log, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
  return text;
}

std::string JoinFrames(const uint32_t* frames, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text.push_back(',');
    text.append(Hex(frames[i]));
  }
  return text.empty() ? "-" : text;
}

// The program's frames of the current stack, innermost first.
size_t ProgramFrames(uint32_t* frames) {
  void* stack[48];
  const USHORT depth = ::RtlCaptureStackBackTrace(0, 48, stack, nullptr);
  size_t count = 0;
  for (USHORT i = 0; i < depth && count < kMaxFrames; ++i) {
    const auto address = reinterpret_cast<uintptr_t>(stack[i]);
    if (address >= g_base && address < g_end) {
      frames[count++] = static_cast<uint32_t>(address - g_base);
    }
  }
  return count;
}

bool Matches(const PlanEntry& entry, const uint32_t* frames, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if ((entry.depths >> i & 1) && frames[i] >= entry.lo && frames[i] < entry.hi) return true;
  }
  return false;
}

// The frame numbers of a plan entry: "*", or numbers separated by commas.
uint32_t ParseDepths(const char* text) {
  if (std::strcmp(text, "*") == 0) return ~0u;
  uint32_t depths = 0;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    const unsigned long depth = std::strtoul(p, &end, 10);
    if (end == p || depth >= kMaxFrames) return 0;
    depths |= 1u << depth;
    p = *end == ',' ? end + 1 : end;
  }
  return depths;
}

// Whether this call of `id` fails, by the plan; records its stack when recording.
bool ShouldFail(size_t id) {
  if (!g_recording && !g_calls[id].planned) return false;
  const DWORD lastError = ::GetLastError();
  uint32_t frames[kMaxFrames];
  const size_t count = ProgramFrames(frames);
  bool fail = false;
  ::EnterCriticalSection(&g_lock);
  if (g_recording) {
    std::vector<uint32_t> key(frames, frames + count);
    key.insert(key.begin(), static_cast<uint32_t>(id));
    if (g_seen->insert(std::move(key)).second) {
      Log("stack " + std::string(g_calls[id].name) + " " + JoinFrames(frames, count));
    }
  }
  if (g_plan) {
    const uint64_t now = ::GetTickCount64();
    for (PlanEntry& entry : *g_plan) {
      if (entry.call != id || entry.ended || !Matches(entry, frames, count)) continue;
      if (entry.start == 0) entry.start = now;
      if (entry.failed > 0 && (entry.windowMs == 0 || now - entry.start >= entry.windowMs)) {
        entry.ended = true;
        Log("ended " + std::string(g_calls[id].name) + " " + std::to_string(entry.failed) + " " +
            std::to_string(now));
        continue;
      }
      ++entry.failed;
      // Every failure of the first few, then one in a hundred: a timed fault can meet every frame.
      if (entry.failed <= 20 || entry.failed % 100 == 0) {
        Log("fault " + std::string(g_calls[id].name) + " " + std::to_string(entry.failed) + " " +
            std::to_string(now) + " " + JoinFrames(frames, count));
      }
      fail = true;
    }
  }
  ::LeaveCriticalSection(&g_lock);
  ::SetLastError(lastError);
  return fail;
}

template <typename R>
R FailureResult(uint64_t value) {
  if constexpr (std::is_pointer_v<R>) {
    return reinterpret_cast<R>(static_cast<uintptr_t>(value));
  } else {
    return static_cast<R>(value);
  }
}

template <size_t Id, typename Fn>
struct Hook;

template <size_t Id, typename R, typename... A>
struct Hook<Id, R (*)(A...)> {
  static R Call(A... args) {
    if (ShouldFail(Id)) {
      ::SetLastError(g_calls[Id].error);
      if (std::strcmp(g_calls[Id].dll, "msvcrt") == 0) errno = ENOMEM;
      return FailureResult<R>(g_calls[Id].result);
    }
    return reinterpret_cast<R (*)(A...)>(g_calls[Id].real)(args...);
  }
};

bool SameName(const char* a, const char* b) {
  return ::lstrcmpiA(a, b) == 0;
}

// The library name of module, without its folder and ".dll".
std::string ModuleName(HMODULE module) {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(module, path, MAX_PATH);
  std::string name = path;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() > 4 && SameName(name.c_str() + name.size() - 4, ".dll"))
    name.resize(name.size() - 4);
  return name;
}

// The delay-load helper asks for each late call here: the hook goes into its import entry.
FARPROC WINAPI HookedGetProcAddress(HMODULE module, LPCSTR name) {
  using Real = FARPROC(WINAPI*)(HMODULE, LPCSTR);
  if (ShouldFail(kGetProcAddress)) {
    ::SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  const FARPROC real = reinterpret_cast<Real>(g_calls[kGetProcAddress].real)(module, name);
  if (!real || reinterpret_cast<uintptr_t>(name) >> 16 == 0) return real;
  for (size_t id = 0; id < kGetProcAddress; ++id) {
    Call& call = g_calls[id];
    if (std::strcmp(call.name, name) == 0 && SameName(ModuleName(module).c_str(), call.dll)) {
      call.real = reinterpret_cast<void*>(real);
      return reinterpret_cast<FARPROC>(call.hook);
    }
  }
  return real;
}

void DescribeCalls() {
#define FAULT_DESCRIBE(dll, name, type, result, error)                       \
  g_calls[k_##name] = {#dll,                                                 \
                       #name,                                                \
                       static_cast<uint64_t>(result),                        \
                       static_cast<DWORD>(error),                            \
                       reinterpret_cast<void*>(&Hook<k_##name, type>::Call), \
                       nullptr,                                              \
                       false};
  FAULT_CALLS(FAULT_DESCRIBE)
#undef FAULT_DESCRIBE
  g_calls[kGetProcAddress] = {"kernel32",
                              "GetProcAddress",
                              0,
                              ERROR_PROC_NOT_FOUND,
                              reinterpret_cast<void*>(&HookedGetProcAddress),
                              nullptr,
                              false};
}

size_t FindCall(const std::string& name) {
  for (size_t id = 0; id < kCallCount; ++id) {
    if (name == g_calls[id].name) return id;
  }
  return kCallCount;
}

// Reads the plan; false when it names something unknown (logged).
bool ReadPlan(const char* path) {
  FILE* file = std::fopen(path, "r");
  if (!file) {
    Log(std::string("plan error: cannot open ") + path);
    return false;
  }
  char line[256];
  bool ok = true;
  while (std::fgets(line, sizeof line, file)) {
    char word[32] = {}, name[64] = {}, depth[64] = {}, mode[16] = {};
    unsigned lo = 0, hi = 0;
    const int fields =
        std::sscanf(line, "%31s %63s %63s %x %x %15s", word, name, depth, &lo, &hi, mode);
    if (fields <= 0) continue;
    if (std::strcmp(word, "record") == 0) {
      g_recording = true;
      continue;
    }
    const size_t id = FindCall(name);
    const uint32_t depths = ParseDepths(depth);
    if (std::strcmp(word, "fail") != 0 || fields != 6 || id == kCallCount || depths == 0) {
      Log(std::string("plan error: ") + line);
      ok = false;
      continue;
    }
    PlanEntry entry{};
    entry.call = id;
    entry.depths = depths;
    entry.lo = lo;
    entry.hi = hi;
    entry.windowMs = std::strcmp(mode, "first") == 0 ? 0 : std::strtoul(mode, nullptr, 10);
    g_plan->push_back(entry);
    g_calls[id].planned = true;
  }
  std::fclose(file);
  return ok;
}

// Points the program's import entries at the hooks; the number of entries changed.
int PatchImports() {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(g_base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(g_base + dos->e_lfanew);
  g_end = g_base + nt->OptionalHeader.SizeOfImage;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return 0;
  int patched = 0;
  for (auto* desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(g_base + dir.VirtualAddress);
       desc->Name != 0; ++desc) {
    std::string dll = reinterpret_cast<const char*>(g_base + desc->Name);
    if (dll.size() > 4) dll.resize(dll.size() - 4);
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(
        g_base + (desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk));
    auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*>(g_base + desc->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++entries) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(g_base + names->u1.AddressOfData);
      for (Call& call : g_calls) {
        if (std::strcmp(call.name, reinterpret_cast<const char*>(byName->Name)) != 0 ||
            !SameName(call.dll, dll.c_str())) {
          continue;
        }
        DWORD old = 0;
        ::VirtualProtect(&entries->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
        call.real = reinterpret_cast<void*>(entries->u1.Function);
        entries->u1.Function = reinterpret_cast<ULONG_PTR>(call.hook);
        ::VirtualProtect(&entries->u1.Function, sizeof(void*), old, &old);
        ++patched;
      }
    }
  }
  return patched;
}

void Attach() {
  ::InitializeCriticalSection(&g_lock);
  g_plan = new std::vector<PlanEntry>;
  g_seen = new std::set<std::vector<uint32_t>>;
  g_base = reinterpret_cast<uintptr_t>(::GetModuleHandleW(nullptr));
  if (const char* log = std::getenv("VANTIC_FAULT_LOG")) {
    g_log = ::CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  DescribeCalls();
  const char* plan = std::getenv("VANTIC_FAULT_PLAN");
  if (!plan || !ReadPlan(plan)) return;  // nothing is hooked: the log says why
  const int patched = PatchImports();
  Log("attached " + std::to_string(patched) + " " + std::to_string(::GetTickCount64()));
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Attach();
  return TRUE;
}
