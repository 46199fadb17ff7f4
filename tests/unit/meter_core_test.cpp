// MeterCore: start values, client size, histories, the sampling pass and the timer work.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/meter_core.h"

namespace {

// The probes and the display of the meter window, replaced by fixed readings and a log of
// the hook calls in the order they came.
class FakeMeter : public MeterCore {
 public:
  std::vector<std::string> calls;
  int32_t memReading = 0;
  uint32_t receivedTotal = 0;
  uint32_t sentTotal = 0;
  int32_t cpuReading = 0;
  RatePair diskReading{};
  int64_t timeReading = 0;
  // What the transition timer was last asked to do, if anything.
  std::vector<bool> timerRequests;

 protected:
  int32_t SampleMemory() override {
    calls.push_back("memory");
    return memReading;
  }
  void SampleNetworkTotals(uint32_t& received, uint32_t& sent) override {
    calls.push_back("network");
    received = receivedTotal;
    sent = sentTotal;
  }
  int32_t ReadCpuUsage() override {
    calls.push_back("cpu");
    return cpuReading;
  }
  RatePair ReadDiskUsage() override {
    calls.push_back("disk");
    return diskReading;
  }
  int64_t ReadCalendarTime() override {
    calls.push_back("time");
    return timeReading;
  }
  void UpdateDisplay(bool immediate) override {
    calls.push_back(immediate ? "display(true)" : "display(false)");
  }
  void RunTransitionTimer(bool run) override { timerRequests.push_back(run); }
};

using Calls = std::vector<std::string>;
const Calls kDisplayOnly = {"display(false)"};
const Calls kPassThenDisplay = {"memory", "network", "cpu", "disk", "time", "display(false)"};

void RunSamplingPass(FakeMeter& meter) {
  for (int tick = 0; tick < 12; ++tick) meter.FrameTick();
}

// Entry i of the five histories, which together hold one sample set.
struct SampleSet {
  int32_t down = 0;
  int32_t up = 0;
  int32_t cpu = 0;
  int32_t mem = 0;
  int32_t read = 0;
  int32_t write = 0;
  int64_t time = 0;

  bool operator==(const SampleSet&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const SampleSet& s) {
    return os << "{net " << s.down << "/" << s.up << ", cpu " << s.cpu << ", mem " << s.mem
              << ", disk " << s.read << "/" << s.write << ", time " << s.time << "}";
  }
};

SampleSet EntryAt(const MeterCore& meter, int i) {
  return {meter.m_netHistory[i].first, meter.m_netHistory[i].second, meter.m_cpuHistory[i],
          meter.m_memHistory[i],       meter.m_diskHistory[i].first, meter.m_diskHistory[i].second,
          meter.m_timeHistory[i]};
}

SampleSet CurrentReadings(const MeterCore& meter) {
  // There is no current memory reading: memory goes to the history only.
  return {meter.m_curDown, meter.m_curUp, meter.m_curCpu, 0, meter.m_curRead, meter.m_curWrite, 0};
}

void Push(MeterCore& meter, const SampleSet& s) {
  meter.PushSamples({s.down, s.up}, s.cpu, s.mem, {s.read, s.write}, s.time);
}

// Every field of every pass distinct from every other.
SampleSet SetOfPass(int pass) {
  return {1000 + pass, 2000 + pass, 3000 + pass,         4000 + pass,
          5000 + pass, 6000 + pass, 1'700'000'000 + pass};
}

// --- Start values and client size -------------------------------------------------------

void MessUpState(MeterCore& meter) {
  Push(meter, SetOfPass(1));
  meter.m_netScaleMax = 10;
  meter.m_diskScaleMax = 20;
  meter.m_cpuShare = meter.m_memShare = meter.m_netShare = meter.m_diskShare = 0.5;
  meter.m_netAnimStep = 5;
  meter.m_diskAnimStep = 7;
  meter.m_hoverOffset = 42;
  meter.m_trackingLeave = meter.m_dragging = meter.m_resizing = meter.m_rendering = true;
  meter.m_hitZone = ZoneTopLeft;
  meter.m_resizeZone = ZoneBottom;
  meter.m_settings = {true, true, true, true};
  meter.m_transparency = 40;
  meter.m_rebootText = L"Pending Renames";
  meter.m_rebootState = 2;
  meter.m_frameTick = 7;
}

TEST(MeterCoreState, ConstructedAndResetStateHoldStartValues) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "used, then ResetState" : "freshly constructed");
    FakeMeter meter;
    if (reset) {
      MessUpState(meter);
      meter.ResetState();
    }
    for (int i = 0; i < kHistoryLength; ++i) EXPECT_EQ(EntryAt(meter, i), SampleSet{}) << i;
    EXPECT_EQ(CurrentReadings(meter), SampleSet{});
    EXPECT_EQ(meter.m_netScaleMax, 0);
    EXPECT_EQ(meter.m_diskScaleMax, 0);
    EXPECT_EQ(meter.m_cpuShare, 0.25);
    EXPECT_EQ(meter.m_memShare, 0.25);
    EXPECT_EQ(meter.m_netShare, 0.25);
    EXPECT_EQ(meter.m_diskShare, 0.25);
    EXPECT_FALSE(meter.NetTransition().Running());
    EXPECT_FALSE(meter.DiskTransition().Running());
    EXPECT_EQ(meter.m_hoverOffset, -1);
    EXPECT_FALSE(meter.m_trackingLeave);
    EXPECT_FALSE(meter.m_dragging);
    EXPECT_FALSE(meter.m_resizing);
    EXPECT_EQ(meter.m_hitZone, ZoneNone);
    EXPECT_EQ(meter.m_resizeZone, ZoneNone);
    EXPECT_FALSE(meter.m_settings.m_onTop);
    EXPECT_FALSE(meter.m_settings.m_light);
    EXPECT_FALSE(meter.m_settings.m_renames);
    EXPECT_FALSE(meter.m_settings.m_clickThrough);
    EXPECT_EQ(meter.m_transparency, 0);
    EXPECT_TRUE(meter.m_rebootText.empty());
    EXPECT_EQ(meter.m_rebootState, 0);
    EXPECT_FALSE(meter.m_rendering);
    EXPECT_EQ(meter.m_frameTick, 0);
  }
}

