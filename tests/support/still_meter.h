#pragma once
// The meter record alone, for tests and benchmarks: the probes read nothing and the display hook
// does nothing, so a caller sets the fields it needs and drives the operations itself.

#include <cstdint>

#include "model/meter_core.h"

class StillMeter : public MeterCore {
 public:
  StillMeter() = default;
  StillMeter(int32_t width, int32_t height, bool light = false) {
    SetClientSize(width, height);
    m_dpi = 96;
    m_settings.m_light = light;
  }

 protected:
  int32_t SampleMemory() override { return 0; }
  bool SampleNetworkTotals(uint64_t& received, uint64_t& sent) override {
    received = sent = 0;
    return true;
  }
  uint64_t ReadTickCount() override { return 0; }
  int32_t ReadCpuUsage() override { return 0; }
  DiskRatePair ReadDiskUsage() override { return {}; }
  int64_t ReadCalendarTime() override { return 0; }
  void UpdateDisplay(bool) override {}
};
