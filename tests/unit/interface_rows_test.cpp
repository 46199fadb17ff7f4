// The network probe's row filter and sums.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "probes/interface_rows.h"

namespace {

// Whether a row is an adapter of the machine's own, a filter module's row, or neither (the
// software interfaces: a VPN's adapter, a virtual switch, loopback, tunnels).
enum class Kind { kHardware, kFilter, kSoftware };

InterfaceRow Row(uint32_t type, uint32_t oper, uint32_t admin, std::wstring description,
                 uint64_t in = 100, uint64_t out = 10, Kind kind = Kind::kHardware) {
  InterfaceRow row{type, oper, admin, std::move(description), in, out};
  // A filter module's row reports the adapter's hardware flag together with its own.
  row.hardware = kind != Kind::kSoftware;
  row.filter = kind == Kind::kFilter;
  return row;
}

TEST(InterfaceRows, Filter) {
  struct Case {
    const char* name;
    InterfaceRow row;
    bool counts;
  };
  const Case cases[] = {
      {"ethernet, up", Row(6, 1, 1, L"Intel(R) Ethernet"), true},
      {"wireless, up", Row(71, 1, 1, L"Wi-Fi adapter"), true},
      {"mobile broadband (GSM), up", Row(243, 1, 1, L"Mobile Broadband Adapter"), true},
      {"mobile broadband (CDMA), up", Row(244, 1, 1, L"Mobile Broadband Adapter #2"), true},
      {"loopback", Row(24, 1, 1, L"Loopback", 100, 10, Kind::kSoftware), false},
      {"loopback marked hardware", Row(24, 1, 1, L"Loopback"), false},
      {"tunnel", Row(131, 1, 1, L"Teredo"), false},
      {"ppp", Row(23, 1, 1, L"WAN"), false},
      {"other", Row(1, 1, 1, L"other"), false},
      {"type 0", Row(0, 1, 1, L"x"), false},
      {"type 242", Row(242, 1, 1, L"x"), false},
      {"type 245", Row(245, 1, 1, L"x"), false},
      {"ethernet-type VPN adapter", Row(6, 1, 1, L"VPN Adapter", 100, 10, Kind::kSoftware), false},
      {"ethernet-type virtual switch",
       Row(6, 1, 1, L"Hyper-V Virtual Ethernet Adapter", 100, 10, Kind::kSoftware), false},
      {"filter row of an ethernet adapter",
       Row(6, 1, 1, L"Intel(R) Ethernet-WFP Native MAC Layer LightWeight Filter", 100, 10,
           Kind::kFilter),
       false},
      {"filter row of a wireless adapter",
       Row(71, 1, 1, L"Wi-Fi-QoS Packet Scheduler", 100, 10, Kind::kFilter), false},
      {"filter flag without the hardware flag",
       [] {
         InterfaceRow row = Row(6, 1, 1, L"eth", 100, 10, Kind::kSoftware);
         row.filter = true;
         return row;
       }(),
       false},
      {"down (2)", Row(6, 2, 1, L"eth"), false},
      {"testing (3)", Row(6, 3, 1, L"eth"), false},
      {"unknown (4)", Row(6, 4, 1, L"eth"), false},
      {"dormant (5), up in the old table's numbering", Row(6, 5, 1, L"eth"), false},
      {"not present (6)", Row(71, 6, 1, L"wlan"), false},
      {"lower layer down (7)", Row(243, 7, 1, L"wwan"), false},
      {"oper 0", Row(6, 0, 1, L"eth"), false},
      {"up but admin down (2)", Row(6, 1, 2, L"eth"), false},
      {"up but admin testing (3)", Row(71, 1, 3, L"wlan"), false},
      {"admin 0", Row(6, 1, 0, L"eth"), false},
      {"description eth0000", Row(6, 1, 1, L"eth0000"), false},
      {"description exactly 0000", Row(6, 1, 1, L"0000"), false},
      {"description 000 (shorter than four)", Row(6, 1, 1, L"000"), true},
      {"description 0", Row(6, 1, 1, L"0"), true},
      {"description empty", Row(6, 1, 1, L""), true},
      {"description 00000", Row(6, 1, 1, L"00000"), false},
      {"description 0000 inside", Row(6, 1, 1, L"eth0000a"), true},
      {"description 1000", Row(6, 1, 1, L"1000"), true},
      {"description ending in O000 (letter)", Row(6, 1, 1, L"ethO000"), true},
      {"description ending in full-width zeros", Row(6, 1, 1, L"eth\xFF10\xFF10\xFF10\xFF10"),
       true},
      {"wireless ending in 0000", Row(71, 1, 1, L"wlan #0000"), false},
      {"mobile broadband ending in 0000", Row(244, 1, 1, L"wwan 0000"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RowCounts(c.row), c.counts);
  }
}

// A laptop with a VPN, WSL's and Hyper-V's virtual switches, filter modules and a mobile-broadband
// modem: the machine's own adapters count once each, whatever the others carry of the same bytes.
TEST(InterfaceRows, OnlyTheMachinesOwnAdaptersCount) {
  const std::vector<InterfaceRow> rows = {
      Row(6, 1, 1, L"Realtek PCIe GbE Family Controller", 1'000'000, 200'000),
      Row(71, 1, 1, L"Intel(R) Wi-Fi 6 AX201 160MHz", 30'000, 4'000),
      Row(6, 1, 1, L"VPN Client Adapter - VPN", 900'000, 180'000, Kind::kSoftware),
      Row(131, 1, 1, L"Teredo Tunneling Pseudo-Interface", 50'000, 50'000, Kind::kSoftware),
      Row(6, 1, 1, L"Hyper-V Virtual Ethernet Adapter", 700'000, 700'000, Kind::kSoftware),
      Row(6, 1, 1, L"Realtek PCIe GbE Family Controller-WFP 802.3 MAC Layer LightWeight Filter",
          1'000'000, 200'000, Kind::kFilter),
      Row(243, 1, 1, L"Generic Mobile Broadband Adapter", 5'000, 600),
      Row(244, 1, 1, L"CDMA Mobile Broadband Adapter", 70, 8),
      Row(24, 1, 1, L"Software Loopback Interface 1", 9'000'000, 9'000'000, Kind::kSoftware),
      Row(6, 2, 1, L"Ethernet adapter, cable out", 123, 456),
      Row(71, 1, 2, L"Wi-Fi adapter, switched off", 789, 12),
      Row(243, 7, 1, L"Mobile broadband, no signal", 345, 67),
      Row(6, 1, 1, L"WAN Miniport (Network Monitor) 0000", 8'000, 8'000),
  };
  const InterfaceTotals totals = SumRows(rows);
  EXPECT_EQ(totals.received, 1'000'000u + 30'000u + 5'000u + 70u);
  EXPECT_EQ(totals.sent, 200'000u + 4'000u + 600u + 8u);
  std::vector<InterfaceCount> reading;
  for (const InterfaceRow& row : rows) AddCountingRow(row, reading);
  EXPECT_EQ(reading.size(), 4u);
}

TEST(InterfaceRows, DescriptionLengthNeverPassesTheField) {
  std::array<wchar_t, kInterfaceDescriptionChars + 8> chars;
  chars.fill(L'A');  // the characters after the field are not nulls either
  const std::span<const wchar_t> field(chars.data(), kInterfaceDescriptionChars);
  EXPECT_EQ(DescriptionLength(field), 257u) << "unterminated 257-character field";

  chars[256] = 0;
  EXPECT_EQ(DescriptionLength(field), 256u) << "terminator in the last character";
  chars[4] = 0;
  EXPECT_EQ(DescriptionLength(field), 4u) << "short description";
  chars[0] = 0;
  EXPECT_EQ(DescriptionLength(field), 0u) << "empty description";
  EXPECT_EQ(DescriptionLength({}), 0u) << "empty field";
}

TEST(InterfaceRows, UnterminatedDescriptionRows) {
  // 257 characters, as an unterminated field reads: the last four decide.
  std::wstring ending0000(253, L'x');
  ending0000 += L"0000";
  EXPECT_FALSE(RowCounts(Row(6, 1, 1, ending0000)));
  const std::wstring plain(257, L'x');
  EXPECT_TRUE(RowCounts(Row(6, 1, 1, plain)));
}

TEST(InterfaceRows, SumsCountingRowsOnly) {
  const std::vector<InterfaceRow> rows = {
      Row(24, 1, 1, L"lo", 1'000'000, 1'000'000, Kind::kSoftware),  // loopback: never counted
      Row(6, 1, 1, L"eth0", 1000, 200),
      Row(71, 1, 1, L"wlan0", 30, 4),
      Row(6, 2, 1, L"eth1 down", 5000, 5000),
      Row(6, 1, 1, L"Miniport 0000", 7000, 7000),
  };
  const InterfaceTotals totals = SumRows(rows);
  EXPECT_EQ(totals.received, 1030u);
  EXPECT_EQ(totals.sent, 204u);
}

// 64-bit counts sum past 32 bits (a 25-gigabit link counts 2^32 octets in under two seconds).
TEST(InterfaceRows, SumsIn64Bits) {
  const std::vector<InterfaceRow> rows = {
      Row(6, 1, 1, L"a", 0xFFFFFFF0u, 0x80000000u),
      Row(6, 1, 1, L"b", 0x20u, 0x80000001u),
      Row(243, 1, 1, L"c", 12'000'000'000, 3'000'000'000),
  };
  const InterfaceTotals totals = SumRows(rows);
  EXPECT_EQ(totals.received, 0x1'0000'0010u + 12'000'000'000u);
  EXPECT_EQ(totals.sent, 0x1'0000'0001u + 3'000'000'000u);
}

TEST(InterfaceRows, EmptyTableSumsToZero) {
  const InterfaceTotals totals = SumRows({});
  EXPECT_EQ(totals.received, 0u);
  EXPECT_EQ(totals.sent, 0u);
}

}  // namespace
