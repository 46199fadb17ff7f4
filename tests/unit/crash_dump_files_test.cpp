// The crash-dump folder's files: the name a dump gets, which names are dumps, and which dumps a
// new one leaves in the folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "app/crash_dump_files.h"

namespace {

TEST(CrashDumpFiles, NameHoldsTheLocalTimeAndTheProcess) {
  wchar_t name[64];
  const DumpTime time{2025, 3, 7, 14, 5, 9};
  ASSERT_EQ(FormatDumpFileName(time, 4242, name, 64), 31u);
  EXPECT_EQ(std::wstring(name), L"vantic-20250307-140509-4242.dmp");
  EXPECT_TRUE(IsDumpFileName(name));
  // Too little room gives no name rather than a cut one.
  EXPECT_EQ(FormatDumpFileName(time, 4242, name, 31), 0u);
}

TEST(CrashDumpFiles, OnlyTheProgramsDumpsAreDumps) {
  const struct {
    const wchar_t* name;
    bool dump;
  } cases[] = {
      {L"vantic-20250307-140509-4242.dmp", true},
      {L"VANTIC-20250307-140509-4242.DMP", true},  // names are matched as the system does
      {L"vantic-.dmp", false},
      {L"vantic-x.dmpx", false},  // the short-name match of a "*.dmp" pattern
      {L"vantic-x.dmp.txt", false},
      {L"other-1.dmp", false},
      {L"notes.txt", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsDumpFileName(c.name), c.dump) << std::string(c.name, c.name + std::wcslen(c.name));
  }
}

struct Offered {
  uint64_t written;
  std::wstring name;
};

// Offers the dumps in order; returns the names dropped, sorted.
std::vector<std::wstring> Dropped(const std::vector<Offered>& offers) {
  DumpRetention retention;
  std::vector<std::wstring> dropped;
  for (const Offered& offer : offers) {
    DumpFile file;
    if (retention.Offer(offer.written, offer.name, file)) dropped.emplace_back(file.name.data());
  }
  std::sort(dropped.begin(), dropped.end());
  return dropped;
}

TEST(CrashDumpFiles, TheNewestFiveStay) {
  const struct {
    const char* what;
    std::vector<Offered> offers;
    std::vector<std::wstring> dropped;
  } cases[] = {
      {"five stay", {{1, L"a"}, {2, L"b"}, {3, L"c"}, {4, L"d"}, {5, L"e"}}, {}},
      {"oldest first",
       {{1, L"a"}, {2, L"b"}, {3, L"c"}, {4, L"d"}, {5, L"e"}, {6, L"f"}, {7, L"g"}},
       {L"a", L"b"}},
      {"newest first",
       {{7, L"g"}, {6, L"f"}, {5, L"e"}, {4, L"d"}, {3, L"c"}, {2, L"b"}, {1, L"a"}},
       {L"a", L"b"}},
      {"mixed, the new dump among them",
       {{40, L"d"}, {10, L"a"}, {99, L"new"}, {30, L"c"}, {20, L"b"}, {60, L"f"}, {50, L"e"}},
       {L"a", L"b"}},
      {"the same time: the greater name is newer",
       {{5, L"vantic-1"},
        {5, L"vantic-3"},
        {5, L"vantic-2"},
        {5, L"vantic-6"},
        {5, L"vantic-5"},
        {5, L"vantic-4"}},
       {L"vantic-1"}},
      {"one dump", {{3, L"only"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Dropped(c.offers), c.dropped);
  }
}

TEST(CrashDumpFiles, ALongNameIsCutNotOverrun) {
  DumpRetention retention;
  DumpFile dropped;
  const std::wstring longName(kDumpNameChars + 40, L'x');
  for (int i = 0; i < static_cast<int>(kKeptDumps); ++i) {
    EXPECT_FALSE(retention.Offer(10 + i, longName, dropped));
  }
  ASSERT_TRUE(retention.Offer(1, longName, dropped));
  EXPECT_EQ(std::wstring(dropped.name.data()), longName.substr(0, kDumpNameChars - 1));
}

}  // namespace
