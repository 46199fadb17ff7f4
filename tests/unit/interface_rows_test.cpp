// The network probe's row filter and sums.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "probes/interface_rows.h"

namespace {

InterfaceRow Row(uint32_t type, uint32_t oper, uint32_t admin, std::wstring description,
                 uint32_t in = 100, uint32_t out = 10) {
  return InterfaceRow{type, oper, admin, std::move(description), in, out};
}

TEST(InterfaceRows, Filter) {
  struct Case {
    const char* name;
    InterfaceRow row;
    bool counts;
  };
  const Case cases[] = {
      {"ethernet, up", Row(6, 5, 1, L"Intel(R) Ethernet"), true},
      {"wireless, up", Row(71, 5, 1, L"Wi-Fi adapter"), true},
      {"loopback", Row(24, 5, 1, L"Loopback"), false},
      {"tunnel", Row(131, 5, 1, L"Teredo"), false},
      {"ppp", Row(23, 5, 1, L"WAN"), false},
      {"other", Row(1, 5, 1, L"other"), false},
      {"type 0", Row(0, 5, 1, L"x"), false},
      {"not operational (down, 2)", Row(6, 2, 1, L"eth"), false},
      {"not operational (dormant, 5 - 1)", Row(6, 4, 1, L"eth"), false},
      {"not operational (non-operational, 0)", Row(6, 0, 1, L"eth"), false},
      {"not operational (1)", Row(6, 1, 1, L"eth"), false},
      {"operational but admin down (2)", Row(6, 5, 2, L"eth"), false},
      {"operational but admin testing (3)", Row(71, 5, 3, L"wlan"), false},
      {"admin 0", Row(6, 5, 0, L"eth"), false},
      {"description eth0000", Row(6, 5, 1, L"eth0000"), false},
      {"description exactly 0000", Row(6, 5, 1, L"0000"), false},
      {"description 000 (shorter than four)", Row(6, 5, 1, L"000"), true},
      {"description 0", Row(6, 5, 1, L"0"), true},
      {"description empty", Row(6, 5, 1, L""), true},
      {"description 00000", Row(6, 5, 1, L"00000"), false},
      {"description 0000 inside", Row(6, 5, 1, L"eth0000a"), true},
      {"description 1000", Row(6, 5, 1, L"1000"), true},
      {"description ending in O000 (letter)", Row(6, 5, 1, L"ethO000"), true},
      {"description ending in full-width zeros", Row(6, 5, 1, L"eth\xFF10\xFF10\xFF10\xFF10"),
       true},
      {"wireless ending in 0000", Row(71, 5, 1, L"wlan #0000"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowCounts(c.row), c.counts);
  }
}

TEST(InterfaceRows, DescriptionLengthNeverPassesTheField) {
  std::array<uint8_t, kInterfaceDescriptionBytes + 8> bytes;
  bytes.fill('A');  // the bytes after the field are not nulls either
  const std::span<const uint8_t> field(bytes.data(), kInterfaceDescriptionBytes);
  EXPECT_EQ(DescriptionLength(field), 256u) << "unterminated 256-byte field";

  bytes[255] = 0;
  EXPECT_EQ(DescriptionLength(field), 255u) << "terminator in the last byte";
  bytes[4] = 0;
  EXPECT_EQ(DescriptionLength(field), 4u) << "short description";
  bytes[0] = 0;
  EXPECT_EQ(DescriptionLength(field), 0u) << "empty description";
  EXPECT_EQ(DescriptionLength({}), 0u) << "empty field";
}

TEST(InterfaceRows, UnterminatedDescriptionRows) {
  // 256 characters, as an unterminated field converts: the last four decide.
  std::wstring ending0000(252, L'x');
  ending0000 += L"0000";
  EXPECT_FALSE(RowCounts(Row(6, 5, 1, ending0000)));
  const std::wstring plain(256, L'x');
  EXPECT_TRUE(RowCounts(Row(6, 5, 1, plain)));
}

TEST(InterfaceRows, SumsCountingRowsOnly) {
  const std::vector<InterfaceRow> rows = {
      Row(24, 5, 1, L"lo", 1'000'000, 1'000'000),  // loopback: never counted
      Row(6, 5, 1, L"eth0", 1000, 200),           Row(71, 5, 1, L"wlan0", 30, 4),
      Row(6, 2, 1, L"eth1 down", 5000, 5000),     Row(6, 5, 1, L"Miniport 0000", 7000, 7000),
  };
  const InterfaceTotals totals = SumRows(rows);
  EXPECT_EQ(totals.received, 1030u);
  EXPECT_EQ(totals.sent, 204u);
}

TEST(InterfaceRows, SumsWrapInUnsigned32Bit) {
  const std::vector<InterfaceRow> rows = {
      Row(6, 5, 1, L"a", 0xFFFFFFF0u, 0x80000000u),
      Row(6, 5, 1, L"b", 0x20u, 0x80000001u),
  };
  const InterfaceTotals totals = SumRows(rows);
  EXPECT_EQ(totals.received, 0x10u);
  EXPECT_EQ(totals.sent, 1u);
}

TEST(InterfaceRows, EmptyTableSumsToZero) {
  const InterfaceTotals totals = SumRows({});
  EXPECT_EQ(totals.received, 0u);
  EXPECT_EQ(totals.sent, 0u);
}

// The sampling pass's difference of two wrapped totals still gives the true octets, up to
// 2^31 - 1 per sample (the window takes the difference; the sums only have to wrap).
TEST(InterfaceRows, OctetWrapBetweenSamplesGivesTrueDifference) {
  InterfaceRow eth = Row(6, 5, 1, L"eth0", 0xFFFFFF00u, 0xFFFFFFFFu);
  const InterfaceTotals before = SumRows(std::span(&eth, 1));
  eth.inOctets += 0x200;  // the row's own 32-bit count wraps
  eth.outOctets += 0x7FFFFFFF;
  const InterfaceTotals after = SumRows(std::span(&eth, 1));
  EXPECT_EQ(static_cast<int32_t>(after.received - before.received), 0x200);
  EXPECT_EQ(static_cast<int32_t>(after.sent - before.sent), 0x7FFFFFFF);
}

}  // namespace
