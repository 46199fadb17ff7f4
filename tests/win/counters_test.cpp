// CPUUsage and DiskUsage against Wine's pdh, with a host that records the messages
// and moves time. Wine matches counter names case-sensitively, so the processor path resolves
// only in its canonical spelling, and it has no PhysicalDisk counters: adding one that does not
// resolve fails with PDH_CSTATUS_NO_COUNTER, 0xc0000bb9.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "probes/counters_win.h"

namespace {

// The same counter as the program's path on Windows, which ignores case; not found under Wine.
constexpr wchar_t kLowerCaseCpuPath[] = L"\\Processor(_Total)\\% processor time";

class FakeHost final : public CounterHost {
 public:
  uint32_t now = 50000;
  int tickReads = 0;
  std::vector<std::wstring> messages;

  uint32_t TickCount() override {
    ++tickReads;
    return now;
  }
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
};

static_assert(!std::is_copy_constructible_v<CPUUsage> && !std::is_copy_assignable_v<CPUUsage>);
static_assert(!std::is_copy_constructible_v<DiskUsage> && !std::is_copy_assignable_v<DiskUsage>);

TEST(WinCounters, TheProgramsProcessorPathResolvesWhereTheLowerCaseOneDoesNot) {
  PDH_HQUERY query = nullptr;
  ASSERT_EQ(PdhOpenQueryW(nullptr, 0, &query), ERROR_SUCCESS);
  PDH_HCOUNTER counter = nullptr;
  EXPECT_EQ(PdhAddEnglishCounterW(query, kCpuCounterPath, 0, &counter), ERROR_SUCCESS);
  EXPECT_EQ(static_cast<uint32_t>(PdhAddEnglishCounterW(query, kLowerCaseCpuPath, 0, &counter)),
            0xC0000BB9u);
  PdhCloseQuery(query);
}

TEST(WinCounters, ProcessorObjectShowsExactlyOneMessageAndKeepsRunning) {
  FakeHost host;
  CPUUsage cpu(500, host, kLowerCaseCpuPath);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], L"ERROR adding counter to CPUUsage object: 0xc0000bb9");
  EXPECT_EQ(host.tickReads, 1) << "construction takes the tick count once";

  // GetUsage runs its steps, collecting or not, and shows nothing more. Its reading is the
  // cleared record's 0 (a failed formatted read leaves the record untouched).
  const uint32_t steps[] = {100, 400, 1, 500, 1000, 60000};
  for (const uint32_t step : steps) {
    host.now += step;
    SCOPED_TRACE(step);
    EXPECT_EQ(cpu.GetUsage(), 0);
  }
  EXPECT_EQ(host.tickReads, 7) << "one tick read per GetUsage";
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST(WinCounters, DiskObjectShowsBothCounterMessages) {
  FakeHost host;
  DiskUsage disk(500, host);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], L"ERROR adding read counter to DiskUsage object: 0xc0000bb9");
  EXPECT_EQ(host.messages[1], L"ERROR adding write counter to DiskUsage object: 0xc0000bb9");

  for (int i = 0; i < 4; ++i) {
    host.now += 700;
    int64_t read = -1;
    int64_t write = -1;
    disk.GetUsage(read, write);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(write, 0);
  }
  EXPECT_EQ(host.messages.size(), 2u);
}

TEST(WinCounters, BothObjectsInTheWindowsOrder) {
  // The window constructs the processor object, then the disk object: the processor counter
  // resolves, the two disk counters report in turn.
  FakeHost host;
  {
    CPUUsage cpu(500, host);
    DiskUsage disk(500, host);
  }
  EXPECT_EQ(host.messages, (std::vector<std::wstring>{
                               L"ERROR adding read counter to DiskUsage object: 0xc0000bb9",
                               L"ERROR adding write counter to DiskUsage object: 0xc0000bb9"}));
}

// Wine's processor counter is synthetic: every collection yields the same figure (5 under
// Wine 8) whatever the load, so a reading that turns from the initial 0 to that figure shows
// that a collection took place.
int32_t WineProcessorFigure() {
  PDH_HQUERY query = nullptr;
  PdhOpenQueryW(nullptr, 0, &query);
  PDH_HCOUNTER counter = nullptr;
  PdhAddEnglishCounterW(query, kCpuCounterPath, 0, &counter);
  PdhCollectQueryData(query);
  PDH_FMT_COUNTERVALUE value{};
  PdhGetFormattedCounterValue(counter, PDH_FMT_LONG, nullptr, &value);
  PdhCloseQuery(query);
  return static_cast<int32_t>(value.longValue);
}

TEST(WinCounters, ResolvingProcessorCounterIsRateLimited) {
  const int32_t figure = WineProcessorFigure();
  ASSERT_GT(figure, 0);
  ASSERT_LE(figure, 100);
  FakeHost host;
  CPUUsage cpu(500, host);
  EXPECT_TRUE(host.messages.empty());

  host.now += 100;
  EXPECT_EQ(cpu.GetUsage(), 0) << "100 ms after construction: no collection";
  host.now += 400;
  EXPECT_EQ(cpu.GetUsage(), 0) << "exactly 500 ms after construction: no collection";
  host.now += 1;
  EXPECT_EQ(cpu.GetUsage(), figure) << "501 ms after construction: collects";
  for (int i = 0; i < 3; ++i) {
    host.now += 100;
    EXPECT_EQ(cpu.GetUsage(), figure);
    host.now += 501;
    const int32_t value = cpu.GetUsage();
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 100);
  }
  EXPECT_TRUE(host.messages.empty());
}

TEST(WinCounters, ReadCounterYieldsReadingsWhenTheWriteCounterFails) {
  const int32_t figure = WineProcessorFigure();
  FakeHost host;
  // The read counter resolves (the processor counter stands in for a disk), the write does not.
  DiskUsage disk(500, host, kCpuCounterPath, kDiskWriteCounterPath);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], L"ERROR adding write counter to DiskUsage object: 0xc0000bb9");

  int64_t read = -1;
  int64_t write = -1;
  host.now += 500;
  disk.GetUsage(read, write);
  EXPECT_EQ(read, 0) << "exactly 500 ms: no collection";
  EXPECT_EQ(write, 0);
  for (int i = 0; i < 3; ++i) {
    host.now += 501;
    disk.GetUsage(read, write);
    EXPECT_EQ(read, figure);
    EXPECT_EQ(write, 0);
  }
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST(WinCounters, FirstCallAfterTickCountWrapCollects) {
  const int32_t figure = WineProcessorFigure();
  FakeHost host;
  host.now = 0xFFFFFD00u;  // 768 ms before the wrap
  CPUUsage cpu(500, host);
  host.now = 0xFFFFFD64u;  // 100 ms later, before the wrap
  EXPECT_EQ(cpu.GetUsage(), 0);
  host.now = 0x00000010u;  // after the wrap, 784 ms after construction: collects at once
  EXPECT_EQ(cpu.GetUsage(), figure);
  EXPECT_TRUE(host.messages.empty());
}

TEST(WinCounters, SystemHostTicksWithTheSystem) {
  CounterHost& host = SystemCounterHost();
  EXPECT_EQ(&host, &SystemCounterHost());
  const uint32_t before = GetTickCount();
  const uint32_t tick = host.TickCount();
  const uint32_t after = GetTickCount();
  EXPECT_LE(before - before, tick - before);
  EXPECT_LE(tick - before, after - before);
}

}  // namespace
