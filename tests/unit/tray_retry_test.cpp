// A shell that refuses the icon, or takes it and answers too late, at the meter's start or after
// it restarts: the retry timer brings the icon up exactly once, whether or not the shell ever
// announces itself, and the end of the program leaves no icon behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>

#include "tests/support/fake_shell_tray.h"

namespace {

using Answer = FakeShellTray::Answer;

// When the shell announces itself again: never, while the first retry is still pending, or after
// it.
enum class Broadcast { Never, BeforeTheFirstRetry, AfterTheFirstRetry };

// Fires the armed retry timer until it stops; false when it would go on for good.
bool RunRetries(FakeShellTray& tray) {
  for (int i = 0; i < 100 && tray.retryArmed; ++i) tray.RetryTick();
  return !tray.retryArmed;
}

// The shell settles (it takes icons and answers in time from now on) and the retry timer fires
// once, if it runs: the icon is up straight after.
void SettleAndRetry(FakeShellTray& tray) {
  tray.Answers(Answer::Takes);
  tray.RetryTick();
  EXPECT_EQ(tray.icons, 1) << "right after the first retry once the shell takes calls";
}

TEST(TrayRetry, OneIconAfterTheRetryAndOneDeleteAtExit) {
  const char* const answerNames[] = {"takes it", "refuses it", "times out"};
  const char* const broadcastNames[] = {"no broadcast", "broadcast while the retry is pending",
                                        "broadcast after the first retry"};
  for (const Answer first : {Answer::Refuses, Answer::TimesOut, Answer::Takes}) {
    for (const Broadcast broadcast :
         {Broadcast::Never, Broadcast::BeforeTheFirstRetry, Broadcast::AfterTheFirstRetry}) {
      for (const bool hiddenFirst : {true, false}) {
        for (const Answer reAdd : {Answer::Takes, Answer::Refuses, Answer::TimesOut}) {
          // Without a broadcast there is no order and no re-add.
          if (broadcast == Broadcast::Never && (!hiddenFirst || reAdd != Answer::Takes)) continue;
          std::string name = std::string("first add: the shell ") +
                             answerNames[static_cast<int>(first)] + "; " +
                             broadcastNames[static_cast<int>(broadcast)];
          if (broadcast != Broadcast::Never) {
            name += std::string(hiddenFirst ? ", hidden window first" : ", meter window first") +
                    "; re-add: the shell " + answerNames[static_cast<int>(reAdd)];
          }
          SCOPED_TRACE(name);
          FakeShellTray tray;
          tray.Answers(first);
          tray.Create(6);
          EXPECT_EQ(tray.retryArmed.has_value(), first != Answer::Takes);

          if (broadcast == Broadcast::BeforeTheFirstRetry) tray.RestartShell(hiddenFirst, reAdd);
          SettleAndRetry(tray);
          if (broadcast == Broadcast::AfterTheFirstRetry) {
            tray.RestartShell(hiddenFirst, reAdd);
            SettleAndRetry(tray);
          }
          EXPECT_TRUE(RunRetries(tray)) << "the retry timer never stops";

          EXPECT_EQ(tray.icons, 1);
          EXPECT_FALSE(tray.m_iconAbsent);
          EXPECT_FALSE(tray.m_iconUncertain);
          // The hidden window's add after the meter window's successful one is refused because the
          // icon is there: that holds the icon out, as a work-area change does, until a restore.
          // Otherwise the next shell restart and work-area change are handled as usual.
          const bool heldOut =
              broadcast != Broadcast::Never && !hiddenFirst && reAdd == Answer::Takes;
          EXPECT_EQ(tray.m_iconHidden, heldOut);
          EXPECT_EQ(tray.m_addPending, heldOut);

          // The program ends: one delete, and nothing left in the shell or armed.
          tray.calls.clear();
          EXPECT_TRUE(tray.DeleteIcon());
          EXPECT_EQ(tray.calls, "delete");
          EXPECT_EQ(tray.icons, 0);
          EXPECT_FALSE(tray.retryArmed);
        }
      }
    }
  }
}

// The retry that finds the icon up (the add had timed out) confirms it with a modify, which changes
// nothing for a held icon, and sets the callback version; it does not add it again.
TEST(TrayRetry, AnIconThatATimedOutAddPutUpIsConfirmedNotAddedAgain) {
  FakeShellTray tray;
  tray.Answers(Answer::TimesOut);
  tray.Create(6);
  tray.Answers(Answer::Takes);
  tray.calls.clear();
  tray.RetryTick();
  EXPECT_EQ(tray.calls, "modify(135) version");
  EXPECT_EQ(tray.icons, 1);
  EXPECT_FALSE(tray.retryArmed);

  // Where the icon is not up, the modify fails and the add follows.
  FakeShellTray refused;
  refused.Answers(Answer::Refuses);
  refused.Create(6);
  refused.Answers(Answer::Takes);
  refused.calls.clear();
  refused.RetryTick();
  EXPECT_EQ(refused.calls, "modify(135) add(135) version");
  EXPECT_EQ(refused.icons, 1);
}

// The program ends before the retry has looked: the icon that a timed-out add put up goes all the
// same, and the timer stops.
TEST(TrayRetry, ExitBeforeTheRetryLeavesNoIcon) {
  FakeShellTray tray;
  tray.Answers(Answer::TimesOut);
  tray.Create(6);
  ASSERT_EQ(tray.icons, 1);
  tray.Answers(Answer::Takes);
  EXPECT_TRUE(tray.DeleteIcon());
  EXPECT_EQ(tray.icons, 0);
  EXPECT_FALSE(tray.retryArmed);
}

// Every 2 s for the first minute, then every 30 s, for as long as the shell refuses; a later
// failure while the timer runs keeps its schedule.
TEST(TrayRetry, OftenAtFirstThenSeldom) {
  FakeShellTray tray;
  tray.Answers(Answer::Refuses);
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
