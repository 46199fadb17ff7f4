#pragma once
// Crash dumps: an exception that nothing in the program handles, or an abort of the run time
// (std::terminate ends in one), leaves a minidump in %LOCALAPPDATA%\Vantic\CrashDumps, of which
// the newest five are kept; then the program ends as it would have without it, so that Windows
// Error Reporting still sees the crash. tools/crash_report.py reads the dumps.

#include <windows.h>

// The type of the dump's stream that holds the program's own CodeView record (its build id), the
// record that its debug-symbol file shares.
constexpr ULONG kBuildIdStreamType = 0x56540001;

// Installs the handlers; called first thing at start-up. Looks the dump folder up beforehand, so
// that a crash need not.
void InstallCrashDumps();

// Writes a dump of this process for the exception `info` of thread `thread` into `folder` (made,
// with its parent, when missing), then deletes all but the newest five dumps there. Returns
// false, having written nothing, when the folder or the file cannot be made or the system's dump
// writer fails. The handlers call it on a thread of its own.
bool WriteCrashDump(const wchar_t* folder, EXCEPTION_POINTERS* info, DWORD thread);
