// Crash dumps written by the system's dump writer into real folders: the dump holds the exception
// and the program's build id, the newest five dumps stay and nothing else of the folder is
// touched, and a folder that cannot be made gives no dump and no fault. (The release test
// crash_dump shows a missing folder made with its parent.)

#include <windows.h>
#include <dbghelp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <shlobj.h>

#include "app/crash_dumps_win.h"

namespace {

constexpr DWORD kTestCode = 0xE0000042;

// A folder of the test's own under the temporary folder, removed at the end.
class DumpFolder : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    m_root = std::wstring(temp) + L"vantic-dumps-" + std::to_wstring(::GetCurrentProcessId());
    RemoveTree(m_root);
    ASSERT_TRUE(::CreateDirectoryW(m_root.c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(m_root); }

  static void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(path + L"\\" + name);
        } else {
          ::DeleteFileW((path + L"\\" + name).c_str());
        }
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(path.c_str());
  }

  // The names in a folder, sorted.
 public:
  static std::vector<std::wstring> Names(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }

  // Writes a dump of this process for a made-up exception of this thread.
 protected:
  static bool WriteTestDump(const std::wstring& folder) {
    CONTEXT context{};
    ::RtlCaptureContext(&context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = kTestCode;
    record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
    EXCEPTION_POINTERS info{&record, &context};
    return WriteCrashDump(folder.c_str(), &info, ::GetCurrentThreadId());
  }

  // A file `age_days` old.
  static void MakeFile(const std::wstring& path, int ageDays) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
    time.QuadPart -= static_cast<ULONGLONG>(ageDays) * 24 * 3600 * 10000000ULL;
    const FILETIME written{time.LowPart, time.HighPart};
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &written));
    ::CloseHandle(file);
  }

  std::wstring m_root;
};

std::vector<char> ReadAll(const std::wstring& path) {
  std::vector<char> bytes;
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ::CloseHandle(file);
  return bytes;
}

// The bytes of a dump's stream of the given type; empty when it has none.
std::vector<char> Stream(const std::vector<char>& dump, ULONG type) {
  if (dump.size() < sizeof(MINIDUMP_HEADER)) return {};
  const auto* header = reinterpret_cast<const MINIDUMP_HEADER*>(dump.data());
  for (ULONG i = 0; i < header->NumberOfStreams; ++i) {
    const size_t at = header->StreamDirectoryRva + i * sizeof(MINIDUMP_DIRECTORY);
    if (at + sizeof(MINIDUMP_DIRECTORY) > dump.size()) break;
    const auto* entry = reinterpret_cast<const MINIDUMP_DIRECTORY*>(dump.data() + at);
    const MINIDUMP_LOCATION_DESCRIPTOR& where = entry->Location;
    if (entry->StreamType == type && where.Rva + where.DataSize <= dump.size()) {
      return std::vector<char>(dump.data() + where.Rva, dump.data() + where.Rva + where.DataSize);
    }
  }
  return {};
}

// One dump (the system's writer takes seconds under Wine) shows both what a dump holds and what
// stays in the folder.
TEST_F(DumpFolder, TheDumpHoldsTheExceptionAndBuildIdAndTheNewestFiveStay) {
  const std::wstring folder = m_root;
  for (int age = 1; age <= 6; ++age) {
    MakeFile(folder + L"\\vantic-2020010" + std::to_wstring(age) + L"-000000-1.dmp", age);
  }
  MakeFile(folder + L"\\notes.txt", 30);
  MakeFile(folder + L"\\vantic-old.dmp.txt", 30);
  ASSERT_TRUE(::CreateDirectoryW((folder + L"\\vantic-folder.dmp").c_str(), nullptr));

  ASSERT_TRUE(WriteTestDump(folder));
  std::vector<std::wstring> names = Names(folder);
  // The new dump and the four youngest of the six; nothing else is touched.
  const auto fresh = std::find_if(names.begin(), names.end(), [](const std::wstring& name) {
    return name.rfind(L"vantic-2020", 0) != 0 && name.size() > 4 &&
           name.compare(name.size() - 4, 4, L".dmp") == 0 && name != L"vantic-folder.dmp";
  });
  ASSERT_NE(fresh, names.end());
  const std::wstring dumpName = *fresh;
  names.erase(fresh);
  EXPECT_EQ(names,
            (std::vector<std::wstring>{
                L"notes.txt", L"vantic-20200101-000000-1.dmp", L"vantic-20200102-000000-1.dmp",
                L"vantic-20200103-000000-1.dmp", L"vantic-20200104-000000-1.dmp",
                L"vantic-folder.dmp", L"vantic-old.dmp.txt"}));

  const std::vector<char> dump = ReadAll(folder + L"\\" + dumpName);
  ASSERT_GE(dump.size(), 4u);
  EXPECT_EQ(std::string(dump.data(), 4), "MDMP");
  const std::vector<char> exception = Stream(dump, ExceptionStream);
  ASSERT_GE(exception.size(), sizeof(MINIDUMP_EXCEPTION_STREAM));
  const auto* stream = reinterpret_cast<const MINIDUMP_EXCEPTION_STREAM*>(exception.data());
  EXPECT_EQ(stream->ThreadId, ::GetCurrentThreadId());
  EXPECT_EQ(stream->ExceptionRecord.ExceptionCode, kTestCode);
  // The linker's CodeView record: "RSDS", a GUID that is not all zeros, an age.
  const std::vector<char> id = Stream(dump, kBuildIdStreamType);
  ASSERT_GE(id.size(), 24u);
  EXPECT_EQ(std::string(id.data(), 4), "RSDS");
  EXPECT_TRUE(std::any_of(id.begin() + 4, id.begin() + 20, [](char c) { return c != 0; }));
}

