#include "model/meter_core.h"

#include <algorithm>

int32_t WrappedDifference(uint32_t now, uint32_t previous) {
  // Unsigned subtraction wraps modulo 2^32; the conversion keeps the low 32 bits.
  return static_cast<int32_t>(now - previous);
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

void MeterCore::PushSamples(RatePair net, int32_t cpu, int32_t mem, RatePair disk, int64_t time) {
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
  uint32_t received = 0;
  uint32_t sent = 0;
  SampleNetworkTotals(received, sent);
  const RatePair net{WrappedDifference(received, m_lastNetIn),
                     WrappedDifference(sent, m_lastNetOut)};
  const int32_t cpu = ReadCpuUsage();
  const RatePair disk = ReadDiskUsage();
  const int64_t time = ReadCalendarTime();
  PushSamples(net, cpu, mem, disk, time);
  m_lastNetIn = received;
  m_lastNetOut = sent;
}

void MeterCore::FrameTick() {
  if (++m_frameTick >= kSamplePassTicks) {
    m_frameTick = 0;
    SamplingPass();
  }
  UpdateDisplay(false);
}

void MeterCore::TransitionTick() {
  const bool netRan = NetTransition().Step();
  const bool diskRan = DiskTransition().Step();
  if (netRan || diskRan) UpdateDisplay(false);
  SyncTransitionTimer();
}

void MeterCore::SetClientSize(int32_t width, int32_t height) {
  m_clientSize = {width, std::min(height, kMaxClientHeight)};
}
