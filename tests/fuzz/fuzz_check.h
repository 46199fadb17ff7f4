#pragma once
// A failed property in a fuzzer: the message goes to standard error and the process aborts, which
// libFuzzer records as a finding with the input that caused it.

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void FuzzFailure(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, what)                            \
  do {                                                         \
    if (!(condition)) FuzzFailure(__FILE__, __LINE__, (what)); \
  } while (false)
