#pragma once
// What both stand-in libraries share: the script named by the environment variable
// VANTIC_STANDIN_SCRIPT (a path in the Wine prefix), read at the first call, and a log of every
// call, appended to the file of the same path with ".log" after it (each library appends through
// a handle of its own).

#include <string>

#include "tests/standin/script.h"

namespace standin {

// The script; an empty one when the variable is not set or the file cannot be read (the log then
// says why, and every call answers as an empty script makes it).
const Script& TheScript();

// Whether the test has opened the gate of that name (a file "gate-<name>" beside the script).
bool GateOpen(const std::string& name);

// Appends one line, formatted as printf does, to the log; nothing without a script path.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace standin