TEST_F(DumpFolder, AFolderThatCannotBeMadeGivesNoDump) {
  // The parent is a file: neither it nor the folder can be made.
  MakeFile(m_root + L"\\Vantic", 0);
  EXPECT_FALSE(WriteTestDump(m_root + L"\\Vantic\\CrashDumps"));
  EXPECT_EQ(Names(m_root), std::vector<std::wstring>{L"Vantic"});
}

// The handlers as the program installs them, in a program of their own that crashes in each way
// they cover: each way leaves one dump in the user's dump folder with the exception it records,
// and the program ends as it would have without them (an abort with the run time's status 3).
TEST(CrashHandlers, EachWayOfCrashingLeavesOneDump) {
  wchar_t local[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(
      ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)));
  const std::wstring folder = std::wstring(local) + L"\\Vantic\\CrashDumps";
  wchar_t self[MAX_PATH];
  ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring child = self;
  child = child.substr(0, child.find_last_of(L'\\') + 1) + L"crash_child.exe";
  // The test prefix's debugger, which takes the crash after the handlers, shows no dialog.
  HKEY debugger = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineDbg", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &debugger, nullptr),
            ERROR_SUCCESS);
  const DWORD no = 0;
  ::RegSetValueExW(debugger, L"ShowCrashDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&no),
                   sizeof(no));

  const struct {
    const wchar_t* way;
    DWORD code;      // recorded in the dump
    DWORD exitCode;  // 0: not checked
  } cases[] = {
      {L"access", 0xC0000005, 0},
      {L"overflow", 0xC00000FD, 0},
      {L"throw", 0x40000015, 3},
      {L"abort", 0x40000015, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.way, c.way + std::wcslen(c.way)));
    const std::vector<std::wstring> before = DumpFolder::Names(folder);
    std::wstring command = L"\"" + child + L"\" " + c.way;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    const HANDLE nul =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, TRUE,
                                 CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process));
    ::CloseHandle(nul);
    EXPECT_EQ(::WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (c.exitCode != 0) {
      EXPECT_EQ(exitCode, c.exitCode);
    }

    std::vector<std::wstring> made;
    for (const std::wstring& name : DumpFolder::Names(folder)) {
      if (std::find(before.begin(), before.end(), name) == before.end()) made.push_back(name);
    }
    ASSERT_EQ(made.size(), 1u);
    const std::vector<char> dump = ReadAll(folder + L"\\" + made[0]);
    ::DeleteFileW((folder + L"\\" + made[0]).c_str());
    const std::vector<char> exception = Stream(dump, ExceptionStream);
    ASSERT_GE(exception.size(), sizeof(MINIDUMP_EXCEPTION_STREAM));
    EXPECT_EQ(reinterpret_cast<const MINIDUMP_EXCEPTION_STREAM*>(exception.data())
                  ->ExceptionRecord.ExceptionCode,
              c.code);
  }
  ::RegDeleteValueW(debugger, L"ShowCrashDialog");
  ::RegCloseKey(debugger);
}

}  // namespace
