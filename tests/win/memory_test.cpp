// The memory probe against Wine's real performance information.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cwchar>

#include "probes/memory_win.h"

namespace {

constexpr double kGb = 1073741824.0;

MEMORYSTATUSEX MemoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  EXPECT_TRUE(GlobalMemoryStatusEx(&status));
  return status;
}

TEST(WinMemory, PerformanceFiguresMatchTheSystem) {
  const auto figures = ReadPerformanceFigures();
  ASSERT_TRUE(figures.has_value());
  const MEMORYSTATUSEX status = MemoryStatus();
  ASSERT_GT(figures->pageSize, 0u);
  EXPECT_EQ(figures->pageSize % 4096, 0u);
  const uint64_t total = figures->physicalTotal * figures->pageSize;
  EXPECT_LE(total > status.ullTotalPhys ? total - status.ullTotalPhys : status.ullTotalPhys - total,
            figures->pageSize)
      << "total memory " << total << " against " << status.ullTotalPhys;
  EXPECT_LE(figures->physicalAvailable, figures->physicalTotal);
  EXPECT_GE(figures->commitLimit, figures->physicalTotal - figures->pageSize);
}

TEST(WinMemory, ReadingIsPlausibleAndFormatted) {
  const auto memory = ReadMemoryFigures();
  ASSERT_TRUE(memory.has_value());
  const MEMORYSTATUSEX status = MemoryStatus();

  EXPECT_GE(memory->percent, 0);
  EXPECT_LE(memory->percent, 100);
  const double expectedPercent = 100.0 - static_cast<double>(status.ullAvailPhys) * 100.0 /
                                             static_cast<double>(status.ullTotalPhys);
  EXPECT_NEAR(memory->percent, expectedPercent, 2.0);

  double used = -1, total = -1, commit = -1;
  wchar_t tail[32] = {};
  ASSERT_EQ(std::swscanf(memory->text.c_str(), L"%lfGb / %lfGb (%lfGb virtual%31ls", &used, &total,
                         &commit, tail),
            4)
      << memory->text.c_str();
  EXPECT_STREQ(tail, L")");
  EXPECT_NEAR(total, static_cast<double>(status.ullTotalPhys) / kGb, 0.051);
  EXPECT_NEAR(used, static_cast<double>(status.ullTotalPhys - status.ullAvailPhys) / kGb, 0.2);
  EXPECT_GE(commit, total - 0.05);
  // Exactly one decimal for each number.
  size_t dots = 0;
  for (size_t i = 0; i < memory->text.size(); ++i) {
    if (memory->text[i] != L'.') continue;
    ++dots;
    ASSERT_LT(i + 2, memory->text.size());
    EXPECT_TRUE(iswdigit(memory->text[i + 1]));
    EXPECT_EQ(memory->text[i + 2], L'G');
  }
  EXPECT_EQ(dots, 3u);
}

TEST(WinMemory, ReadingFollowsTheSameFigures) {
  // The Win32 read and the pure arithmetic agree on one set of figures.
  const auto figures = ReadPerformanceFigures();
  ASSERT_TRUE(figures.has_value());
  const auto computed = ComputeMemoryFigures(*figures);
  ASSERT_TRUE(computed.has_value());
  const auto read = ReadMemoryFigures();
  ASSERT_TRUE(read.has_value());
  EXPECT_NEAR(read->percent, computed->percent, 2);
}

}  // namespace
