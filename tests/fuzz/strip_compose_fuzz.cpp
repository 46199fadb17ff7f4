// Frame composition over any state a real meter window can reach. The input drives the window's
// own operations: sampling passes with readings of any value, frame ticks (also any of the twelve
// between two passes outright) and transition ticks, resizes to any stored width (0 to 9,999,999)
// and height, hover positions anywhere a pointer message can put them, leaving, gestures, light
// and dark, restart checks; it may also fill the histories with any values outright. The screen's
// DPI, the text metrics and the uptime are taken from the input too. Every frame goes through the
// real render path and must pass the frame checks, and the scales must stay as the display update
// may leave them.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/pointer_gesture.h"
#include "model/meter_core.h"
#include "probes/memory_figures.h"
#include "render/scale_update.h"
#include "render/strip_frame.h"
#include "render/strip_render.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/checking_painter.h"

namespace {

constexpr int32_t kLargestStoredWidth = 9'999'999;  // the largest "cx" a 7-character text gives

// Restart texts as the check can leave them.
constexpr const wchar_t* kRebootTexts[] = {L"",
                                           L"error CBS",
                                           L"error WSUS",
                                           L"error Pending",
                                           L"Component Based Servicing",
                                           L"Windows Update",
                                           L"Component Based Servicing / Windows Update",
                                           L"Pending File Rename"};

class FuzzMeter : public MeterCore {
 public:
  explicit FuzzMeter(FuzzedDataProvider& input) : in(input), painter(*this, clock) {}

  FuzzedDataProvider& in;
  LocalFrameClock clock;
  CheckingPainter painter;
  StripFrame frame;

  // As the window does: rescale, render (and invalidate).
  void UpdateDisplay(bool immediate) override {
    UpdateScales(*this, immediate);
    RenderStrip();
  }
  // The window renders without rescaling when only the hover position changed.
  void RenderStrip() {
    RenderStripFrame(*this, true, frame, painter, clock);
    FUZZ_CHECK(painter.problem.empty(), painter.problem);
  }

 protected:
  int32_t SampleMemory() override {
    // The window keeps the previous text and load when a reading gives none.
    const MemoryCounts figures{in.ConsumeIntegral<uint64_t>(), in.ConsumeIntegral<uint64_t>(),
                               in.ConsumeIntegral<uint64_t>(), in.ConsumeIntegral<uint64_t>()};
    if (std::optional<MemoryFigures> read = ComputeMemoryFigures(figures)) {
      m_memText = std::move(read->text);
      m_memPercent = read->percent;
    }
    return m_memPercent;
  }
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override {
    if (!in.ConsumeBool()) return false;
    received = in.ConsumeIntegral<uint64_t>();
    sent = in.ConsumeIntegral<uint64_t>();
    return true;
  }
  // Any tick count, also one that stands still or goes back.
  uint64_t ReadTickCount() override { return in.ConsumeIntegral<uint64_t>(); }
  int32_t ReadCpuUsage() override { return in.ConsumeIntegral<int32_t>(); }
  DiskRatePair ReadDiskUsage() override {
    return {in.ConsumeIntegral<int64_t>(), in.ConsumeIntegral<int64_t>()};
  }
  int64_t ReadCalendarTime() override { return in.ConsumeIntegral<int64_t>(); }

 private:
  int32_t m_memPercent = 0;
};

void FillHistories(FuzzMeter& m) {
  for (int i = 0; i < kHistoryLength; ++i) {
    m.m_netHistory[i] = {m.in.ConsumeIntegral<int64_t>(), m.in.ConsumeIntegral<int64_t>()};
    m.m_cpuHistory[i] = m.in.ConsumeIntegral<int32_t>();
    m.m_memHistory[i] = m.in.ConsumeIntegral<int32_t>();
    m.m_diskHistory[i] = {m.in.ConsumeIntegral<int64_t>(), m.in.ConsumeIntegral<int64_t>()};
    m.m_timeHistory[i] = m.in.ConsumeIntegral<int64_t>();
  }
}

void Resize(FuzzMeter& m) {
  // As the size message does: the client size stored, then an immediate update.
  m.SetClientSize(m.in.ConsumeIntegralInRange<int32_t>(0, kLargestStoredWidth),
                  m.in.ConsumeIntegralInRange<int32_t>(0, kLargestStoredWidth));
  m.UpdateDisplay(true);
}

void MovePointer(FuzzMeter& m) {
  // Client x of a pointer message is 16 bits; the right edge is the client width.
  const int32_t x = m.in.ConsumeIntegral<int16_t>();
  if (TrackHover(m, m.m_clientSize.cx, x)) {
    m.RenderStrip();
    if (!m.m_trackingLeave) m.m_trackingLeave = m.in.ConsumeBool();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  FuzzMeter meter(in);
  meter.ResetState();
  meter.m_dpi = in.ConsumeIntegralInRange<int32_t>(0, 960);
  meter.painter.measurer.charWidth = in.ConsumeIntegralInRange<int32_t>(0, 64);
  meter.painter.measurer.lineHeight = in.ConsumeIntegralInRange<int32_t>(0, 300);
  meter.clock.ticks = in.ConsumeIntegral<uint64_t>();
  Resize(meter);

  for (int op = 0; op < 200 && in.remaining_bytes() > 0; ++op) {
    switch (in.ConsumeIntegralInRange<int>(0, 12)) {
      case 0:
        FillHistories(meter);
        break;
      case 1:
      case 2:
        meter.FrameTick();
        break;
      case 3:
      case 4:
        meter.TransitionTick();
        break;
      case 5:
        Resize(meter);
        break;
      case 6:
        MovePointer(meter);
        break;
      case 7:
        if (EndHover(meter)) meter.UpdateDisplay(false);
        break;
      case 8:
        if (meter.m_dragging || meter.m_resizing) {
          EndGesture(meter);
        } else {
          meter.m_hitZone = static_cast<HitZone>(in.ConsumeIntegralInRange<int32_t>(0, 8));
          BeginGesture(meter, {});
        }
        break;
      case 9:
        meter.m_settings.m_light = !meter.m_settings.m_light;
        break;
      case 10:
        meter.m_rebootState = in.ConsumeIntegralInRange<int32_t>(0, 2);
        meter.m_rebootText = in.PickValueInArray(kRebootTexts);
        break;
      case 11:
        meter.clock.ticks = in.ConsumeIntegral<uint64_t>();
        break;
      case 12:
        // Any of the frame ticks between two passes, without the ticks before it.
        meter.m_frameTick = in.ConsumeIntegralInRange<int32_t>(0, kSamplePassTicks - 1);
        meter.UpdateDisplay(false);
        break;
    }
  }
  meter.UpdateDisplay(false);
  return 0;
}
