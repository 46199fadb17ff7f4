// The counters' start-up message texts.
#include <gtest/gtest.h>

#include "probes/counter_messages.h"

namespace {

// Calls the five message builders with fixed status codes and compares whole texts, so a change of
// wording, spacing or separator fails. Codes appear as 0x with lower-case digits and no padding:
// 0x2A gives 0x2a and 0 gives 0x0.
TEST(CounterMessages, ExactTextsWithLowerCaseHex) {
  struct Row {
    const char* name;
    std::wstring actual;
    std::wstring expected;
  };
  // The "all bits" row passes two different codes, so it also fixes their order in the text; the
  // "disk query" row has equal codes and could not show a swap.
  const Row rows[] = {
      {"cpu query", CpuQueryMessage(0xC0000BBAu),
       L"ERROR creating query for CPUUsage object: 0xc0000bba"},
      {"cpu counter", CpuCounterMessage(0xC0000BB9u),
       L"ERROR adding counter to CPUUsage object: 0xc0000bb9"},
      {"disk query", DiskQueryMessage(0x800007D0u, 0x800007D0u),
       L"ERROR creating queries for DiskUsage object: 0x800007d0 / 0x800007d0"},
      {"disk read", DiskReadCounterMessage(0xC0000BB8u),
       L"ERROR adding read counter to DiskUsage object: 0xc0000bb8"},
      {"disk write", DiskWriteCounterMessage(0xC0000BB9u),
       L"ERROR adding write counter to DiskUsage object: 0xc0000bb9"},
      {"no leading zeros", CpuCounterMessage(0x2Au),
       L"ERROR adding counter to CPUUsage object: 0x2a"},
      {"zero", CpuQueryMessage(0), L"ERROR creating query for CPUUsage object: 0x0"},
      {"all bits", DiskQueryMessage(0xFFFFFFFFu, 0),
       L"ERROR creating queries for DiskUsage object: 0xffffffff / 0x0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.actual, row.expected);
  }
}

}  // namespace
