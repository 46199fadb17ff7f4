#pragma once
// The platform-free part of the meter window: its state record, the sample histories, the
// eased scale transitions and the timer work. The window class derives from it and supplies
// the probes and the display through the virtual hooks.

#include <array>
#include <cstdint>
#include <string>

#include "model/easing.h"
#include "model/pixel_types.h"
#include "model/setting_flags.h"
#include "model/viewer_presence.h"

constexpr int kHistoryLength = 256;
constexpr int kSamplePassTicks = 12;  // frame ticks per sampling pass
constexpr int32_t kMaxClientHeight = 512;

// One sample of a two-curve band.
template <class T>
struct SamplePair {
  T first = 0;
  T second = 0;
};
// Download and upload, bytes per second: in 64 bits, since a 25-gigabit link, or a 10-gigabit
// one whose pass came late, moves more than 2 GiB in a pass.
using RatePair = SamplePair<int64_t>;
// Disk read and write, bytes per second: in 64 bits, since fast disks move more than 2 GiB/s.
using DiskRatePair = SamplePair<int64_t>;

// Pointer zones of the strip.
enum HitZone : int32_t {
  ZoneNone = 0,
  ZoneLeft = 1,
  ZoneTopLeft = 2,
  ZoneTop = 3,
  ZoneTopRight = 4,
  ZoneRight = 5,
  ZoneBottomRight = 6,
  ZoneBottom = 7,
  ZoneBottomLeft = 8,
};

// What a 64-bit octet count moved from `before` to `now`. Such counts do not wrap in a machine's
// life; one that went down was started again from 0 (an adapter reset after sleep, a driver
// reload), so what it holds now is what it counted since.
uint64_t CountedSince(uint64_t now, uint64_t before);

// Bytes that passed in elapsedMs milliseconds as bytes per second, rounded to the nearest whole
// byte (halves away from zero) and held to 64 bits. A clock that did not move (it cannot, a pass
// apart) leaves the bytes as they are.
int64_t BytesPerSecond(uint64_t bytes, uint64_t elapsedMs);

class MeterCore {
 public:
  MeterCore() = default;
  virtual ~MeterCore() = default;
  MeterCore(const MeterCore&) = delete;
  MeterCore& operator=(const MeterCore&) = delete;

  // Clears the histories and gives the rest of the record its start values.
  void ResetState();

  // Appends one sample set: every history moves one place towards index 0.
  void PushSamples(RatePair net, int32_t cpu, int32_t mem, DiskRatePair disk, int64_t time);

  // Work of one frame-timer tick: a sampling pass on every 12th tick, then a display update.
  void FrameTick();
  // Work of one transition-timer tick: steps both transitions, redraws if either ran, and stops
  // the timer once neither runs.
  void TransitionTick();
  // Starts or stops the transition timer to match whether a transition runs and is seen. Called
  // after every rescaling, where transitions start or are dropped.
  void SyncTransitionTimer() {
    RunTransitionTimer(Seen() && (m_netAnimStep != 0 || m_diskAnimStep != 0));
  }

  // The session and the console's display, as the system reports their changes. While no one can
  // see the strip no frame is drawn and the frame timer ticks once a sampling pass; the first
  // frame is drawn as soon as someone can see it again.
  void SessionChanged(uint32_t change);
  void ConsoleDisplayChanged(uint32_t state, bool remoteSession);
  bool Seen() const { return m_presence.Seen(); }
  // Asks whether the strip is out of view on its desktop (StripHidden) and follows the answer as
  // it follows the session: called once a sampling pass, and when the window is minimised or
  // shown again.
  void LookAtStrip();

  // The strip's monitor has another DPI now (it was moved to another monitor, or the monitor's
  // scale changed): the texts, their offsets and fonts follow at once. The strip keeps its size
  // in pixels. A DPI of 0 or less is no DPI and changes nothing.
  void DpiChanged(int32_t dpi);

