// The network totals over successive readings of the interface table: the traffic of the
// interfaces counting at both of two readings, whatever comes and goes in between.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/meter_core.h"
#include "probes/interface_rows.h"
#include "probes/interface_traffic.h"

namespace {

InterfaceRow Row(uint32_t index, uint32_t type, uint64_t in, uint64_t out,
                 std::wstring description = L"eth", uint32_t oper = kOperStatusUp,
                 uint32_t admin = kAdminStatusUp) {
  InterfaceRow row{type, oper, admin, std::move(description), in, out, index};
  row.hardware = true;
  return row;
}

std::vector<InterfaceCount> Reading(const std::vector<InterfaceRow>& rows) {
  std::vector<InterfaceCount> reading;
  for (const InterfaceRow& row : rows) AddCountingRow(row, reading);
  return reading;
}

// The figures of a sampling pass between two readings, as the window takes them from the totals.
struct Figures {
  int64_t down;
  int64_t up;
  bool operator==(const Figures&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Figures& f) {
    return os << "{down " << f.down << ", up " << f.up << "}";
  }
};

Figures Step(InterfaceTraffic& traffic, const std::vector<InterfaceRow>& rows) {
  const InterfaceTotals before = traffic.Totals();
  traffic.Advance(Reading(rows));
  const InterfaceTotals after = traffic.Totals();
  return {static_cast<int64_t>(CountedSince(after.received, before.received)),
          static_cast<int64_t>(CountedSince(after.sent, before.sent))};
}

// While the same interfaces count, each figure is the difference of the plain sums of the two
// tables, as it was before interfaces were matched: the tables of the row tests, moved on.
TEST(InterfaceTraffic, SameInterfacesGiveTheDifferenceOfTheSums) {
  struct Case {
    const char* name;
    std::vector<InterfaceRow> before;
    std::vector<InterfaceRow> after;
  };
  const std::vector<InterfaceRow> mixed = {
      Row(1, 24, 1'000'000, 1'000'000, L"lo"), Row(2, 6, 1000, 200, L"eth0"),
      Row(3, 71, 30, 4, L"wlan0"), Row(4, 6, 5000, 5000, L"Miniport 0000")};
  std::vector<InterfaceRow> mixedLater = mixed;
  mixedLater[0].inOctets += 70'000;  // loopback traffic never shows
  mixedLater[1].inOctets += 1234;
  mixedLater[1].outOctets += 56;
  mixedLater[2].inOctets += 7;
  mixedLater[3].outOctets += 999;  // excluded by its description
  const Case cases[] = {
      {"counting rows among rows that never count", mixed, mixedLater},
      {"a count passes 2^32",
       {Row(1, 6, 0xFFFFFF00u, 0xFFFFFFFFu)},
       {Row(1, 6, 0x1'0000'0100u, 0x1'7FFF'FFFEu)}},
      {"the sum passes 2^32, the counts do not",
       {Row(1, 6, 0xFFFFFFF0u, 0x80000000u), Row(2, 71, 0x20u, 0x80000001u)},
       {Row(1, 6, 0xFFFFFFF8u, 0x80000010u), Row(2, 71, 0x30u, 0x80000002u)}},
      {"the largest figure of 32 bits", {Row(1, 6, 5, 5)}, {Row(1, 6, 5 + 0x7FFFFFFFu, 5)}},
      {"12 GB down and 3 GB up in a pass",
       {Row(1, 6, 5'000'000'000, 7), Row(2, 243, 10, 10)},
       {Row(1, 6, 17'000'000'000, 3'000'000'007), Row(2, 243, 20, 10)}},
      {"no traffic", {Row(1, 6, 77, 88)}, {Row(1, 6, 77, 88)}},
      {"rows listed in another order",
       {Row(9, 6, 100, 10), Row(3, 71, 1000, 20), Row(5, 6, 7, 7)},
       {Row(5, 6, 8, 9), Row(9, 6, 150, 11), Row(3, 71, 1600, 20)}},
      {"no counting interface at all", {Row(1, 24, 5, 5)}, {Row(1, 24, 50, 50)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfaceTraffic traffic;
    Step(traffic, c.before);
    const InterfaceTotals sumBefore = SumRows(c.before);
    const InterfaceTotals sumAfter = SumRows(c.after);
    const Figures expected{static_cast<int64_t>(sumAfter.received - sumBefore.received),
                           static_cast<int64_t>(sumAfter.sent - sumBefore.sent)};
    EXPECT_EQ(Step(traffic, c.after), expected);
  }
}

// Interfaces that start or stop counting, or change their index, add nothing to the sample in
// which they do; the others' traffic is the figure. One whose counts went down adds what it
// counted since it started again.
TEST(InterfaceTraffic, InterfacesThatComeOrGoAddNothing) {
  constexpr uint64_t k1500MB = 1'500'000'000u;
  constexpr uint64_t k3GB = 3'000'000'000u;
  struct Case {
    const char* name;
    std::vector<InterfaceRow> before;
    std::vector<InterfaceRow> after;
    Figures figures;
  };
  const Case cases[] = {
      {"Wi-Fi reconnects with 1.5 GB counted",
       {Row(1, 6, 1000, 100)},
       {Row(1, 6, 1500, 130), Row(7, 71, k1500MB, k1500MB / 10, L"wlan")},
       {500, 30}},
      {"reconnects with 3 GB counted (more than 2^31)",
       {Row(1, 6, 1000, 100)},
       {Row(1, 6, 1500, 130), Row(7, 71, k3GB, k3GB, L"wlan")},
       {500, 30}},
      {"drops with 3 GB counted",
       {Row(1, 6, 1000, 100), Row(7, 71, k3GB, k3GB, L"wlan")},
       {Row(1, 6, 1500, 130)},
       {500, 30}},
      {"goes down but stays in the table",
       {Row(1, 6, 1000, 100), Row(7, 71, k3GB, k3GB, L"wlan")},
       {Row(1, 6, 1500, 130), Row(7, 71, k3GB + 10, k3GB + 10, L"wlan", 2)},
       {500, 30}},
      {"is disabled by the administrator",
       {Row(1, 6, 1000, 100), Row(7, 71, k3GB, k3GB, L"wlan")},
       {Row(1, 6, 1500, 130), Row(7, 71, k3GB, k3GB, L"wlan", kOperStatusUp, 2)},
       {500, 30}},
      {"comes back under another index",
       {Row(1, 6, 1000, 100), Row(7, 71, k3GB, k3GB, L"wlan")},
       {Row(1, 6, 1500, 130), Row(8, 71, k3GB + 5, k3GB + 5, L"wlan")},
       {500, 30}},
      {"one leaves while another arrives",
       {Row(1, 6, 1000, 100), Row(2, 6, k1500MB, 0)},
       {Row(1, 6, 1500, 130), Row(3, 71, 0, k3GB)},
       {500, 30}},
      {"the last one leaves", {Row(2, 6, k3GB, k3GB)}, {}, {0, 0}},
      {"a filter row of the same adapter appears",
       {Row(1, 6, 1000, 100)},
       {Row(1, 6, 1500, 130),
        [] {
          InterfaceRow filter = Row(2, 6, 1500, 130, L"eth-Filter");
          filter.filter = true;
          return filter;
        }()},
       {500, 30}},
      // A count that goes down (an adapter reset after sleep, a driver reload) started again
      // from 0: it adds what it holds now, never a wrap of 2^32 or 2^64 less what it lost.
      {"both counts reset",
       {Row(1, 6, 7'000'000'000, 900'000'000), Row(2, 71, 1000, 100)},
       {Row(1, 6, 1500, 130), Row(2, 71, 1200, 110)},
       {1700, 140}},
      {"only the received count reset",
       {Row(1, 6, 5'000'000, 100)},
       {Row(1, 6, 20, 130)},
       {20, 30}},
      {"reset to 0 exactly", {Row(1, 243, 3'000'000'000, 5)}, {Row(1, 243, 0, 0)}, {0, 0}},
      {"a row repeating an index pairs in table order",
       {Row(4, 6, 100, 100), Row(4, 6, k3GB, 0)},
       {Row(4, 6, 110, 101), Row(4, 6, k3GB + 20, 2)},
       {30, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfaceTraffic traffic;
    Step(traffic, c.before);
    EXPECT_EQ(Step(traffic, c.after), c.figures);
  }
}

TEST(InterfaceTraffic, FirstReadingAddsNothingAndTheTotalsRunOn) {
  InterfaceTraffic traffic;
  EXPECT_EQ(Step(traffic, {Row(1, 6, 4'000'000'000u, 123), Row(2, 71, 5, 5)}), (Figures{0, 0}));
  EXPECT_EQ(traffic.Totals().received, 0u);
  EXPECT_EQ(Step(traffic, {Row(1, 6, 4'000'000'100u, 123), Row(2, 71, 15, 6)}), (Figures{110, 1}));
  // One goes; when it comes back it is matched against the reading without it.
  EXPECT_EQ(Step(traffic, {Row(1, 6, 4'000'000'200u, 124)}), (Figures{100, 1}));
  EXPECT_EQ(Step(traffic, {Row(1, 6, 4'000'000'300u, 124), Row(2, 71, 900, 900)}),
            (Figures{100, 0}));
  EXPECT_EQ(Step(traffic, {Row(1, 6, 4'000'000'300u, 124), Row(2, 71, 950, 901)}),
            (Figures{50, 1}));
  EXPECT_EQ(traffic.Totals().received, 360u);
  EXPECT_EQ(traffic.Totals().sent, 3u);
}

}  // namespace
