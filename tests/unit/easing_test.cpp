// EaseCubicBezier, ScaleDiffers and the 20-step scale transition.

#include <gtest/gtest.h>

#include <limits>

#include "model/easing.h"

namespace {

// Checks the easing curve, the scale comparison and the transition that moves a value along the
// curve. The transition keeps its state in four fields outside itself, which the tests set and
// read directly. Step 0 means idle; Start sets it to 1, each tick advances it, and the twentieth
// tick returns it to 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double MeterEase(double t) {
  return EaseCubicBezier(t, 0.25, 0.1, 0.25, 1.0);
}

// The fields of one transition in the meter record, bound as the core binds them.
struct TransitionFields {
  int32_t step = 0;
  double from = 0.0;
  double to = 0.0;
  double value = 0.0;
  ScaleTransition transition{step, from, to, value};
};

TEST(EaseCubicBezier, MeterControlPointsGiveTheKnownEasedValues) {
  struct Row {
    double t;
    double eased;
  };
  const Row rows[] = {
      {0.0, 0.0},     {0.05, 0.0330}, {0.25, 0.4085}, {0.5, 0.8024},
      {0.75, 0.9605}, {0.95, 0.9986}, {1.0, 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "t = " << row.t);
    // The table is rounded to four decimals, so the tolerance is half a unit of the last one.
    EXPECT_NEAR(MeterEase(row.t), row.eased, 0.00005);
  }
}

TEST(ScaleDiffers, EqualValuesOnlyAreNotDifferent) {
  struct Row {
    double current;
    double target;
    bool differs;
  };
  // NaN is unequal to everything, itself included, so a NaN on either side or on both counts as
  // different.
  const Row rows[] = {
      {1.5, 1.5, false}, {0.0, 0.0, false}, {1.5, 2.5, true},
      {kNaN, 1.5, true}, {1.5, kNaN, true}, {kNaN, kNaN, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.current << " -> " << row.target);
    EXPECT_EQ(ScaleDiffers(row.current, row.target), row.differs);
  }
}

// Both rows are chosen so that 1.0 * (to - from) + from is not exactly `to`: the last tick
// must store the end value itself.
TEST(ScaleTransition, RunsNineteenEasedTicksThenExactlyTheEndValue) {
  struct Row {
    double from;
    double to;
  };
  const Row rows[] = {{0.7, 2.9}, {3.0, 0.1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
    TransitionFields f;
    f.value = row.from;
    f.transition.Start(row.to);
    EXPECT_EQ(f.step, 1);
    EXPECT_EQ(f.from, row.from);
    EXPECT_EQ(f.to, row.to);
    EXPECT_EQ(f.value, row.from);  // start alone does not move the value

    // The sign lets the same two checks serve a rising and a falling scale: from 3.0 to 0.1 both
    // differences are negative and -1 turns them positive.
    const double direction = row.to > row.from ? 1.0 : -1.0;
    double previous = row.from;
    for (int tick = 1; tick <= 19; ++tick) {
      SCOPED_TRACE(testing::Message() << "tick " << tick);
      EXPECT_TRUE(f.transition.Step());
      EXPECT_EQ(f.step, tick + 1);
      EXPECT_GT(direction * (f.value - previous), 0.0);  // moves towards the end value
      EXPECT_GT(direction * (row.to - f.value), 0.0);    // without reaching it
      if (tick == 5) {
        // Tick 5 is a quarter of the time but about 0.4085 of the way: 0.7 to 2.9 stands near
        // 1.599.
        EXPECT_DOUBLE_EQ(f.value, MeterEase(5 / 20.0) * (row.to - row.from) + row.from);
      }
      previous = f.value;
    }
    // The finishing tick still returns true; only Running, or a further tick, tells that the
    // transition is over.
    EXPECT_TRUE(f.transition.Step());  // tick 20
    EXPECT_EQ(f.value, row.to);
    EXPECT_EQ(f.step, 0);
    EXPECT_FALSE(f.transition.Running());
  }
}

TEST(ScaleTransition, StartWhileRunningIsIgnoredAndNextStartBeginsAtValueReached) {
  TransitionFields f;
  f.value = 10.0;
  f.transition.Start(30.0);
  // Start leaves step at 1, so three ticks bring it to 4, and 17 more finish the transition.
  for (int tick = 0; tick < 3; ++tick) f.transition.Step();
  const double reached = f.value;

  f.transition.Start(100.0);
  EXPECT_EQ(f.step, 4);
  EXPECT_EQ(f.from, 10.0);
  EXPECT_EQ(f.to, 30.0);
  EXPECT_EQ(f.value, reached);

  for (int tick = 4; tick <= 20; ++tick) f.transition.Step();
  ASSERT_FALSE(f.transition.Running());
  ASSERT_EQ(f.value, 30.0);

  f.transition.Start(100.0);
  EXPECT_EQ(f.step, 1);
  EXPECT_EQ(f.from, 30.0);
  EXPECT_EQ(f.to, 100.0);
  EXPECT_EQ(f.value, 30.0);
}

TEST(ScaleTransition, JumpCancelsARunningTransition) {
  TransitionFields f;
  f.value = 10.0;
  f.transition.Start(30.0);
  f.transition.Step();
  f.transition.Step();

  // The jump must also clear the step, or the next tick would pull the value back towards 30.
  f.transition.Jump(50.0);
  EXPECT_EQ(f.value, 50.0);
  EXPECT_EQ(f.step, 0);
  EXPECT_FALSE(f.transition.Step());
  EXPECT_EQ(f.value, 50.0);
}

TEST(ScaleTransition, TickWhileIdleReportsNotRunningAndChangesNothing) {
  TransitionFields f;
  // Both ends differ from the value, so a tick that applied them while idle would show.
  f.from = 1.0;
  f.to = 9.0;
  f.value = 4.0;
  EXPECT_FALSE(f.transition.Step());
  EXPECT_EQ(f.step, 0);
  EXPECT_EQ(f.value, 4.0);
}

}  // namespace
