#include "app/crash_dumps_win.h"

#include <dbghelp.h>
#include <shlobj.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <cwchar>

#include "app/crash_dump_files.h"

namespace {

// The system's code for an application that ended itself on a fatal error: what the dump of an
// abort records as its exception.
constexpr DWORD kFatalAppExit = 0x40000015;
// Time the crashing thread gives the dump writer; one that takes longer is stuck (on a lock the
// crashing thread holds, say), and the crash goes on without its dump.
constexpr DWORD kWriterTimeoutMs = 30000;
constexpr SIZE_T kWriterStack = 256 * 1024;

// Looked up at start-up, read while crashing.
wchar_t g_folder[MAX_PATH];  // empty: no dumps
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;

std::atomic<LONG> g_crashing{0};  // a dump has been asked for: never a second one
std::atomic<DWORD> g_writerThread{0};

// Joins a folder and a name into `out`; false when they do not fit.
bool JoinPath(wchar_t (&out)[MAX_PATH], const wchar_t* folder, const wchar_t* name) {
  const int length = std::swprintf(out, MAX_PATH, L"%ls\\%ls", folder, name);
  return length > 0 && length < MAX_PATH;
}

// A CodeView record: "RSDS", a GUID, an age and a name.
struct BuildId {
  BYTE bytes[256];
  DWORD size = 0;
};

// The CodeView record of the program's image, as the linker wrote it into the debug directory.
void ReadBuildId(BuildId& id) {
  const auto* base = reinterpret_cast<const BYTE*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_DEBUG];
  if (directory.VirtualAddress == 0) return;
  const auto* entries =
      reinterpret_cast<const IMAGE_DEBUG_DIRECTORY*>(base + directory.VirtualAddress);
  for (size_t i = 0; i < directory.Size / sizeof(IMAGE_DEBUG_DIRECTORY); ++i) {
    const IMAGE_DEBUG_DIRECTORY& entry = entries[i];
    if (entry.Type == IMAGE_DEBUG_TYPE_CODEVIEW && entry.AddressOfRawData != 0 &&
        entry.SizeOfData <= sizeof(id.bytes)) {
      std::memcpy(id.bytes, base + entry.AddressOfRawData, entry.SizeOfData);
      id.size = entry.SizeOfData;
      return;
    }
  }
}

// Whether a thread of the dump is the one writing it, when that is not the thread of the exception.
bool IsExtraWriter(ULONG thread, PVOID exceptionThread) {
  return thread == ::GetCurrentThreadId() &&
         thread != static_cast<ULONG>(reinterpret_cast<uintptr_t>(exceptionThread));
}

// Leaves the writing thread out of the dump (the parameter is the thread of the exception). A
// writer that does not ask whether to include a thread at all still offers to write it.
BOOL CALLBACK ChooseDumpContent(PVOID exceptionThread, PMINIDUMP_CALLBACK_INPUT input,
                                PMINIDUMP_CALLBACK_OUTPUT output) {
  if (input->CallbackType == IncludeThreadCallback) {
    return !IsExtraWriter(input->IncludeThread.ThreadId, exceptionThread);
  }
  if (input->CallbackType == ThreadCallback &&
      IsExtraWriter(input->Thread.ThreadId, exceptionThread)) {
    output->ThreadWriteFlags = 0;
  }
  if (input->CallbackType == CancelCallback) {
    output->Cancel = FALSE;
    output->CheckCancel = FALSE;
  }
  return TRUE;
}

// Deletes every dump of the folder but the newest ones.
void KeepNewestDumps(const wchar_t* folder) {
  wchar_t pattern[MAX_PATH];
  if (!JoinPath(pattern, folder, L"vantic-*.dmp")) return;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  DumpRetention retention;
  DumpFile dropped;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsDumpFileName(found.cFileName)) {
      continue;
    }
    const uint64_t written = (uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) |
                             found.ftLastWriteTime.dwLowDateTime;
    wchar_t path[MAX_PATH];
    if (retention.Offer(written, found.cFileName, dropped) &&
        JoinPath(path, folder, dropped.name.data())) {
      ::DeleteFileW(path);
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
}

using WriteDumpFunction = decltype(&MiniDumpWriteDump);

