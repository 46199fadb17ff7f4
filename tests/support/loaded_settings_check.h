#pragma once
// The one expectation of a stored value read back under all nine setting names, shared by the
// native table and the table over the real registry.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "app/settings_store.h"

// `number` is the value as a decimal (absent: the value does not count, so every setting keeps
// its default); `exactlyOne` tells whether its text is exactly "1". "ontop" goes by the number,
// the other flags by the exact text.
inline void ExpectLoadedAs(const StoredSettings& s, std::optional<int32_t> number,
                           bool exactlyOne) {
  EXPECT_EQ(s.onTop, number ? std::optional<bool>(*number == 1) : std::nullopt);
  const std::optional<bool> flag = number ? std::optional<bool>(exactlyOne) : std::nullopt;
  EXPECT_EQ(s.light, flag);
  EXPECT_EQ(s.renames, flag);
  EXPECT_EQ(s.clickThrough, exactlyOne);
  EXPECT_EQ(s.transparency, number);
  const PixelRect expected =
      number ? PixelRect{*number, *number, *number, *number} : PixelRect{100, 100, 400, 150};
  EXPECT_EQ(s.window, expected);
}
