// The network probe's table read: GetIfTable2 and FreeMibTable against stand-ins, the row
// conversion with its flags and 64-bit counts, the description at the field's end, and the real
// table under Wine (there: "lo" of type 24, "eth0" of type 6 and hardware, and down ifb devices).
#include <gtest/gtest.h>

#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "probes/network_win.h"

namespace {

// ---- The table source, scripted ----

// What the stand-ins did, over the whole test (a reader reads several times).
struct Script {
  std::vector<MIB_IF_ROW2> rows;  // the table the stand-in reports
  DWORD result = NO_ERROR;
  std::vector<void*> given;  // the tables handed out
  std::vector<void*> freed;
};

Script* g_script = nullptr;

DWORD WINAPI ScriptedGetIfTable2(PMIB_IF_TABLE2* table) {
  Script& s = *g_script;
  if (s.result != NO_ERROR) return s.result;
  const size_t rows = std::max<size_t>(s.rows.size(), 1);
  const size_t bytes = offsetof(MIB_IF_TABLE2, Table) + rows * sizeof(MIB_IF_ROW2);
  auto* made =
      static_cast<MIB_IF_TABLE2*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
  made->NumEntries = static_cast<ULONG>(s.rows.size());
  if (!s.rows.empty()) std::memcpy(made->Table, s.rows.data(), s.rows.size() * sizeof(MIB_IF_ROW2));
  s.given.push_back(made);
  *table = made;
  return NO_ERROR;
}

VOID WINAPI ScriptedFreeMibTable(PVOID memory) {
  g_script->freed.push_back(memory);
  ::HeapFree(::GetProcessHeap(), 0, memory);
}

enum Flags : unsigned { kSoftware = 0, kHardware = 1, kFilter = 2 };

MIB_IF_ROW2 MakeRow(NET_IFINDEX index, IFTYPE type, unsigned flags, IF_OPER_STATUS oper,
                    NET_IF_ADMIN_STATUS admin, const wchar_t* description, ULONG64 in,
                    ULONG64 out) {
  MIB_IF_ROW2 row{};
  row.InterfaceIndex = index;
  row.Type = type;
  row.InterfaceAndOperStatusFlags.HardwareInterface = (flags & kHardware) != 0;
  row.InterfaceAndOperStatusFlags.FilterInterface = (flags & kFilter) != 0;
  // The other flags of a connected adapter, which do not decide anything.
  row.InterfaceAndOperStatusFlags.ConnectorPresent = (flags & kHardware) != 0;
  row.InterfaceAndOperStatusFlags.EndPointInterface = 1;
  row.OperStatus = oper;
  row.AdminStatus = admin;
  std::wcsncpy(row.Description, description, IF_MAX_STRING_SIZE);
  row.InOctets = in;
  row.OutOctets = out;
  // The unicast share, which the probe does not read: never the whole.
  row.InUcastOctets = in / 2;
  row.OutUcastOctets = out / 2;
  return row;
}

constexpr auto kUp = IfOperStatusUp;
// Mobile broadband, GSM- and CDMA-based: IF_TYPE_WWANPP and kTypeWwan2, which the toolchain's
// headers do not name.
constexpr IFTYPE kTypeWwan = 243;
constexpr IFTYPE kTypeWwan2 = 244;
constexpr auto kAdminUp = NET_IF_ADMIN_STATUS_UP;

class WinNetworkTable : public ::testing::Test {
 protected:
  void SetUp() override { g_script = &script; }
  void TearDown() override { g_script = nullptr; }
  Script script;
  InterfaceTableReader reader{ScriptedGetIfTable2, ScriptedFreeMibTable};
};

// A notebook's table: its Ethernet, Wi-Fi and mobile-broadband adapters count; a VPN's adapter,
// a virtual switch and a filter row, all of Ethernet type, and loopback, a tunnel and the rows
// that are down do not. Counts past 32 bits come through whole.
TEST_F(WinNetworkTable, ReadingHoldsTheMachinesOwnAdaptersByIndexAndTheTableIsGivenBack) {
  script.rows = {
      MakeRow(1, IF_TYPE_SOFTWARE_LOOPBACK, kSoftware, kUp, kAdminUp, L"Loopback", 900, 900),
      MakeRow(12, IF_TYPE_ETHERNET_CSMACD, kHardware, kUp, kAdminUp, L"Ethernet", 6'000'000'000,
              20),
      MakeRow(13, IF_TYPE_ETHERNET_CSMACD, kSoftware, kUp, kAdminUp, L"VPN Adapter", 5, 5),
      MakeRow(14, IF_TYPE_ETHERNET_CSMACD, kSoftware, kUp, kAdminUp, L"vEthernet (WSL)", 6, 6),
      MakeRow(15, IF_TYPE_ETHERNET_CSMACD, kHardware | kFilter, kUp, kAdminUp,
              L"Ethernet-WFP Native MAC Layer LightWeight Filter-0000", 6'000'000'000, 20),
      MakeRow(16, IF_TYPE_ETHERNET_CSMACD, kHardware | kFilter, kUp, kAdminUp,
              L"Ethernet-QoS Packet Scheduler", 6'000'000'000, 20),
      MakeRow(17, IF_TYPE_TUNNEL, kSoftware, kUp, kAdminUp, L"Teredo", 7, 7),
      MakeRow(18, IF_TYPE_IEEE80211, kHardware, kUp, kAdminUp, L"Wi-Fi", 300, 4),
      MakeRow(19, IF_TYPE_IEEE80211, kHardware, IfOperStatusDown, kAdminUp, L"Wi-Fi 2", 8, 8),
      MakeRow(20, IF_TYPE_ETHERNET_CSMACD, kHardware, kUp, NET_IF_ADMIN_STATUS_DOWN, L"Eth 2", 9,
              9),
      MakeRow(21, kTypeWwan, kHardware, kUp, kAdminUp, L"Mobile Broadband", 50, 6),
      MakeRow(22, kTypeWwan2, kHardware, kUp, kAdminUp, L"Mobile Broadband 2", 70, 8),
  };
  std::vector<InterfaceCount> reading(3, InterfaceCount{7, 7, 7});  // left over from before
  ASSERT_TRUE(reader.Read(reading));
  ASSERT_EQ(reading.size(), 4u);
  const uint32_t indices[] = {12, 18, 21, 22};
  const uint64_t in[] = {6'000'000'000, 300, 50, 70};
  const uint64_t out[] = {20, 4, 6, 8};
  for (size_t i = 0; i < reading.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reading[i].index, indices[i]);
    EXPECT_EQ(reading[i].inOctets, in[i]);
    EXPECT_EQ(reading[i].outOctets, out[i]);
  }
  ASSERT_EQ(script.given.size(), 1u);
  EXPECT_EQ(script.freed, script.given) << "the one table handed out is given back";

  ASSERT_TRUE(reader.Read(reading));
  EXPECT_EQ(reading.size(), 4u);
  EXPECT_EQ(script.freed, script.given) << "each read gives back its own table";
}

TEST_F(WinNetworkTable, FailedReadGivesNoReadingAndNothingToGiveBack) {
  const DWORD results[] = {ERROR_NOT_ENOUGH_MEMORY, ERROR_NOT_SUPPORTED, ERROR_PROC_NOT_FOUND};
  for (const DWORD result : results) {
    SCOPED_TRACE(result);
    script.result = result;
    script.rows = {MakeRow(12, IF_TYPE_ETHERNET_CSMACD, kHardware, kUp, kAdminUp, L"eth", 1, 1)};
    std::vector<InterfaceCount> reading(2);
    EXPECT_FALSE(reader.Read(reading));
    EXPECT_TRUE(reading.empty());
    EXPECT_TRUE(script.freed.empty());
  }
}

TEST_F(WinNetworkTable, EmptyTableIsAnEmptyReading) {
  std::vector<InterfaceCount> reading(2);
  EXPECT_TRUE(reader.Read(reading));
  EXPECT_TRUE(reading.empty());
  EXPECT_EQ(script.freed, script.given);
}

// ---- The row conversion ----

TEST(WinNetworkRow, FlagsStatusesAndCountsAreTakenAsTheTableGivesThem) {
  MIB_IF_ROW2 row = MakeRow(40, kTypeWwan2, kHardware, kUp, kAdminUp, L"wwan",
                            0xFFFF'FFFF'FFFF'FFF0u, 0x1'0000'0001u);
  InterfaceRow converted = ToInterfaceRow(row);
  EXPECT_EQ(converted.index, 40u);
  EXPECT_EQ(converted.type, 244u);
  EXPECT_EQ(converted.operStatus, 1u);
  EXPECT_EQ(converted.adminStatus, 1u);
  EXPECT_TRUE(converted.hardware);
  EXPECT_FALSE(converted.filter);
  EXPECT_EQ(converted.inOctets, 0xFFFF'FFFF'FFFF'FFF0u);
  EXPECT_EQ(converted.outOctets, 0x1'0000'0001u);
  EXPECT_EQ(converted.description, L"wwan");
  EXPECT_TRUE(RowCounts(converted));

  // Each of the two flags on its own, among the others.
  row.InterfaceAndOperStatusFlags.HardwareInterface = 0;
  row.InterfaceAndOperStatusFlags.Paused = 1;
  row.InterfaceAndOperStatusFlags.LowPower = 1;
  converted = ToInterfaceRow(row);
  EXPECT_FALSE(converted.hardware);
  EXPECT_FALSE(converted.filter);
  row.InterfaceAndOperStatusFlags.HardwareInterface = 1;
  row.InterfaceAndOperStatusFlags.FilterInterface = 1;
  converted = ToInterfaceRow(row);
  EXPECT_TRUE(converted.hardware);
  EXPECT_TRUE(converted.filter);
  EXPECT_FALSE(RowCounts(converted));
}

// ---- The description field ----

TEST(WinNetworkDescription, UnterminatedFieldIsReadTo257CharactersOnly) {
  struct TwoRowTable {
    ULONG NumEntries;
    MIB_IF_ROW2 rows[2];
  };
  static_assert(offsetof(TwoRowTable, rows) == offsetof(MIB_IF_TABLE2, Table));
  auto table = std::make_unique<TwoRowTable>();
  *table = {};
  table->NumEntries = 2;
  table->rows[0] = MakeRow(1, IF_TYPE_ETHERNET_CSMACD, kHardware, kUp, kAdminUp, L"", 1000, 1);
  table->rows[1] = MakeRow(2, IF_TYPE_ETHERNET_CSMACD, kHardware, kUp, kAdminUp, L"eth0", 5, 6);
  // Row 0's description fills its 257 characters without a null; what follows it is not text.
  std::wmemset(table->rows[0].Description, L'x', IF_MAX_STRING_SIZE + 1);
  table->rows[0].PhysicalAddressLength = 0x00410041;  // "AA" should it be read as text
  EXPECT_EQ(InterfaceDescription(table->rows[0]), std::wstring(257, L'x'));

  // Ending in "0000" at the field's end excludes the row; the reading then holds row 1 only.
  std::wmemcpy(table->rows[0].Description + 253, L"0000", 4);
  const auto* mib = reinterpret_cast<const MIB_IF_TABLE2*>(table.get());
  std::vector<InterfaceCount> reading;
  AddTableReading(*mib, reading);
  ASSERT_EQ(reading.size(), 1u);
  EXPECT_EQ(reading[0].index, 2u);

  std::wmemcpy(table->rows[0].Description + 253, L"0001", 4);
  reading.clear();
  AddTableReading(*mib, reading);
  EXPECT_EQ(reading.size(), 2u);
  EXPECT_EQ(InterfaceDescription(MakeRow(1, 6, kHardware, kUp, kAdminUp, L"Caf\u00E9 0000", 1, 1)),
            L"Caf\u00E9 0000");
  EXPECT_EQ(InterfaceDescription(MakeRow(1, 6, kHardware, kUp, kAdminUp, L"", 1, 1)), L"");
}

// The octets of a reading's interfaces summed.
InterfaceTotals SumCounts(const std::vector<InterfaceCount>& reading) {
  InterfaceTotals totals;
  for (const InterfaceCount& count : reading) {
    totals.received += count.inOctets;
    totals.sent += count.outOctets;
  }
  return totals;
}

// One read's counting interfaces, summed.
bool ReadSums(InterfaceTableReader& reader, uint64_t& received, uint64_t& sent) {
  std::vector<InterfaceCount> reading;
  const bool ok = reader.Read(reading);
  const InterfaceTotals totals = SumCounts(reading);
  received = totals.received;
  sent = totals.sent;
  return ok;
}

// ---- The real table ----

struct RealRow {
  ULONG type;
  bool counts;
  bool hardware;
  bool up;
  ULONG64 in;
  ULONG64 out;
};

std::vector<RealRow> ReadRealRows() {
  PMIB_IF_TABLE2 table = nullptr;
  if (GetIfTable2(&table) != NO_ERROR) return {};
  std::vector<RealRow> rows;
  for (ULONG i = 0; i < table->NumEntries; ++i) {
    const MIB_IF_ROW2& r = table->Table[i];
    const std::wstring description(r.Description, wcsnlen(r.Description, IF_MAX_STRING_SIZE + 1));
    // The filter written out independently of the probe's code.
    const bool typeOk = r.Type == 6 || r.Type == 71 || r.Type == 243 || r.Type == 244;
    const bool ends0000 =
        description.size() >= 4 && description.compare(description.size() - 4, 4, L"0000") == 0;
    const bool hardware = r.InterfaceAndOperStatusFlags.HardwareInterface;
    const bool up = r.OperStatus == IfOperStatusUp && r.AdminStatus == NET_IF_ADMIN_STATUS_UP;
    rows.push_back(
        {r.Type,
         typeOk && up && hardware && !r.InterfaceAndOperStatusFlags.FilterInterface && !ends0000,
         hardware, up, r.InOctets, r.OutOctets});
  }
  FreeMibTable(table);
  return rows;
}

InterfaceTotals CountingSum(const std::vector<RealRow>& rows) {
  InterfaceTotals t;
  for (const RealRow& r : rows) {
    if (!r.counts) continue;
    t.received += r.in;
    t.sent += r.out;
  }
  return t;
}

uint64_t LoopbackReceived(const std::vector<RealRow>& rows) {
  uint64_t total = 0;
  for (const RealRow& r : rows) {
    if (r.type == IF_TYPE_SOFTWARE_LOOPBACK) total += r.in;
  }
  return total;
}

template <class Function>
Function Proc(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Sends about 8 MB of UDP datagrams through the loopback interface (ws2_32 loaded at run time,
// so that the test executable needs no extra import library).
bool MakeLoopbackTraffic() {
  HMODULE ws2 = LoadLibraryW(L"ws2_32.dll");
  if (!ws2) return false;
  const auto startup = Proc<decltype(&::WSAStartup)>(ws2, "WSAStartup");
  const auto makeSocket = Proc<decltype(&::socket)>(ws2, "socket");
  const auto bindSocket = Proc<decltype(&::bind)>(ws2, "bind");
  const auto sockName = Proc<decltype(&::getsockname)>(ws2, "getsockname");
  const auto sendTo = Proc<decltype(&::sendto)>(ws2, "sendto");
  const auto closeSocket = Proc<decltype(&::closesocket)>(ws2, "closesocket");
  const auto cleanup = Proc<decltype(&::WSACleanup)>(ws2, "WSACleanup");
  if (!startup || !makeSocket || !bindSocket || !sockName || !sendTo || !closeSocket || !cleanup)
    return false;
  WSADATA data;
  if (startup(MAKEWORD(2, 2), &data) != 0) return false;
  const SOCKET receiver = makeSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  const SOCKET sender = makeSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.S_un.S_un_b = {127, 0, 0, 1};
  address.sin_port = 0;
  bool ok = bindSocket(receiver, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  int length = sizeof(address);
  ok = ok && sockName(receiver, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  std::vector<char> payload(60000, 'v');
  for (int i = 0; ok && i < 140; ++i) {
    ok = sendTo(sender, payload.data(), static_cast<int>(payload.size()), 0,
                reinterpret_cast<sockaddr*>(&address), sizeof(address)) > 0;
  }
  closeSocket(sender);
  closeSocket(receiver);
  cleanup();
  return ok;
}

TEST(WinNetworkReal, TotalsMatchTheCountingRowsAndLeaveLoopbackOut) {
  const std::vector<RealRow> before = ReadRealRows();
  ASSERT_FALSE(before.empty());
  bool loopbackRow = false;
  for (const RealRow& r : before) {
    if (r.type != IF_TYPE_SOFTWARE_LOOPBACK) continue;
    loopbackRow = true;
    EXPECT_FALSE(r.hardware) << "loopback is no adapter of the machine";
  }
  ASSERT_TRUE(loopbackRow) << "Wine lists the Linux loopback interface";
  // The band is alive here: Wine marks the machine's Ethernet interface ("eth0") as hardware.
  size_t ethernetUp = 0;
  for (const RealRow& r : before) {
    if (r.type != IF_TYPE_ETHERNET_CSMACD || !r.up) continue;
    ++ethernetUp;
    EXPECT_TRUE(r.counts);
  }
  EXPECT_GE(ethernetUp, 1u) << "no Ethernet interface that is up";
  ASSERT_TRUE(MakeLoopbackTraffic());

  uint64_t received = 0;
  uint64_t sent = 0;
  InterfaceTableReader reader;
  ASSERT_TRUE(ReadSums(reader, received, sent));
  const std::vector<RealRow> after = ReadRealRows();

  // The loopback interface carried megabytes meanwhile; the counted interfaces did not.
  const uint64_t loopbackGrowth = LoopbackReceived(after) - LoopbackReceived(before);
  EXPECT_GE(loopbackGrowth, 8'000'000u);
  const InterfaceTotals low = CountingSum(before);
  const InterfaceTotals high = CountingSum(after);
  // The probe's totals lie between the counting sums read just before and just after it.
  EXPECT_GE(received, low.received);
  EXPECT_LE(received, high.received);
  EXPECT_GE(sent, low.sent);
  EXPECT_LE(sent, high.sent);
  EXPECT_LT(high.received - low.received, loopbackGrowth)
      << "the counted interfaces moved too much to tell loopback apart";
}

TEST(WinNetworkReal, RepeatedReadsAreStable) {
  uint64_t r1 = 0, s1 = 0, r2 = 0, s2 = 0;
  InterfaceTableReader reader;
  ASSERT_TRUE(ReadSums(reader, r1, s1));
  ASSERT_TRUE(ReadSums(reader, r2, s2));
  // A second read a moment later moves on by a plausible per-second amount at most.
  EXPECT_GE(r2, r1);
  EXPECT_GE(s2, s1);
  EXPECT_LT(r2 - r1, 100'000'000u);
}

}  // namespace
