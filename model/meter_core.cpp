#include "model/meter_core.h"

#include <algorithm>
#include <cmath>
#include <limits>

uint64_t CountedSince(uint64_t now, uint64_t before) {
  return now >= before ? now - before : now;
}

int64_t BytesPerSecond(uint64_t bytes, uint64_t elapsedMs) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  if (elapsedMs == 0)
    return bytes > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(bytes);
  const double rate =
      std::round(static_cast<double>(bytes) * 1000.0 / static_cast<double>(elapsedMs));
  // 2^63 is the first double past the range; converting it would be undefined.
  return rate >= 9223372036854775808.0 ? kMax : static_cast<int64_t>(rate);
}

void MeterCore::ResetState() {
  m_netHistory.fill({});
  m_cpuHistory.fill(0);
  m_memHistory.fill(0);
  m_diskHistory.fill({});
  m_timeHistory.fill(0);
  m_curDown = m_curUp = m_curRead = m_curWrite = m_curCpu = 0;
  m_netScaleMax = m_diskScaleMax = 0;
  m_cpuShare = m_memShare = m_netShare = m_diskShare = 0.25;
  m_netAnimStep = m_diskAnimStep = 0;
  m_hoverOffset = -1;
  m_trackingLeave = false;
  m_dragging = false;
  m_resizing = false;
  m_hitZone = ZoneNone;
  m_resizeZone = ZoneNone;
  m_settings = SettingFlags{};
  m_transparency = 0;
  m_rebootText.clear();
  m_rebootState = 0;
  m_rendering = false;
  m_frameTick = 0;
}

void MeterCore::PushSamples(RatePair net, int32_t cpu, int32_t mem, DiskRatePair disk,
                            int64_t time) {
  m_curDown = net.first;
  m_curUp = net.second;
  m_curCpu = cpu;
  m_curRead = disk.first;
  m_curWrite = disk.second;
  const auto shift = [](auto& history, auto value) {
    std::copy(history.begin() + 1, history.end(), history.begin());
    history.back() = value;
  };
  shift(m_netHistory, net);
  shift(m_cpuHistory, cpu);
  shift(m_memHistory, mem);
  shift(m_diskHistory, disk);
  shift(m_timeHistory, time);
}

void MeterCore::SamplingPass() {
  const int32_t mem = SampleMemory();
  uint64_t received = m_lastNetIn;
  uint64_t sent = m_lastNetOut;
  // The frame timer's ticks come late and unevenly (the system rounds them up to its own tick and
  // delivers them only when nothing else waits), so the bytes of a pass are divided by the time
  // that really passed between the two reads. A pass whose read failed shows nothing, and the next
  // good one the bytes since the last good read over the time since then.
  const bool fresh = SampleNetworkTotals(received, sent);
  RatePair net;
  uint64_t now = m_lastNetTick;
  if (fresh) {
    now = ReadTickCount();
    const uint64_t elapsed = now - m_lastNetTick;
    net = {BytesPerSecond(CountedSince(received, m_lastNetIn), elapsed),
           BytesPerSecond(CountedSince(sent, m_lastNetOut), elapsed)};
  }
  const int32_t cpu = ReadCpuUsage();
  const DiskRatePair disk = ReadDiskUsage();
  const int64_t time = ReadCalendarTime();
  PushSamples(net, cpu, mem, disk, time);
  if (fresh) {
    m_lastNetIn = received;
    m_lastNetOut = sent;
    m_lastNetTick = now;
  }
}

void MeterCore::TakeFirstNetworkTotals() {
  SampleNetworkTotals(m_lastNetIn, m_lastNetOut);
  m_lastNetTick = ReadTickCount();
}

void MeterCore::FrameTick() {
  const bool wasSeen = Seen();
  if (++m_frameTick >= m_passTicks) {
    m_frameTick = 0;
    SamplingPass();
    // A change of virtual desktop does not announce itself: looked for once a pass.
    LookAtStrip();
  }
  // A strip seen again has had its frame already.
  if (wasSeen && Seen()) UpdateDisplay(false);
}

void MeterCore::LookAtStrip() {
  const bool wasSeen = Seen();
  m_presence.StripHidden(StripHidden());
  FollowPresence(wasSeen);
}

void MeterCore::DpiChanged(int32_t dpi) {
  if (dpi <= 0 || dpi == m_dpi) return;
  m_dpi = dpi;
  if (Seen()) UpdateDisplay(false);
}

void MeterCore::SessionChanged(uint32_t change) {
  const bool wasSeen = Seen();
  m_presence.SessionChanged(change);
  FollowPresence(wasSeen);
}

void MeterCore::ConsoleDisplayChanged(uint32_t state, bool remoteSession) {
  const bool wasSeen = Seen();
  m_presence.ConsoleDisplayChanged(state, remoteSession);
  FollowPresence(wasSeen);
}

void MeterCore::FollowPresence(bool wasSeen) {
  const bool seen = Seen();
  if (seen == wasSeen) return;
  // Unseen, the timer wakes once a pass instead of twelve times; the pass keeps its cadence.
  if (PaceFrames(!seen)) {
    m_passTicks = seen ? kSamplePassTicks : 1;
    m_frameTick = 0;
  }
  SyncTransitionTimer();
  if (seen) UpdateDisplay(false);
}

void MeterCore::TransitionTick() {
  if (!Seen()) {
    SyncTransitionTimer();  // a tick that was already on its way
    return;
  }
  const bool netRan = NetTransition().Step();
  const bool diskRan = DiskTransition().Step();
  if (netRan || diskRan) UpdateDisplay(false);
  SyncTransitionTimer();
}

void MeterCore::SetClientSize(int32_t width, int32_t height) {
  m_clientSize = {width, std::min(height, kMaxClientHeight)};
}
