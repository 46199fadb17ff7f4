// A program that installs the meter's crash handlers and then crashes as its argument says, for
// the crash-dump tests: "access" (an access violation), "overflow" (a stack overflow), "throw" (a
// C++ exception that nothing catches, which ends in std::terminate) or "abort".
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "app/crash_dumps_win.h"

namespace {

volatile int* volatile g_nowhere = reinterpret_cast<int*>(16);
volatile int g_deepest = 1 << 30;

// Deeper than any stack; the array keeps each frame large and the call not a jump.
int Recurse(int depth) {
  volatile char frame[4096];
  frame[depth % sizeof(frame)] = static_cast<char>(depth);
  return depth < g_deepest ? Recurse(depth + 1) + frame[0] : 0;
}

}  // namespace

int main(int argc, char** argv) {
  InstallCrashDumps();
  const char* way = argc > 1 ? argv[1] : "";
  if (std::strcmp(way, "access") == 0) return *g_nowhere;
  if (std::strcmp(way, "overflow") == 0) return Recurse(0);
  if (std::strcmp(way, "throw") == 0) throw std::runtime_error("nobody catches this");
  if (std::strcmp(way, "abort") == 0) std::abort();
  return 2;
}
