// Long life in-process: many sampling passes through the meter's own timer work (frame ticks with
// their sampling pass and probe hooks, transition ticks), the display update's rescaling and the
// real frame path, with readings drawn from tables of hostile values: 0, negative values,
// INT32_MIN and INT32_MAX, octet totals that wrap, a tick count that crosses 2^32 and a calendar
// time that goes backwards, and client sizes from 0 to 9,999,999. Under the sanitizers of the
// native tree nothing may be reported, every pass must store what it read, and every composed
// frame must pass the frame checks. VANTIC_LONG_LIFE_PASSES sets the number of passes; make soak
// runs 200,000, make test the short form.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/pointer_gesture.h"
#include "model/meter_core.h"
#include "probes/memory_figures.h"
#include "probes/rate_limiter.h"
#include "render/scale_update.h"
#include "render/strip_frame.h"
#include "render/strip_render.h"
#include "tests/support/checking_painter.h"

namespace {

constexpr int32_t kHostile[] = {
    0,       1,       -1,       50,      100,       101,       -100,          1023,         1024,
    1048575, 1048576, 10485760, 2000000, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1};
// Disk rates: the same, and the 64-bit rates of fast disks and their extremes.
constexpr int64_t kHostileDisk[] = {0,         1,         -1,           1023,       1048576,
                                    INT32_MIN, INT32_MAX, 2147483648,   3000000000, 6000000000,
                                    INT64_MAX, INT64_MIN, INT64_MAX - 1};
// Octets between two passes: nothing, a little, a lot, amounts past 32 bits (a 3 GB/s and a
// 12 GB/s link) and so much that the 64-bit total overflows within a few passes: a total that
// comes out lower than the one before counts as started again from 0.
constexpr uint64_t kOctetSteps[] = {0,          1,          1500,        65535,
                                    1000000,    0x7FFFFFFF, 0x80000000,  0xFFFFFFFF,
                                    0x12345678, 3000000000, 12000000000, uint64_t{1} << 62};
// Calendar times a clock can give besides its steady second: backwards by an hour and by a day,
// 0 (a slot never filled), the failure value, and times no local-time conversion can take.
constexpr int64_t kTimeJumps[] = {-3600, -86400, 0, -1, INT64_MAX, INT64_MIN, 32503680000};
constexpr int32_t kWidths[] = {0, 1, 4, 5, 127, 128, 400, 1279, 1280, 1281, 4096, 9999999};
constexpr int32_t kHeights[] = {0, 1, 2, 3, 4, 5, 37, 132, 150, 511, 512, 513, 9999999};
constexpr int32_t kPointerX[] = {-32768, -1, 0, 1, 4, 5, 9, 200, 1279, 1280, 32767};
constexpr int32_t kRebootStates[] = {0, 1, 2, 2};
constexpr const wchar_t* kRebootTexts[] = {L"", L"error CBS", L"Windows Update",
                                           L"Component Based Servicing / Windows Update",
                                           L"Pending File Rename"};
constexpr MemoryCounts kMemoryFigures[] = {
    {4194304, 1572864, 4980736, 4096}, {0, 0, 0, 4096}, {1, ~0ull, 1, 1u << 20}, {3, 1, 3, 1}};
// The tick count starts 20 s before its 32 bits wrap.
constexpr uint64_t kFirstTick = (uint64_t{1} << 32) - 20000;
constexpr uint64_t kFrameMs = 83;
constexpr uint32_t kCounterIntervalMs = 500;

int PassesToRun() {
  const char* text = std::getenv("VANTIC_LONG_LIFE_PASSES");
  return text ? std::atoi(text) : 3000;
}

// Picks table rows: a fixed sequence, so that a failure repeats.
class Picker {
 public:
  template <class T, size_t N>
  const T& From(const T (&table)[N]) {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return table[(m_state >> 33) % N];
  }

 private:
  uint64_t m_state = 1;
};

// The readings one pass gives, as the pass must store them.
struct PassReadings {
  int32_t mem = 0, cpu = 0;
  int64_t down = 0, up = 0, read = 0, write = 0, time = 0;
};

class LongLifeMeter : public MeterCore {
 public:
  LongLifeMeter() : painter(*this, clock) {}

  LocalFrameClock clock;
  CheckingPainter painter;
  StripFrame frame;
  Picker pick;
  PassReadings last;          // what the latest pass read
  bool composeFrames = true;  // whether display updates render
  int collections = 0;        // counter collections that the rate limit let through

  // As the window: rescale, then render.
  void UpdateDisplay(bool immediate) override {
    UpdateScales(*this, immediate);
    if (composeFrames) Render();
  }
  void Render() { RenderStripFrame(*this, true, frame, painter, clock); }