TEST(MeterCoreState, SetClientSizeCapsHeightAt512) {
  struct Row {
    int32_t width, height, storedHeight;
  };
  const Row rows[] = {{400, 150, 150}, {400, 512, 512}, {400, 513, 512}, {1280, 2000, 512}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
    FakeMeter meter;
    meter.SetClientSize(row.width, row.height);
    EXPECT_EQ(meter.m_clientSize.cx, row.width);
    EXPECT_EQ(meter.m_clientSize.cy, row.storedHeight);
  }
}

// --- Histories ----------------------------------------------------------------------------

TEST(MeterCoreHistory, FirstPassFillsOnlyEntry255AndTheCurrentReadings) {
  FakeMeter meter;
  meter.m_lastNetIn = 1'000'000;
  meter.m_lastNetOut = 50'000;
  meter.receivedTotal = 1'012'345;
  meter.sentTotal = 50'628;
  meter.cpuReading = 37;
  meter.memReading = 64;
  meter.diskReading = {5000, 7000};
  meter.timeReading = 1'700'000'000;

  RunSamplingPass(meter);

  EXPECT_EQ(EntryAt(meter, 255), (SampleSet{12345, 628, 37, 64, 5000, 7000, 1'700'000'000}));
  for (int i = 0; i < 255; ++i) EXPECT_EQ(EntryAt(meter, i), SampleSet{}) << i;
  EXPECT_EQ(CurrentReadings(meter), (SampleSet{12345, 628, 37, 0, 5000, 7000, 0}));
}

TEST(MeterCoreHistory, After300PassesEntry0HoldsPass45) {
  FakeMeter meter;
  for (int pass = 1; pass <= 300; ++pass) Push(meter, SetOfPass(pass));

  EXPECT_EQ(EntryAt(meter, 0), SetOfPass(45));
  for (int i = 0; i < kHistoryLength; ++i) EXPECT_EQ(EntryAt(meter, i), SetOfPass(45 + i)) << i;
  SampleSet current = SetOfPass(300);
  current.mem = current.time = 0;
  EXPECT_EQ(CurrentReadings(meter), current);
}

// --- Network difference -------------------------------------------------------------------

TEST(WrappedDifference, GivesTheSignedPerPassFigure) {
  struct Row {
    uint32_t now, previous;
    int32_t difference;
  };
  const Row rows[] = {
      {1500, 1000, 500},  {5, 0xFFFFFFFBu, 10}, {0, 0xFFFFFFFFu, 1}, {0x800, 0xFFFFF000u, 0x1800},
      {1000, 1500, -500}, {0, 70000, -70000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.now << " after " << row.previous);
    EXPECT_EQ(WrappedDifference(row.now, row.previous), row.difference);
  }
}

TEST(MeterCoreNetwork, SamplingPassStoresWrapSafeDifferencesAndMovesTheBaseline) {
  struct Row {
    const char* name;
    uint32_t lastIn, lastOut, in, out;
    int32_t down, up;
  };
  const Row rows[] = {
      {"steady", 1000, 2000, 1500, 2600, 500, 600},
      {"both counters wrap past 2^32", 0xFFFFF000u, 0xFFFFFFFFu, 0x800, 9, 0x1800, 10},
      {"counters drop", 5000, 70000, 1000, 0, -4000, -70000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeMeter meter;
    meter.m_lastNetIn = row.lastIn;
    meter.m_lastNetOut = row.lastOut;
    meter.receivedTotal = row.in;
    meter.sentTotal = row.out;

    RunSamplingPass(meter);
    EXPECT_EQ(meter.m_netHistory[255].first, row.down);
    EXPECT_EQ(meter.m_netHistory[255].second, row.up);
    EXPECT_EQ(meter.m_curDown, row.down);
    EXPECT_EQ(meter.m_curUp, row.up);
    EXPECT_EQ(meter.m_lastNetIn, row.in);
    EXPECT_EQ(meter.m_lastNetOut, row.out);

    // The next pass measures from the totals of this one.
    meter.receivedTotal = row.in + 300;
    meter.sentTotal = row.out + 40;
    RunSamplingPass(meter);
    EXPECT_EQ(meter.m_netHistory[255].first, 300);
    EXPECT_EQ(meter.m_netHistory[255].second, 40);
    EXPECT_EQ(meter.m_netHistory[254].first, row.down);
  }
}

// --- Timer work ---------------------------------------------------------------------------

TEST(MeterCoreTimers, FrameTickSamplesOnEveryTwelfthTickAndDisplaysOnEveryTick) {
  FakeMeter meter;
  for (int tick = 1; tick <= 24; ++tick) {
    SCOPED_TRACE(testing::Message() << "frame tick " << tick);
    meter.calls.clear();
    meter.FrameTick();
    EXPECT_EQ(meter.calls, tick % 12 == 0 ? kPassThenDisplay : kDisplayOnly);
    EXPECT_EQ(meter.m_frameTick, tick % 12);
  }
}

TEST(MeterCoreTimers, TransitionTickDisplaysOnceWhileEitherTransitionRuns) {
  struct Row {
    const char* name;
    bool startNet, startDisk;
  };
  const Row rows[] = {
      {"both idle", false, false},
      {"network only", true, false},
      {"disk only", false, true},
      {"both", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeMeter meter;
    meter.m_netScale = 1.0;
    meter.m_diskScale = 2.0;
    if (row.startNet) meter.NetTransition().Start(3.0);
    if (row.startDisk) meter.DiskTransition().Start(5.0);
    const bool anyRunning = row.startNet || row.startDisk;

    for (int tick = 1; tick <= 22; ++tick) {
      SCOPED_TRACE(testing::Message() << "transition tick " << tick);
      meter.calls.clear();
      meter.TransitionTick();
      EXPECT_EQ(meter.calls, anyRunning && tick <= 20 ? kDisplayOnly : Calls{});
    }
    // Both transitions stepped on every tick: both ended together after 20 ticks.
    EXPECT_EQ(meter.m_netScale, row.startNet ? 3.0 : 1.0);
    EXPECT_EQ(meter.m_diskScale, row.startDisk ? 5.0 : 2.0);
  }
}

// The timer is asked to run while either transition runs and to stop on the tick that ends the
// last of them; a transition that starts while the other runs keeps it going.
TEST(MeterCoreTimers, TheTransitionTimerRunsOnlyWhileATransitionRuns) {
  FakeMeter meter;
  meter.m_netScale = 1.0;
  meter.m_diskScale = 2.0;
  meter.SyncTransitionTimer();
  EXPECT_EQ(meter.timerRequests, std::vector<bool>{false});
  meter.NetTransition().Start(3.0);
  meter.SyncTransitionTimer();
  EXPECT_EQ(meter.timerRequests.back(), true);
  for (int tick = 1; tick <= 30; ++tick) {
    SCOPED_TRACE(testing::Message() << "transition tick " << tick);
    if (tick == 10) meter.DiskTransition().Start(5.0);  // ends on tick 29
    meter.timerRequests.clear();
    meter.TransitionTick();
    EXPECT_EQ(meter.timerRequests, std::vector<bool>{tick < 29});
  }
}

}  // namespace
