// MeterCore: start values, client size, histories, the sampling pass and the timer work.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
  uint64_t receivedTotal = 0;
  uint64_t sentTotal = 0;
  bool networkRead = true;
  // The tick count moves this far at each read: a second, so that figures are the bytes of a pass.
  uint64_t tickStep = 1000;
  uint64_t tickNow = 0;
  int32_t cpuReading = 0;
  DiskRatePair diskReading{};
  int64_t timeReading = 0;
  // What the transition timer was last asked to do, if anything.
  std::vector<bool> timerRequests;

 protected:
  int32_t SampleMemory() override {
    calls.push_back("memory");
    return memReading;
  }
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override {
    calls.push_back("network");
    if (!networkRead) return false;
    received = receivedTotal;
    sent = sentTotal;
    return true;
  }
  uint64_t ReadTickCount() override { return tickNow += tickStep; }
  int32_t ReadCpuUsage() override {
    calls.push_back("cpu");
    return cpuReading;
  }
  DiskRatePair ReadDiskUsage() override {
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
  bool PaceFrames(bool perPass) override {
    paceRequests.push_back(perPass);
    return paceWorks;
  }
  bool StripHidden() override {
    ++hiddenQueries;
    return hidden;
  }

 public:
  // Whether the strip is out of view on its desktop, and how often that was asked.
  bool hidden = false;
  int hiddenQueries = 0;
  // What the frame timer was asked to do, and whether it could.
  std::vector<bool> paceRequests;
  bool paceWorks = true;
};

using Calls = std::vector<std::string>;
const Calls kDisplayOnly = {"display(false)"};
const Calls kPassThenDisplay = {"memory", "network", "cpu", "disk", "time", "display(false)"};

void RunSamplingPass(FakeMeter& meter) {
  for (int tick = 0; tick < 12; ++tick) meter.FrameTick();
}

