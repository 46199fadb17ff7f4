// The counters' rate limit before a collection.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include "probes/rate_limiter.h"

namespace {

struct IntervalRow {
  const char* name;
  uint32_t last;
  uint32_t now;
  bool within;
};

TEST(RateLimiter, IntervalBoundaries) {
  const IntervalRow rows[] = {
      {"same tick", 1000, 1000, true},
      {"100 ms after", 1000, 1100, true},
      {"499 ms after", 1000, 1499, true},
      {"exactly 500 ms after", 1000, 1500, true},
      {"501 ms after", 1000, 1501, false},
      {"long after", 1000, 90000, false},
      {"wrapped: now below last", 0xFFFFFF00u, 0x00000010u, false},
      {"wrapped: one tick after the top", 0xFFFFFFFFu, 0x00000000u, false},
      {"start at 0, exactly 500", 0, 500, true},
      {"start at 0, 501", 0, 501, false},
      {"top of the range", 0xFFFFFFFFu - 500, 0xFFFFFFFFu, true},
      // The sum last + interval wraps when last is within 500 ms of the top: the comparison is
      // then against the small wrapped sum, so the interval counts as passed (the defined rule).
      {"sum wraps near the top", 0xFFFFFF00u, 0xFFFFFF64u, false},
  };
  for (const IntervalRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WithinInterval(row.last, row.now, 500), row.within);
  }
}

struct CallRow {
  const char* name;
  uint32_t now;
  bool collects;
  uint32_t lastRunAfter;
};

// A sequence of calls on one object, built at tick 10000 (construction starts the interval).
TEST(RateLimiter, CallSequence) {
  std::atomic<uint32_t> lastRun{10000};
  const CallRow rows[] = {
      {"100 ms after construction", 10100, false, 10000},
      {"exactly 500 ms after construction", 10500, false, 10000},
      {"501 ms after construction collects", 10501, true, 10501},
      {"100 ms after that collection", 10601, false, 10501},
      {"exactly 500 ms after it", 11001, false, 10501},
      {"501 ms after it collects", 11002, true, 11002},
      {"a second later collects", 12002, true, 12002},
  };
  for (const CallRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BeginCollection(lastRun, 500, row.now), row.collects);
    EXPECT_EQ(lastRun.load(), row.lastRunAfter);
  }
}

TEST(RateLimiter, FirstCallAfterTickCountWrapCollects) {
  std::atomic<uint32_t> lastRun{0xFFFFFE00u};                // 512 ms before the wrap
  EXPECT_FALSE(BeginCollection(lastRun, 500, 0xFFFFFE64u));  // 100 ms later, before the wrap
  EXPECT_TRUE(BeginCollection(lastRun, 500, 0x00000005u));   // 517 ms later, after the wrap
  EXPECT_EQ(lastRun.load(), 5u);
  EXPECT_FALSE(BeginCollection(lastRun, 500, 0x00000069u));  // 100 ms after that: not again
  // Even a call only 10 ms after a collection just before the wrap collects at once.
  lastRun = 0xFFFFFFFAu;
  EXPECT_TRUE(BeginCollection(lastRun, 500, 0x00000004u));
}

TEST(RateLimiter, LostClaimDoesNotCollect) {
  std::atomic<uint32_t> lastRun{1000};
  const uint32_t now = 2000;
  const uint32_t last = lastRun.load();  // the caller's read, before it checks the interval
  ASSERT_FALSE(WithinInterval(last, now, 500));
  lastRun.store(1900);  // another caller collects between the read and the exchange
  EXPECT_FALSE(ClaimCollection(lastRun, last, now));
  EXPECT_EQ(lastRun.load(), now);  // the exchange itself still took place
}

TEST(RateLimiter, WonClaimCollects) {
  std::atomic<uint32_t> lastRun{1000};
  EXPECT_TRUE(ClaimCollection(lastRun, 1000, 2000));
  EXPECT_EQ(lastRun.load(), 2000u);
}

TEST(RateLimiter, ExactlyOneOfSimultaneousCallersCollects) {
  constexpr int kThreads = 8;
  for (int round = 0; round < 100; ++round) {
    std::atomic<uint32_t> lastRun{1000};
    std::atomic<int> collections{0};
    std::barrier start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        if (BeginCollection(lastRun, 500, 5000)) ++collections;
      });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_EQ(collections.load(), 1) << "round " << round;
  }
}

}  // namespace
