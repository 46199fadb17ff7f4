#include "app/monitor_queries_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace {

LONG Saturated(int64_t v) {
  return static_cast<LONG>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A size of zero or less asks about the one pixel at the place, as the pure rule does.
RECT ProbeRect(const PixelRect& r) {
  return {r.x, r.y, Saturated(int64_t{r.x} + std::max(r.width, 1)),
          Saturated(int64_t{r.y} + std::max(r.height, 1))};
}

PixelRect PixelRectOf(const RECT& r) {
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

class SystemMonitorQueries final : public MonitorQueries {
 public:
  bool AnyShows(const PixelRect& r) override {
    const RECT probe = ProbeRect(r);
    return ::MonitorFromRect(&probe, MONITOR_DEFAULTTONULL) != nullptr;
  }
  std::optional<MonitorAreas> Nearest(const PixelRect& r) override {
    const RECT probe = ProbeRect(r);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    const HMONITOR monitor = ::MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !::GetMonitorInfoW(monitor, &info)) return std::nullopt;
    return MonitorAreas{PixelRectOf(info.rcMonitor), PixelRectOf(info.rcWork)};
  }
};

}  // namespace

MonitorQueries& SystemMonitors() {
  static SystemMonitorQueries monitors;
  return monitors;
}