 protected:
  int32_t SampleMemory() override {
    // As the window: a reading that gives no figures keeps the previous text.
    if (std::optional<MemoryFigures> read = ComputeMemoryFigures(pick.From(kMemoryFigures))) {
      m_memText = std::move(read->text);
    }
    return last.mem = pick.From(kHostile);
  }
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override {
    const uint64_t stepIn = pick.From(kOctetSteps);
    const uint64_t stepOut = pick.From(kOctetSteps);
    received = m_lastNetIn + stepIn;  // wraps past 2^64 at times
    sent = m_lastNetOut + stepOut;
    // The figure is the step, or the whole new total when the total came out lower; both held
    // to the 64-bit signed range.
    const auto figure = [](uint64_t total, uint64_t before, uint64_t step) {
      const uint64_t bytes = total < before ? total : step;
      return static_cast<int64_t>(std::min<uint64_t>(bytes, INT64_MAX));
    };
    last.down = figure(received, m_lastNetIn, stepIn);
    last.up = figure(sent, m_lastNetOut, stepOut);
    return true;
  }
  // Reads exactly a second apart, so that the figures are the bytes of a pass as they are.
  uint64_t ReadTickCount() override { return m_netTicks += 1000; }
  int32_t ReadCpuUsage() override {
    // The counters' rate limit over the 32-bit tick count: a pass every 996 ms always collects,
    // also across the wrap.
    if (BeginCollection(m_lastRun, kCounterIntervalMs, static_cast<uint32_t>(clock.ticks))) {
      ++collections;
    }
    return last.cpu = pick.From(kHostile);
  }
  DiskRatePair ReadDiskUsage() override {
    last.read = pick.From(kHostileDisk);
    last.write = pick.From(kHostileDisk);
    return {last.read, last.write};
  }
  int64_t ReadCalendarTime() override {
    ++m_steadyTime;
    const bool jump = pick.From(kHostile) == 0;  // about one pass in seventeen
    if (jump) {
      const int64_t by = pick.From(kTimeJumps);
      // The steady clock goes back with the small jumps; the others are single odd readings.
      if (by == -3600 || by == -86400) {
        m_steadyTime += by;
      } else {
        return last.time = by;
      }
    }
    return last.time = m_steadyTime;
  }

 private:
  std::atomic<uint32_t> m_lastRun{static_cast<uint32_t>(kFirstTick)};
  int64_t m_steadyTime = 1'700'000'000;
  uint64_t m_netTicks = 0;
};

// What a pass must have stored at the newest index, and the one before it one index down.
std::string PassProblem(const LongLifeMeter& m, const PassReadings& r, const PassReadings& before,
                        int pass) {
  const bool stored = m.m_netHistory[255].first == r.down && m.m_netHistory[255].second == r.up &&
                      m.m_cpuHistory[255] == r.cpu && m.m_memHistory[255] == r.mem &&
                      m.m_diskHistory[255].first == r.read &&
                      m.m_diskHistory[255].second == r.write && m.m_timeHistory[255] == r.time;
  const bool current = m.m_curDown == r.down && m.m_curUp == r.up && m.m_curCpu == r.cpu &&
                       m.m_curRead == r.read && m.m_curWrite == r.write;
  const bool shifted =
      pass == 0 || (m.m_netHistory[254].first == before.down && m.m_memHistory[254] == before.mem &&
                    m.m_timeHistory[254] == before.time);
  if (stored && current && shifted) return {};
  return "pass " + std::to_string(pass) + ": readings not stored as read";
}

TEST(LongLife, SamplingPassesWithHostileReadingsAndSizes) {
  const int passes = PassesToRun();
  ASSERT_GT(passes, 0);
  LongLifeMeter meter;
  meter.ResetState();
  meter.m_dpi = 120;
  meter.clock.ticks = kFirstTick;
  meter.SetClientSize(400, 150);
  meter.UpdateDisplay(true);

  int survived = 0;
  for (int pass = 0; pass < passes; ++pass) {
    Picker& pick = meter.pick;
    if (pass % 13 == 0) {
      // A resize, as the size message makes it: stored, then an immediate update.
      meter.SetClientSize(pick.From(kWidths), pick.From(kHeights));
      meter.UpdateDisplay(true);
    }
    if (pass % 5 == 0 && TrackHover(meter, meter.m_clientSize.cx, pick.From(kPointerX))) {
      meter.Render();
      meter.m_trackingLeave = true;
    }
    if (pass % 7 == 0 && EndHover(meter)) meter.UpdateDisplay(false);
    if (pass % 50 == 0) meter.m_settings.m_light = !meter.m_settings.m_light;
    if (pass % 60 == 0) {
      meter.m_rebootState = pick.From(kRebootStates);
      meter.m_rebootText = pick.From(kRebootTexts);
    }

    // Twelve frame ticks, the twelfth with the sampling pass, each followed by the transition
    // ticks of 83 ms at 17 ms. One frame tick in twelve renders, a different one each pass, and
    // so does every tick that steps a transition.
    const PassReadings before = meter.last;
    for (int tick = 0; tick < kSamplePassTicks; ++tick) {
      meter.clock.ticks += kFrameMs;
      meter.composeFrames = tick == pass % kSamplePassTicks;
      meter.FrameTick();
      meter.composeFrames = true;
      for (int step = 0; step < 5; ++step) meter.TransitionTick();
    }
    const std::string problem = PassProblem(meter, meter.last, before, pass);
    ASSERT_EQ(problem, "");
    ASSERT_EQ(meter.painter.problem, "") << "at pass " << pass;
    ASSERT_EQ(meter.collections, pass + 1) << "a pass whose counters did not collect";
    survived = pass + 1;
  }
  EXPECT_GT(meter.clock.ticks, uint64_t{1} << 32);
  std::printf("long life: %d passes survived, %zu frames composed and checked\n", survived,
              meter.painter.frames);
  RecordProperty("passes_survived", survived);
}

}  // namespace
