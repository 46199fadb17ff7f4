/*
 * Finds the test's script through the environment, parses it on first use and appends log lines to
 * a file beside it. The script, its folder and the log handle sit in function-local statics, so
 * later changes to the variable or the script have no effect. Gates are looked up on disk at each
 * call, so a test can open or close one during the run.
 */
#include "tests/standin/host_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <optional>

namespace standin {
namespace {

std::wstring ScriptPath() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"VANTIC_STANDIN_SCRIPT", path, MAX_PATH);
  // With too small a buffer the call returns the size it needs, not a length, so that case counts
  // as unset.
  return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

std::optional<std::string> ReadFileText(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  ::CloseHandle(file);
  return text;
}

Script LoadScript() {
  const std::wstring path = ScriptPath();
  if (path.empty()) return {};
  const std::optional<std::string> text = ReadFileText(path);
  if (!text) {
    // Runs while TheScript's static is still being initialised, so Log must take its path from
    // ScriptPath and never call TheScript.
    Log("script error: cannot read the script");
    return {};
  }
  std::string error;
  std::optional<Script> script = ParseScript(*text, error);
  if (!script) {
    Log("script error: %s", error.c_str());
    return {};
  }
  return std::move(*script);
}

std::mutex g_logLock;

// The folder of the script, with its separator.
std::wstring ScriptFolder() {
  const std::wstring path = ScriptPath();
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

}  // namespace

const Script& TheScript() {
  static const Script script = LoadScript();
  return script;
}

bool GateOpen(const std::string& name) {
  static const std::wstring folder = ScriptFolder();
  // Widens byte by byte, which suits ASCII names only.
  const std::wstring gate = folder + L"gate-" + std::wstring(name.begin(), name.end());
  return !folder.empty() && ::GetFileAttributesW(gate.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Log(const char* format, ...) {
  // Opened once and kept: a line costs one write, which does not disturb what a benchmark of the
  // running meter measures.
  static const HANDLE file = [] {
    const std::wstring script = ScriptPath();
    if (script.empty()) return INVALID_HANDLE_VALUE;
    const std::wstring path = script + L".log";
    // Append access alone puts each write at the file's current end, so handles of separate
    // libraries don't overwrite each other.
    return ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  }();
  if (file == INVALID_HANDLE_VALUE) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  const int length = std::vsnprintf(line, sizeof(line) - 1, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  // Long lines are cut: for a length of 3000, size is 1022, the newline replaces the terminating
  // null there, and 1023 bytes are written.
  const size_t size = std::min<size_t>(static_cast<size_t>(length), sizeof(line) - 2);
  line[size] = '\n';
  const std::lock_guard<std::mutex> lock(g_logLock);
  DWORD written = 0;
  ::WriteFile(file, line, static_cast<DWORD>(size + 1), &written, nullptr);
}

}  // namespace standin
