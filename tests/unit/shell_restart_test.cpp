// Shell restarts: a hundred "TaskbarCreated" broadcasts in a row, delivered to the hidden window
// first, to the meter window first, and in changing orders, with the shell up or not yet up when
// the icon was created. After every broadcast the shell must hold the icon (once: it holds one
// icon per identifier), the object must know it is there, no broadcast may make more shell calls
// than the two handlers make between them, and at the end a delete must leave the shell without the
// icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/fake_shell_tray.h"

namespace {

constexpr int kRestarts = 100;

size_t CallCount(const std::string& calls) {
  return calls.empty() ? 0 : static_cast<size_t>(std::count(calls.begin(), calls.end(), ' ')) + 1;
}

TEST(ShellRestarts, AHundredInARowLeaveTheIconOnceInEitherOrder) {
  struct Row {
    const char* name;
    bool shellUpAtCreation;
    std::function<bool(int)> hiddenWindowFirst;  // by broadcast number
  };
  const Row rows[] = {
      {"hidden window first", true, [](int) { return true; }},
      {"meter window first", true, [](int) { return false; }},
      {"alternating", true, [](int i) { return i % 2 == 0; }},
      {"changing", true, [](int i) { return (i * 7 + i / 3) % 5 < 2; }},
      {"shell not up at creation, hidden window first", false, [](int) { return true; }},
      {"shell not up at creation, meter window first", false, [](int) { return false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeShellTray tray;
    tray.shellUp = row.shellUpAtCreation;
    tray.Create(6);
    int restored = 0;
    for (int i = 0; i < kRestarts; ++i) {
      const size_t before = CallCount(tray.calls);
      tray.RestartShell(row.hiddenWindowFirst(i));
      // The hidden window's retry (add, version) and the meter window's delete and restore
      // (delete, delete, add, version): no broadcast makes more, however many came before.
      EXPECT_LE(CallCount(tray.calls) - before, 6u) << "broadcast " << i;
      if (tray.icons == 1 && !tray.m_iconAbsent) ++restored;
    }
    EXPECT_EQ(restored, kRestarts);
    EXPECT_EQ(tray.icons, 1);
    // The icon goes at exit as it should: the object still knows where it stands.
    EXPECT_TRUE(tray.DeleteIcon());
    EXPECT_EQ(tray.icons, 0);
    std::printf("shell restarts (%s): %d of %d left the icon present once\n", row.name, restored,
                kRestarts);
  }
}

}  // namespace