// Entry i of the five histories, which together hold one sample set.
struct SampleSet {
  int64_t down = 0;
  int64_t up = 0;
  int32_t cpu = 0;
  int32_t mem = 0;
  int64_t read = 0;
  int64_t write = 0;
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

TEST(CountedSince, GivesWhatA64BitCountMovedAndTakesADropAsARestartFromZero) {
  struct Row {
    uint64_t now, previous;
    uint64_t counted;
  };
  const Row rows[] = {
      {1500, 1000, 500},
      {0x1'0000'0800, 0xFFFFF000u, 0x1800},             // past 2^32: no wrap of its own
      {15'000'000'000, 3'000'000'000, 12'000'000'000},  // 12 GB in a pass
      {1000, 1000, 0},
      {1000, 1500, 1000},  // went down: started again from 0 and counted 1000 since
      {0, 70000, 0},
      {5, UINT64_MAX, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.now << " after " << row.previous);
    EXPECT_EQ(CountedSince(row.now, row.previous), row.counted);
  }
}

TEST(MeterCoreNetwork, SamplingPassStoresWhatTheTotalsMovedAndMovesTheBaseline) {
  struct Row {
    const char* name;
    uint64_t lastIn, lastOut, in, out;
    int64_t down, up;
  };
  const Row rows[] = {
      {"steady", 1000, 2000, 1500, 2600, 500, 600},
      {"both totals pass 2^32", 0xFFFFF000u, 0xFFFFFFFFu, 0x1'0000'0800, 0x1'0000'0009, 0x1800, 10},
      {"3 GB and 12 GB in a pass", 5, 7, 3'000'000'005, 12'000'000'007, 3'000'000'000,
       12'000'000'000},
      {"totals that went down start again from 0", 5000, 70000, 1000, 0, 1000, 0},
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

// --- Network rates per second of real time ----------------------------------------------------

TEST(BytesPerSecond, DividesByTheTimeThatPassedAndRounds) {
  struct Row {
    uint64_t bytes;
    uint64_t elapsedMs;
    int64_t rate;
  };
  const Row rows[] = {
      {1000, 1000, 1000},
      {1125, 1125, 1000},
      {1000, 996, 1004},  // a nominal pass: 0.4 % more than its bytes
      {3, 2000, 2},       // 1.5: halves away from zero
      {0, 1125, 0},
      {1000, 0, 1000},  // a clock that did not move: the bytes as they are
      {INT32_MAX, 1000, INT32_MAX},
      {INT32_MAX, 500, 4294967294},  // a late pass's rate past 32 bits, no longer held there
      {3'221'225'472, 1000, 3'221'225'472},
      {12'000'000'000, 1500, 8'000'000'000},
      {UINT64_MAX, 1000, INT64_MAX},
      {UINT64_MAX, 0, INT64_MAX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.bytes << " bytes in " << row.elapsedMs << " ms");
    EXPECT_EQ(BytesPerSecond(row.bytes, row.elapsedMs), row.rate);
  }
}

// The frame timer's ticks come when the system delivers them: rounded up to its 15.625 ms tick
// (93.75 ms instead of 83), or late under load. The interfaces move 1.5 MB/s down and 0.3 MB/s
// up of real time, counted to the millisecond as the tick count reads it; every pass must show
// exactly that, however long it lasted. A pass whose read fails shows nothing, and the next one
// the same rate again.
TEST(MeterCoreNetwork, RatesArePerSecondOfRealTimeWhateverTheTicksDo) {
  struct Row {
    const char* name;
    double gapMs;    // between two frame ticks
    int stallTick;   // this tick comes 300 ms late (0: none)
    int failedPass;  // this pass cannot read the table (0: none)
  };
  const Row rows[] = {
      {"ticks on time", 83.0, 0, 0},
      {"ticks rounded up to the system tick", 93.75, 0, 0},
      {"a tick 300 ms late", 93.75, 30, 0},
      {"a failed read", 93.75, 0, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeMeter meter;
    meter.tickStep = 0;
    double now = 250.0;  // ms since the system started
    const auto atTime = [&meter](double ms) {
      meter.tickNow = static_cast<uint64_t>(ms);
      meter.receivedTotal = 1500 * meter.tickNow;
      meter.sentTotal = 300 * meter.tickNow;
    };
    atTime(now);
    meter.TakeFirstNetworkTotals();
    for (int pass = 1; pass <= 5; ++pass) {
      SCOPED_TRACE(testing::Message() << "pass " << pass);
      meter.networkRead = pass != row.failedPass;
      for (int tick = 1; tick <= 12; ++tick) {
        now += row.gapMs + ((pass - 1) * 12 + tick == row.stallTick ? 300.0 : 0.0);
        atTime(now);
        meter.FrameTick();
      }
      const RatePair expected = pass == row.failedPass ? RatePair{} : RatePair{1500000, 300000};
      EXPECT_EQ(meter.m_netHistory[255].first, expected.first);
      EXPECT_EQ(meter.m_netHistory[255].second, expected.second);
    }
  }
}

// --- Nothing drawn while no one can see ------------------------------------------------------

TEST(ViewerPresence, SessionAndDisplayChanges) {
  struct Row {
    const char* name;
    std::vector<uint32_t> sessionChanges;
    std::optional<uint32_t> display;  // after the session changes
    bool remote;
    bool seen;
  };
  const Row rows[] = {
      {"nothing happened", {}, std::nullopt, false, true},
      {"locked", {kSessionLock}, std::nullopt, false, false},
      {"locked and unlocked", {kSessionLock, kSessionUnlock}, std::nullopt, false, true},
      {"another user on the console", {kSessionConsoleDisconnect}, std::nullopt, false, false},
      {"back on the console",
       {kSessionConsoleDisconnect, kSessionConsoleConnect},
       std::nullopt,
       false,
       true},
      {"remote client gone", {kSessionRemoteDisconnect}, std::nullopt, false, false},
      {"disconnected and locked, then connected: still locked",
       {kSessionLock, kSessionRemoteDisconnect, kSessionRemoteConnect},
       std::nullopt,
       false,
       false},
      {"... and unlocked",
       {kSessionLock, kSessionRemoteDisconnect, kSessionRemoteConnect, kSessionUnlock},
       std::nullopt,
       false,
       true},
      {"logon and logoff change nothing", {0x5, 0x6, 0x9}, std::nullopt, false, true},
      {"display off", {}, kDisplayOff, false, false},
      {"display dimmed", {}, kDisplayDimmed, false, true},
      {"display on", {}, kDisplayOn, false, true},
      {"console display off, session on a remote client", {}, kDisplayOff, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ViewerPresence presence;
    for (const uint32_t change : row.sessionChanges) presence.SessionChanged(change);
    if (row.display) presence.ConsoleDisplayChanged(*row.display, row.remote);
    EXPECT_EQ(presence.Seen(), row.seen);
  }
  // A remote client that connects does not look at the console's display.
  ViewerPresence presence;
  presence.ConsoleDisplayChanged(kDisplayOff, false);
  presence.SessionChanged(kSessionRemoteConnect);
  EXPECT_TRUE(presence.Seen());
}

// Locked, the meter draws nothing and its timer ticks once a pass, each tick a sampling pass;
// unlocked, it draws at once and goes back to twelve frames a pass. The histories go on with
// one sample set per pass throughout.
TEST(MeterCoreTimers, UnseenTheTimerTicksOnceAPassAndNothingIsDrawn) {
  FakeMeter meter;
  meter.timeReading = 1'700'000'000;
  for (int tick = 0; tick < 17; ++tick) meter.FrameTick();
  ASSERT_EQ(meter.m_frameTick, 5);
  meter.m_netScale = 1.0;
  meter.NetTransition().Start(3.0);
  meter.SyncTransitionTimer();
  meter.calls.clear();
  meter.timerRequests.clear();

  meter.SessionChanged(kSessionLock);
  EXPECT_EQ(meter.paceRequests, std::vector<bool>{true});
  EXPECT_EQ(meter.timerRequests, std::vector<bool>{false}) << "the transition waits";
  EXPECT_EQ(meter.calls, Calls{});
  for (int tick = 1; tick <= 3; ++tick) {
    SCOPED_TRACE(testing::Message() << "tick " << tick << " while locked");
    meter.calls.clear();
    meter.FrameTick();
    EXPECT_EQ(meter.calls, (Calls{"memory", "network", "cpu", "disk", "time"}));
  }
  meter.calls.clear();
  meter.TransitionTick();  // one already on its way
  EXPECT_EQ(meter.calls, Calls{});
  EXPECT_EQ(meter.m_netScale, 1.0);

  meter.timerRequests.clear();
  meter.SessionChanged(kSessionUnlock);
  EXPECT_EQ(meter.paceRequests, (std::vector<bool>{true, false}));
  EXPECT_EQ(meter.calls, kDisplayOnly) << "drawn at once";
  EXPECT_EQ(meter.timerRequests, std::vector<bool>{true}) << "the transition goes on";
  for (int tick = 1; tick <= 12; ++tick) {
    meter.calls.clear();
    meter.FrameTick();
    EXPECT_EQ(meter.calls, tick == 12 ? kPassThenDisplay : kDisplayOnly) << "tick " << tick;
  }
  // One pass before the lock, three while locked, one after: five sample sets in a row.
  EXPECT_EQ(meter.m_timeHistory[250], 0);
  for (int i = 251; i < 256; ++i) EXPECT_NE(meter.m_timeHistory[i], 0) << i;
}

// Minimised or on another virtual desktop, the strip is not told when it is seen again: the meter
// looks once a pass (at the same cost while it is out of view, when each tick is a pass), draws
// nothing while it is hidden and draws once as soon as it finds it back. A locked session keeps
// it unseen whatever the strip's own state.
TEST(MeterCoreTimers, AStripOutOfViewIsLookedForOnceAPass) {
  const Calls pass = {"memory", "network", "cpu", "disk", "time"};
  FakeMeter meter;
  for (int tick = 1; tick <= 12; ++tick) meter.FrameTick();
  EXPECT_EQ(meter.hiddenQueries, 1) << "once in twelve frame ticks";

  meter.hidden = true;
  for (int tick = 1; tick <= 12; ++tick) {
    meter.calls.clear();
    meter.FrameTick();
  }
  EXPECT_EQ(meter.calls, pass) << "hidden at the pass: no frame";
  EXPECT_EQ(meter.paceRequests, std::vector<bool>{true});
  for (int tick = 1; tick <= 3; ++tick) {
    meter.calls.clear();
    meter.FrameTick();
    EXPECT_EQ(meter.calls, pass) << "tick " << tick << " while hidden";
  }
  EXPECT_EQ(meter.hiddenQueries, 5);

  meter.hidden = false;
  meter.calls.clear();
  meter.FrameTick();
  Calls drawnOnce = pass;
  drawnOnce.push_back("display(false)");
  EXPECT_EQ(meter.calls, drawnOnce) << "one frame at the pass that finds it back";
  EXPECT_EQ(meter.paceRequests, (std::vector<bool>{true, false}));
  meter.calls.clear();
  meter.FrameTick();
  EXPECT_EQ(meter.calls, kDisplayOnly);

  // Locked and hidden: neither the unlock nor the strip's return alone shows it.
  meter.SessionChanged(kSessionLock);
  meter.hidden = true;
  meter.LookAtStrip();
  meter.calls.clear();
  meter.SessionChanged(kSessionUnlock);
  EXPECT_EQ(meter.calls, Calls{});
  meter.hidden = false;
  meter.LookAtStrip();
  EXPECT_EQ(meter.calls, kDisplayOnly);
}

// A timer that cannot change its period ticks as before: the passes keep their cadence (twelve
// ticks each) and still nothing is drawn.
TEST(MeterCoreTimers, UnseenWithATimerThatKeepsItsPeriod) {
  FakeMeter meter;
  meter.paceWorks = false;
  meter.ConsoleDisplayChanged(kDisplayOff, false);
  for (int tick = 1; tick <= 24; ++tick) {
    meter.calls.clear();
    meter.FrameTick();
    EXPECT_EQ(meter.calls,
              tick % 12 == 0 ? (Calls{"memory", "network", "cpu", "disk", "time"}) : Calls{})
        << "tick " << tick;
  }
  meter.calls.clear();
  meter.ConsoleDisplayChanged(kDisplayDimmed, false);
  EXPECT_EQ(meter.calls, kDisplayOnly);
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
