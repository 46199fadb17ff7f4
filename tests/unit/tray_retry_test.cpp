// A shell that refuses the icon, or takes it and answers too late, at the meter's start: the retry
// timer brings the icon up exactly once, whether or not the shell ever announces itself, and the
// end of the program leaves no icon behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "tests/support/fake_shell_tray.h"

namespace {

enum class FirstAdd { Fails, TimesOut, Succeeds };
enum class Broadcast { Never, LaterHiddenFirst, LaterMeterFirst };

// Fires the armed retry timer until it stops; false when it would go on for good.
bool RunRetries(FakeShellTray& tray) {
  for (int i = 0; i < 100 && tray.retryArmed; ++i) tray.RetryTick();
  return !tray.retryArmed;
}

TEST(TrayRetry, OneIconAfterTheRetryAndOneDeleteAtExit) {
  const char* const addNames[] = {"first add fails", "first add times out", "first add succeeds"};
  const char* const broadcastNames[] = {"no broadcast", "broadcast, hidden window first",
                                        "broadcast, meter window first"};
  for (const FirstAdd first : {FirstAdd::Fails, FirstAdd::TimesOut, FirstAdd::Succeeds}) {
    for (const Broadcast broadcast :
         {Broadcast::Never, Broadcast::LaterHiddenFirst, Broadcast::LaterMeterFirst}) {
      SCOPED_TRACE(std::string(addNames[static_cast<int>(first)]) + ", " +
                   broadcastNames[static_cast<int>(broadcast)]);
      FakeShellTray tray;
      tray.shellUp = first != FirstAdd::Fails;
      tray.addsTimeOut = first == FirstAdd::TimesOut;
      tray.Create(6);
      EXPECT_EQ(tray.retryArmed.has_value(), first != FirstAdd::Succeeds);

      // The shell settles: it takes icons and answers in time from now on.
      tray.shellUp = true;
      tray.addsTimeOut = false;
      tray.RetryTick();
      if (broadcast != Broadcast::Never)
        tray.RestartShell(broadcast == Broadcast::LaterHiddenFirst);
      EXPECT_TRUE(RunRetries(tray)) << "the retry timer never stops";

      EXPECT_TRUE(tray.present);
      EXPECT_FALSE(tray.m_iconAbsent);
      EXPECT_FALSE(tray.m_iconUncertain);
      // The hidden window's add after the meter window's successful one is refused because the
      // icon is there: that holds the icon out, as a work-area change does, until a restore.
      // Otherwise the next shell restart and work-area change are handled as usual.
      const bool heldOut = broadcast == Broadcast::LaterMeterFirst;
      EXPECT_EQ(tray.m_iconHidden, heldOut);
      EXPECT_EQ(tray.m_addPending, heldOut);

      // The program ends: one delete, and nothing left in the shell or armed.
      tray.calls.clear();
      EXPECT_TRUE(tray.DeleteIcon());
      EXPECT_EQ(tray.calls, "delete");
      EXPECT_FALSE(tray.present);
      EXPECT_FALSE(tray.retryArmed);
    }
  }
}

// The retry that finds the icon up (the add had timed out) confirms it with a modify, which changes
// nothing for a held icon, and sets the callback version; it does not add it again.
TEST(TrayRetry, AnIconThatATimedOutAddPutUpIsConfirmedNotAddedAgain) {
  FakeShellTray tray;
  tray.addsTimeOut = true;
  tray.Create(6);
  tray.addsTimeOut = false;
  tray.calls.clear();
  tray.RetryTick();
  EXPECT_EQ(tray.calls, "modify(135) version");
  EXPECT_FALSE(tray.retryArmed);

  // Where the icon is not up, the modify fails and the add follows.
  FakeShellTray refused;
  refused.shellUp = false;
  refused.Create(6);
  refused.shellUp = true;
  refused.calls.clear();
  refused.RetryTick();
  EXPECT_EQ(refused.calls, "modify(135) add(135) version");
}

// The program ends before the retry has looked: the icon that a timed-out add put up goes all the
// same, and the timer stops.
TEST(TrayRetry, ExitBeforeTheRetryLeavesNoIcon) {
  FakeShellTray tray;
  tray.addsTimeOut = true;
  tray.Create(6);
  ASSERT_TRUE(tray.present);
  tray.addsTimeOut = false;
  EXPECT_TRUE(tray.DeleteIcon());
  EXPECT_FALSE(tray.present);
  EXPECT_FALSE(tray.retryArmed);
}

// Every 2 s for the first minute, then every 30 s, for as long as the shell refuses; a later
// failure while the timer runs keeps its schedule.
TEST(TrayRetry, OftenAtFirstThenSeldom) {
  FakeShellTray tray;
  tray.shellUp = false;
  tray.Create(6);
  for (int i = 0; i < 40; ++i) tray.RetryTick();
  tray.RestoreIcon();  // fails too: no second timer, no restart of the schedule
  ASSERT_EQ(tray.retryDelays.size(), 41u);
  for (size_t i = 0; i < tray.retryDelays.size(); ++i) {
    EXPECT_EQ(tray.retryDelays[i], i < 30 ? 2000u : 30000u) << "retry " << i;
  }
  EXPECT_EQ(std::accumulate(tray.retryDelays.begin(), tray.retryDelays.begin() + 30, 0u), 60000u);
  EXPECT_TRUE(tray.retryArmed);
}

}  // namespace
