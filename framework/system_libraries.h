#pragma once
// Where the program's libraries come from. The libraries that are not among the system's known
// DLLs (performance counters, IP helper, GDI+, common controls, version information, session
// notifications, the monitors' scaling, the desktop window manager) are imported late and loaded
// on their first call from the system folder only, so that a library of the same name in the
// program's folder or in the current directory never runs inside the meter. A late import that
// cannot be had (the library will not load, or lacks the function) fails the way the library's
// functions fail, instead of ending the program, and is asked for again at its next call.

// Restricts every later library load of this process, the system's own loads of libraries that
// ours depend on included, to the system folder. Called first thing by the entry point.
void RestrictLibrarySearchToSystemFolder();
