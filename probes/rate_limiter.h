#pragma once
// The rate limit of the counter objects before a collection, on the objects' own
// fields: m_lastRun (the tick count of the last collection) and m_minInterval.

#include <atomic>
#include <cstdint>

// True while `now` lies within the interval that began at `last`: last <= now and
// now <= last + minInterval, the sum wrapping in unsigned 32-bit arithmetic. Exactly
// minInterval ms after `last` is still within; a `now` below `last` (the tick count wrapped) is
// not.
bool WithinInterval(uint32_t last, uint32_t now, uint32_t minInterval);

// Atomically exchanges lastRun with `now`; true when the exchanged-out value is still the
// `last` that the caller read before it checked the interval, i.e. this caller claimed the
// collection. A false result means another caller claimed it in between: do not collect.
bool ClaimCollection(std::atomic<uint32_t>& lastRun, uint32_t last, uint32_t now);

// Reads lastRun once, checks the interval from it, and claims the collection: true when the
// caller at `now` must collect (exactly one collection is claimed among simultaneous callers
// that find the interval passed).
bool BeginCollection(std::atomic<uint32_t>& lastRun, uint32_t minInterval, uint32_t now);
