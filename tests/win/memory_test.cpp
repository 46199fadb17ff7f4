// The memory probe against Wine's real memory figures, and beside the system's performance
// information, which gives the same three amounts in pages.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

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

PERFORMANCE_INFORMATION PerformanceInfo() {
  PERFORMANCE_INFORMATION info{};
  EXPECT_TRUE(GetPerformanceInfo(&info, sizeof(info)));
  return info;
}

// One reading of the probe between two of the performance information that agree on the available
// memory, which the machine's other processes keep moving.
struct SameMoment {
  PERFORMANCE_INFORMATION info{};
  MemoryCounts counts;
  MemoryFigures figures;
};

bool ReadAtOneMoment(SameMoment& moment) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    const PERFORMANCE_INFORMATION before = PerformanceInfo();
    const std::optional<MemoryCounts> counts = ReadMemoryCounts();
    const std::optional<MemoryFigures> figures = ReadMemoryFigures();
    const PERFORMANCE_INFORMATION after = PerformanceInfo();
    if (!counts || !figures) return false;
    // The machine's other processes may move the available memory and move it back between the
    // two readings: a moment counts only when the probe's own read saw it where both did.
    if (before.PhysicalAvailable == after.PhysicalAvailable &&
        before.CommitLimit == after.CommitLimit &&
        counts->physicalAvailable == before.PhysicalAvailable * before.PageSize) {
      moment = {before, *counts, *figures};
      return true;
    }
  }
  return false;
}

TEST(WinMemory, TheProbesAmountsAndTextAreThoseOfThePerformanceInformation) {
  SameMoment moment;
  ASSERT_TRUE(ReadAtOneMoment(moment)) << "the available memory never held still";
  const PERFORMANCE_INFORMATION& info = moment.info;
  ASSERT_GT(info.PageSize, 0u);
  EXPECT_EQ(moment.counts.unitBytes, 1u);
  EXPECT_EQ(moment.counts.physicalTotal, info.PhysicalTotal * info.PageSize);
  EXPECT_EQ(moment.counts.physicalAvailable, info.PhysicalAvailable * info.PageSize);
  EXPECT_EQ(moment.counts.commitLimit, info.CommitLimit * info.PageSize);

  // The figures from the pages and from the bytes: the same load and the same text.
  const std::optional<MemoryFigures> fromPages = ComputeMemoryFigures(
      {info.PhysicalTotal, info.PhysicalAvailable, info.CommitLimit, info.PageSize});
  ASSERT_TRUE(fromPages.has_value());
  EXPECT_EQ(moment.figures.percent, fromPages->percent);
  EXPECT_EQ(moment.figures.text, fromPages->text);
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
  // The Win32 read and the pure arithmetic agree on one set of counts.
  const auto counts = ReadMemoryCounts();
  ASSERT_TRUE(counts.has_value());
  const auto computed = ComputeMemoryFigures(*counts);
  ASSERT_TRUE(computed.has_value());
  const auto read = ReadMemoryFigures();
  ASSERT_TRUE(read.has_value());
  EXPECT_NEAR(read->percent, computed->percent, 2);
}

}  // namespace
