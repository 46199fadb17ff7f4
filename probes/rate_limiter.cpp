#include "probes/rate_limiter.h"

bool WithinInterval(uint32_t last, uint32_t now, uint32_t minInterval) {
  const uint32_t end = last + minInterval;  // wraps
  return last <= now && now <= end;
}

bool ClaimCollection(std::atomic<uint32_t>& lastRun, uint32_t last, uint32_t now) {
  return lastRun.exchange(now) == last;
}

bool BeginCollection(std::atomic<uint32_t>& lastRun, uint32_t minInterval, uint32_t now) {
  const uint32_t last = lastRun.load();  // one plain read
  if (WithinInterval(last, now, minInterval)) return false;
  return ClaimCollection(lastRun, last, now);
}
