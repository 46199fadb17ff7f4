// The timeline that the end-to-end tests' stand-in libraries follow: what a script says, and how
// its entries serve one call after another. The end-to-end checks rely on both.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/standin/script.h"

namespace {

using standin::CounterKind;
using standin::ParseScript;
using standin::Script;
using standin::Timeline;

TEST(StandinScript, ReadsEveryKindOfLine) {
  std::string error;
  const std::optional<Script> script = ParseScript(
      "# statuses of the start\n"
      "open 0x800007d0\n"
      "add write 0xc0000bc0   # the write counter\n"
      "cpu 25 format=0xc0000bc6 x3\n"
      "disk 6000000000 -1 collect=0x800007d5 read=7 write=8 fault=0x10 until=d1\r\n"
      "\n"
      "clock 1125\n"
      "table status=0x1f delay=700 x2\n"
      "row 7 71 1 1 12000000000+3000000000 3+250/s Wireless  Adapter #3\n"
      "row 8 6 1 1 0 0 hw=0 VPN Adapter\n"
      "row 9 6 1 1 0 0 filter=1 hw=1 Ethernet-QoS Packet Scheduler\n"
      "row 10 243 1 1 0 0 hw=1 filter=0\n",
      error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->opens, std::vector<uint32_t>{0x800007d0u});
  EXPECT_FALSE(script->adds[0]);
  EXPECT_EQ(script->adds[static_cast<size_t>(CounterKind::kWrite)], 0xc0000bc0u);
  ASSERT_EQ(script->cpu.size(), 1u);
  EXPECT_EQ(script->cpu[0].values[0], 25);
  EXPECT_EQ(script->cpu[0].format[0], 0xc0000bc6u);
  EXPECT_EQ(script->cpu[0].repeat, 3u);
  ASSERT_EQ(script->disk.size(), 1u);
  EXPECT_EQ(script->disk[0].values[0], 6000000000);  // a fast disk's rate, past 32 bits
  EXPECT_EQ(script->disk[0].values[1], -1);
  EXPECT_EQ(script->disk[0].collect, 0x800007d5u);
  EXPECT_EQ(script->disk[0].format[0], 7u);
  EXPECT_EQ(script->disk[0].format[1], 8u);
  EXPECT_EQ(script->disk[0].fault, 0x10u);
  EXPECT_EQ(script->cpu[0].fault, 0u);
  EXPECT_EQ(script->disk[0].until, "d1");
  ASSERT_EQ(script->tables.size(), 1u);
  EXPECT_EQ(script->tables[0].status, 0x1fu);
  EXPECT_EQ(script->tables[0].delayMs, 700u);
  EXPECT_EQ(script->clockStepMs, 1125u);
  ASSERT_EQ(script->tables[0].rows.size(), 4u);
  const standin::TableRow& row = script->tables[0].rows[0];
  EXPECT_EQ(row.oper, 1u);
  EXPECT_EQ(row.in, 12000000000u);  // a 64-bit count, past 32 bits
  EXPECT_EQ(row.inStep, 3000000000u);
  EXPECT_FALSE(row.inPerSecond);
  EXPECT_EQ(row.out, 3u);
  EXPECT_EQ(row.outStep, 250u);
  EXPECT_TRUE(row.outPerSecond);
  EXPECT_TRUE(row.hardware) << "an adapter of the machine unless the row says otherwise";
  EXPECT_FALSE(row.filter);
  EXPECT_EQ(row.description, "Wireless  Adapter #3");
  // The flags, in either order, before the description; a row may have none.
  const standin::TableRow* rows = script->tables[0].rows.data();
  EXPECT_FALSE(rows[1].hardware);
  EXPECT_FALSE(rows[1].filter);
  EXPECT_EQ(rows[1].description, "VPN Adapter");
  EXPECT_TRUE(rows[2].hardware);
  EXPECT_TRUE(rows[2].filter);
  EXPECT_EQ(rows[2].description, "Ethernet-QoS Packet Scheduler");
  EXPECT_TRUE(rows[3].hardware);
  EXPECT_FALSE(rows[3].filter);
  EXPECT_EQ(rows[3].description, "");
}

// "clock real" sets a flag and leaves the fixed step without a value. A table line needs neither
// options nor rows.
TEST(StandinScript, TheSystemsClockReadWithTheTable) {
  std::string error;
  const std::optional<Script> script = ParseScript("clock real\ntable\n", error);
  ASSERT_TRUE(script) << error;
  EXPECT_TRUE(script->clockReal);
  EXPECT_FALSE(script->clockStepMs);
}

TEST(StandinScript, RefusesWhatItCannotRead) {
  const char* const lines[] = {
      "cpu",                                            // no value
      "cpu 5 read=1",                                   // a disk option on the processor
      "disk 1 2 format=1",                              // a processor option on the disk
      "disk 1 2 x0",                                    // serves no time
      "open -1",                                        // statuses are unsigned
      "add swap 0",                                     // no such counter
      "row 1 6 1 1 1 1 eth",                            // a row before any table
      "table grow=1\nrow 1 6 1 1 1 1 eth",              // no size protocol to grow in
      "table\nrow 1 6 1 1 99999999999999999999 1 eth",  // a count past 64 bits
      "table\nrow 1 6 1 1 1 1 hw=2 eth",                // a flag is 0 or 1
      "table\nrow 1 6 1 1 1 1 filter= eth",
      "tables",
      "clock 0",                      // a clock that never moves
      "disk 99999999999999999999 1",  // past 64 bits
  };
  for (const char* text : lines) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseScript(text, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(StandinScript, EntriesServeTheirCountOrUntilTheirGateOpens) {
  std::string error;
  const std::optional<Script> script =
      ParseScript("cpu 1 x2\ncpu 2 until=g\ncpu 3\ncpu 4\n", error);
  ASSERT_TRUE(script) << error;
  std::set<std::string> open;
  // Looks the name up in the set at each call, so an insert between two calls opens the gate for
  // the next one.
  const auto gateOpen = [&open](const std::string& name) { return open.count(name) > 0; };
  Timeline<standin::CounterEntry> timeline(script->cpu);
  std::vector<int32_t> served;
  // One simulated call is Current, which picks the entry, and then Served, which uses up one of
  // its turns.
  const auto serve = [&](int calls) {
    for (int i = 0; i < calls; ++i) {
      served.push_back(timeline.Current(gateOpen)->values[0]);
      timeline.Served();
    }
  };
  // The first entry serves twice for its x2, then the second serves three times because g is still
  // closed. Once g opens, the third serves its single turn and the fourth takes the remaining
  // three calls.
  serve(5);
  open.insert("g");
  serve(4);
  EXPECT_EQ(served, (std::vector<int32_t>{1, 1, 2, 2, 2, 3, 4, 4, 4}))
      << "the last serves for good";
  // Nine calls were served, so this does not count calls: it matches the fourth entry, where the
  // timeline rests.
  EXPECT_EQ(timeline.Number(), 4u);

  // A gate opened before its entry comes still lets the entry serve once.
  const std::optional<Script> gated = ParseScript("cpu 1\ncpu 2 until=g\ncpu 3\n", error);
  ASSERT_TRUE(gated) << error;
  Timeline<standin::CounterEntry> early(gated->cpu);
  // Only the readings are cleared; g stays open from the part above.
  served.clear();
  for (int i = 0; i < 3; ++i) {
    served.push_back(early.Current(gateOpen)->values[0]);
    early.Served();
  }
  EXPECT_EQ(served, (std::vector<int32_t>{1, 2, 3}));
}

TEST(StandinScript, CounterPathsMatchWithoutRegardToCase) {
  EXPECT_EQ(standin::CounterKindOfPath(L"\\Processor(_Total)\\% Processor Time"),
            CounterKind::kCpu);
  EXPECT_EQ(standin::CounterKindOfPath(L"\\processor(_total)\\% processor time"),
            CounterKind::kCpu);
  EXPECT_EQ(standin::CounterKindOfPath(L"\\PhysicalDisk(_Total)\\Disk Write Bytes/sec"),
            CounterKind::kWrite);
  // A single processor's instance is not the total, and an empty path matches no counter.
  EXPECT_FALSE(standin::CounterKindOfPath(L"\\Processor(0)\\% Processor Time"));
  EXPECT_FALSE(standin::CounterKindOfPath(L""));
}

}  // namespace