// The system's dump writer, from the system folder only.
WriteDumpFunction LoadDumpWriter() {
  const HMODULE dbghelp = ::LoadLibraryExW(L"dbghelp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!dbghelp) return nullptr;
  return reinterpret_cast<WriteDumpFunction>(
      reinterpret_cast<void*>(::GetProcAddress(dbghelp, "MiniDumpWriteDump")));
}

struct DumpRequest {
  EXCEPTION_POINTERS* info;
  DWORD thread;
};

DWORD WINAPI WriteDumpThread(void* parameter) {
  const auto* request = static_cast<const DumpRequest*>(parameter);
  return WriteCrashDump(g_folder, request->info, request->thread) ? 0 : 1;
}

// Writes the one dump of the process, on a new thread: the crashing thread may have run out of
// stack, which the dump writer needs plenty of, and the system's writer gives a true stack of
// the crashing thread only when another thread writes it. Waits a bounded time.
void WriteDumpOnce(EXCEPTION_POINTERS* info) {
  if (g_folder[0] == L'\0' || g_crashing.exchange(1) != 0) return;
  DumpRequest request{info, ::GetCurrentThreadId()};
  DWORD id = 0;
  const HANDLE thread = ::CreateThread(nullptr, kWriterStack, WriteDumpThread, &request,
                                       CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, &id);
  if (!thread) return;
  g_writerThread = id;
  ::ResumeThread(thread);
  ::WaitForSingleObject(thread, kWriterTimeoutMs);
  ::CloseHandle(thread);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
  // A fault of the dump writer ends its own thread only: the crash it was writing goes on.
  if (::GetCurrentThreadId() == g_writerThread) ::ExitThread(1);
  // The run time's own filter comes first: it lets a C++ exception that no one catches go on to
  // std::terminate (whose abort is handled below), and it answers for signal handlers.
  const LONG earlier = g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
  if (earlier != EXCEPTION_CONTINUE_SEARCH) return earlier;
  WriteDumpOnce(info);
  // On to the system's handling: Windows Error Reporting, or a debugger.
  return EXCEPTION_CONTINUE_SEARCH;
}

// An abort (of std::terminate, say) raises no exception: the dump records one for the place.
// Returning lets the run time's abort end the program as it does.
void OnAbort(int) {
  CONTEXT context{};
  ::RtlCaptureContext(&context);
  EXCEPTION_RECORD record{};
  record.ExceptionCode = kFatalAppExit;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
  EXCEPTION_POINTERS info{&record, &context};
  WriteDumpOnce(&info);
}

}  // namespace

void InstallCrashDumps() {
  wchar_t local[MAX_PATH];
  // The shell's older call, since it needs no COM allocator; the folder need not exist yet.
  if (SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr,
                                   SHGFP_TYPE_CURRENT, local)) &&
      !JoinPath(g_folder, local, L"Vantic\\CrashDumps")) {
    g_folder[0] = L'\0';
  }
  g_previousFilter = ::SetUnhandledExceptionFilter(OnUnhandledException);
  std::signal(SIGABRT, OnAbort);
}

bool WriteCrashDump(const wchar_t* folder, EXCEPTION_POINTERS* info, DWORD thread) {
  wchar_t parent[MAX_PATH];
  if (std::swprintf(parent, MAX_PATH, L"%ls", folder) <= 0) return false;
  if (wchar_t* slash = std::wcsrchr(parent, L'\\')) *slash = L'\0';
  ::CreateDirectoryW(parent, nullptr);
  ::CreateDirectoryW(folder, nullptr);

  SYSTEMTIME now;
  ::GetLocalTime(&now);
  wchar_t name[64];
  wchar_t path[MAX_PATH];
  const DumpTime time{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  if (FormatDumpFileName(time, ::GetCurrentProcessId(), name, 64) == 0 ||
      !JoinPath(path, folder, name)) {
    return false;
  }
  const HANDLE file =
      ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;

  const WriteDumpFunction writeDump = LoadDumpWriter();
  MINIDUMP_EXCEPTION_INFORMATION exception{thread, info, FALSE};
  // The build id travels in a stream of the program's own as well: the module list holds it only
  // where the system's writer fills in the modules' CodeView records.
  BuildId id;
  ReadBuildId(id);
  MINIDUMP_USER_STREAM stream{kBuildIdStreamType, id.size, id.bytes};
  MINIDUMP_USER_STREAM_INFORMATION streams{id.size > 0 ? 1UL : 0UL, &stream};
  MINIDUMP_CALLBACK_INFORMATION callback{ChooseDumpContent,
                                         reinterpret_cast<void*>(uintptr_t{thread})};
  const bool written = writeDump && writeDump(::GetCurrentProcess(), ::GetCurrentProcessId(), file,
                                              MiniDumpNormal, &exception, &streams, &callback);
  ::CloseHandle(file);
  if (!written) {
    ::DeleteFileW(path);
    return false;
  }
  KeepNewestDumps(folder);
  return true;
}
