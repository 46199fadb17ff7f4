// The memory probe's arithmetic and text.
#include <gtest/gtest.h>

#include "probes/memory_figures.h"

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr uint64_t kPage = 4096;

MemoryCounts Pages(uint64_t totalBytes, uint64_t availableBytes, uint64_t commitBytes,
                   uint64_t page = kPage) {
  return {totalBytes / page, availableBytes / page, commitBytes / page, page};
}

TEST(MemoryFigures, Table) {
  struct Row {
    const char* name;
    MemoryCounts figures;
    int32_t percent;
    const wchar_t* text;
  };
  const Row rows[] = {
      {"16 GiB with 6 available", Pages(16 * kGiB, 6 * kGiB, 19 * kGiB), 62,
       L"10.0Gb / 16.0Gb (19.0Gb virtual)"},
      // 100 - 371 * 100 / 1000 = 62.9: truncates to 62, never 63.
      {"62.9 truncates", {1000, 371, 2000, kPage}, 62, L"0.0Gb / 0.0Gb (0.0Gb virtual)"},
      {"62.9 truncates, in GiB", Pages(10 * kGiB, 10 * kGiB * 371 / 1000, 12 * kGiB), 62,
       L"6.3Gb / 10.0Gb (12.0Gb virtual)"},
      {"nothing available", Pages(8 * kGiB, 0, 8 * kGiB), 100, L"8.0Gb / 8.0Gb (8.0Gb virtual)"},
      {"all available", Pages(8 * kGiB, 8 * kGiB, 8 * kGiB), 0, L"0.0Gb / 8.0Gb (8.0Gb virtual)"},
      // More available than total: used prints 0.0; the percentage follows the formula.
      {"available above total", Pages(4 * kGiB, 5 * kGiB, 6 * kGiB), -25,
       L"0.0Gb / 4.0Gb (6.0Gb virtual)"},
      {"rounding to one decimal", Pages(kGiB * 3 / 2, kGiB * 23 / 100, 2 * kGiB), 84,
       L"1.3Gb / 1.5Gb (2.0Gb virtual)"},
      {"64 KiB pages", Pages(32 * kGiB, 8 * kGiB, 40 * kGiB, 65536), 75,
       L"24.0Gb / 32.0Gb (40.0Gb virtual)"},
      {"large machine", Pages(2048 * kGiB, 1024 * kGiB, 4096 * kGiB), 50,
       L"1024.0Gb / 2048.0Gb (4096.0Gb virtual)"},
      {"zero commit limit", Pages(2 * kGiB, kGiB, 0), 50, L"1.0Gb / 2.0Gb (0.0Gb virtual)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto figures = ComputeMemoryFigures(row.figures);
    ASSERT_TRUE(figures.has_value());
    EXPECT_EQ(figures->percent, row.percent);
    EXPECT_EQ(figures->text, row.text);
    // The system gives the amounts in bytes: the same amounts as byte counts, the same figures.
    const MemoryCounts& pages = row.figures;
    const auto bytes = ComputeMemoryFigures({pages.physicalTotal * pages.unitBytes,
                                             pages.physicalAvailable * pages.unitBytes,
                                             pages.commitLimit * pages.unitBytes, 1});
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->percent, row.percent);
    EXPECT_EQ(bytes->text, row.text);
  }
}

TEST(MemoryFigures, SinglePrecisionInThePartsOrder) {
  // 3 pages of 1 byte, 1 available: in float 100 - (1 * 100) / 3 = 66.66667 -> 66.
  const auto figures = ComputeMemoryFigures({3, 1, 3, 1});
  ASSERT_TRUE(figures.has_value());
  EXPECT_EQ(figures->percent, 66);
  // 16 GiB with 838861 pages available: exactly 79.9999952 %, which double arithmetic
  // truncates to 79; in single precision it rounds to 80.0 before the truncation.
  const auto rounded = ComputeMemoryFigures({4194304, 838861, 4194304, kPage});
  ASSERT_TRUE(rounded.has_value());
  EXPECT_EQ(rounded->percent, 80);
  // The same in bytes: the byte count rounds to single precision as the page count times the page
  // size does.
  const auto inBytes = ComputeMemoryFigures({4194304 * kPage, 838861 * kPage, 4194304 * kPage, 1});
  ASSERT_TRUE(inBytes.has_value());
  EXPECT_EQ(inBytes->percent, 80);
  // Byte counts that are no multiple of a page, each rounded to single precision as it stands:
  // 79.99999998 % exactly, which double arithmetic truncates to 79.
  const auto unaligned = ComputeMemoryFigures({3435973837, 687194768, 3435973837, 1});
  ASSERT_TRUE(unaligned.has_value());
  EXPECT_EQ(unaligned->percent, 80);
}

TEST(MemoryFigures, ZeroTotalIsAFailedReading) {
  EXPECT_FALSE(ComputeMemoryFigures({0, 0, 0, kPage}).has_value()) << "no pages";
  EXPECT_FALSE(ComputeMemoryFigures({0, 100, 100, kPage}).has_value()) << "no pages, some free";
  EXPECT_FALSE(ComputeMemoryFigures({1000, 10, 10, 0}).has_value()) << "page size 0";
  EXPECT_FALSE(ComputeMemoryFigures({}).has_value()) << "all zero (a failed call's record)";
}

TEST(MemoryFigures, NonsenseFiguresStayDefined) {
  constexpr uint64_t kMax = ~0ull;
  // A product beyond single precision is not a reading.
  EXPECT_FALSE(ComputeMemoryFigures({kMax, 1, 1, kMax}).has_value());
  // Nor is one whose load would multiply beyond it: 2^123 bytes, all available, is no load of
  // -2^31 percent.
  EXPECT_FALSE(ComputeMemoryFigures({1ull << 63, 1ull << 63, 1, 1ull << 60}).has_value());
  // Available far above total: the percentage saturates instead of overflowing.
  const auto huge = ComputeMemoryFigures({1, kMax, 1, 1u << 20});
  ASSERT_TRUE(huge.has_value());
  EXPECT_EQ(huge->percent, INT32_MIN);
}

}  // namespace