  ScaleTransition NetTransition() {
    return {m_netAnimStep, m_netAnimFrom, m_netAnimTo, m_netScale};
  }
  ScaleTransition DiskTransition() {
    return {m_diskAnimStep, m_diskAnimFrom, m_diskAnimTo, m_diskScale};
  }

  // The network totals that the first sampling pass measures from, and when they were read.
  void TakeFirstNetworkTotals();

  // Stores the client size, holding the height to what the off-screen frame can show.
  void SetClientSize(int32_t width, int32_t height);

 protected:
  // Readings of one sampling pass, taken in this order.
  virtual int32_t SampleMemory() = 0;
  // The received and sent byte totals; false when they could not be read now, and are those of
  // the last read.
  virtual bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) = 0;
  // Milliseconds since the system started, in 64 bits: the time between two network reads.
  virtual uint64_t ReadTickCount() = 0;
  virtual int32_t ReadCpuUsage() = 0;
  virtual DiskRatePair ReadDiskUsage() = 0;
  virtual int64_t ReadCalendarTime() = 0;
  // Rescale, render and show.
  virtual void UpdateDisplay(bool immediate) = 0;
  // The transition timer ticks only while it has a transition to step: a timer with nothing to
  // do still costs a round trip through the system on every tick.
  virtual void RunTransitionTimer(bool) {}
  // Sets the frame timer to tick once a sampling pass (perPass) or once a frame; false when it
  // could not be changed and ticks as before.
  virtual bool PaceFrames(bool) { return true; }
  // Whether the strip is out of view on its desktop though the session is seen.
  virtual bool StripHidden() { return false; }

 private:
  void SamplingPass();
  // Follows a change of the presence that was `wasSeen` before it.
  void FollowPresence(bool wasSeen);

 public:
  // The state record, in declared order (the window adds its OS-owned members).
  uint64_t m_lastNetIn = 0;
  uint64_t m_lastNetOut = 0;
  // When m_lastNetIn and m_lastNetOut were read (tick count, ms).
  uint64_t m_lastNetTick = 0;
  std::array<RatePair, kHistoryLength> m_netHistory{};
  std::array<int32_t, kHistoryLength> m_cpuHistory{};
  std::array<int32_t, kHistoryLength> m_memHistory{};
  std::array<DiskRatePair, kHistoryLength> m_diskHistory{};
  std::array<int64_t, kHistoryLength> m_timeHistory{};
  int64_t m_netScaleMax = 0;
  int64_t m_diskScaleMax = 0;
  int64_t m_curDown = 0;
  int64_t m_curUp = 0;
  int64_t m_curRead = 0;
  int64_t m_curWrite = 0;
  int32_t m_curCpu = 0;
  bool m_dragging = false;
  PixelPoint m_dragAnchor{};
  PixelSize m_clientSize{};
  double m_netScale = 0.0;
  double m_diskScale = 0.0;
  int32_t m_netAnimStep = 0;
  double m_netAnimFrom = 0.0;
  double m_netAnimTo = 0.0;
  int32_t m_diskAnimStep = 0;
  double m_diskAnimFrom = 0.0;
  double m_diskAnimTo = 0.0;
  HitZone m_hitZone = ZoneNone;
  bool m_resizing = false;
  HitZone m_resizeZone = ZoneNone;
  std::wstring m_rebootText;
  int32_t m_rebootState = 0;
  std::wstring m_memText;
  int32_t m_hoverOffset = -1;
  bool m_trackingLeave = false;
  bool m_rendering = false;
  int32_t m_frameTick = 0;
  int32_t m_dpi = 0;
  SettingFlags m_settings;  // m_onTop, m_light, m_renames, m_clickThrough
  int32_t m_transparency = 0;
  double m_cpuShare = 0.25;
  double m_memShare = 0.25;
  double m_netShare = 0.25;
  double m_diskShare = 0.25;
  ViewerPresence m_presence;
  // Frame ticks per sampling pass: kSamplePassTicks, or 1 while the timer ticks once a pass.
  int32_t m_passTicks = kSamplePassTicks;
};
