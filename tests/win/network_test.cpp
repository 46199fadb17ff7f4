// The network probe's table read: the size protocol against stand-ins for
// GetIfTable, the description conversion at the field's end, and the real table under Wine
// (there: "lo" of type 24, "eth0" of type 6, and down ifb devices).
#include <gtest/gtest.h>

#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "probes/network_win.h"

namespace {

// ---- The size protocol against a scripted GetIfTable ----

struct Call {
  void* buffer;
  ULONG sizeIn;
  BOOL order;
};

// Results are scripted per call, counted over the whole test (a reader reads several times).
struct Script {
  std::vector<MIB_IFROW> rows;  // the table the stand-in reports
  // From call `grownFrom` on (counted from 1), the stand-in reports `grownRows` instead.
  std::vector<MIB_IFROW> grownRows;
  size_t grownFrom = 0;
  std::vector<std::pair<size_t, DWORD>> overrides;  // call number, result returned instead
  std::vector<Call> calls;
};

Script* g_script = nullptr;

ULONG TableBytes(size_t rows) {
  return static_cast<ULONG>(offsetof(MIB_IFTABLE, table) +
                            std::max<size_t>(rows, 1) * sizeof(MIB_IFROW));
}

DWORD WINAPI ScriptedGetIfTable(PMIB_IFTABLE table, PULONG size, BOOL order) {
  Script& s = *g_script;
  s.calls.push_back({table, *size, order});
  const size_t n = s.calls.size();
  for (const auto& [call, result] : s.overrides) {
    if (call == n) return result;
  }
  const bool grown = s.grownFrom != 0 && n >= s.grownFrom;
  const std::vector<MIB_IFROW>& rows = grown ? s.grownRows : s.rows;
  const ULONG needed = TableBytes(rows.size());
  if (!table || *size < needed) {
    *size = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = static_cast<DWORD>(rows.size());
  if (!rows.empty()) std::memcpy(table->table, rows.data(), rows.size() * sizeof(MIB_IFROW));
  return NO_ERROR;
}

MIB_IFROW MakeRow(DWORD type, DWORD oper, DWORD admin, const char* description, DWORD in,
                  DWORD out) {
  MIB_IFROW row{};
  row.dwType = type;
  row.dwOperStatus = oper;
  row.dwAdminStatus = admin;
  row.dwDescrLen = static_cast<DWORD>(std::strlen(description));
  std::memcpy(row.bDescr, description, std::strlen(description));
  row.dwInOctets = in;
  row.dwOutOctets = out;
  return row;
}

// The octets of a reading's interfaces summed in wrapping unsigned 32-bit arithmetic.
InterfaceTotals SumCounts(const std::vector<InterfaceCount>& reading) {
  InterfaceTotals totals;
  for (const InterfaceCount& count : reading) {
    totals.received += count.inOctets;
    totals.sent += count.outOctets;
  }
  return totals;
}

// One read's counting interfaces, summed.
bool ReadSums(InterfaceTableReader& reader, uint32_t& received, uint32_t& sent) {
  std::vector<InterfaceCount> reading(3, InterfaceCount{7, 7, 7});  // left over from before
  const bool ok = reader.Read(reading);
  const InterfaceTotals totals = SumCounts(reading);
  received = totals.received;
  sent = totals.sent;
  return ok;
}

struct Read {
  bool ok;
  uint32_t received;
  uint32_t sent;
};

class WinNetworkProtocol : public ::testing::Test {
 protected:
  void SetUp() override { g_script = &script; }
  void TearDown() override { g_script = nullptr; }
  Read ReadOnce() {
    Read r{false, 7, 7};
    r.ok = ReadSums(reader, r.received, r.sent);
    return r;
  }
  Script script;
  InterfaceTableReader reader{ScriptedGetIfTable};
};

const std::vector<MIB_IFROW> kFiveRows = {
    MakeRow(24, 5, 1, "lo", 5000, 5000), MakeRow(6, 5, 1, "eth0", 1000, 20),
    MakeRow(71, 5, 1, "wlan0", 300, 4), MakeRow(6, 2, 1, "eth1", 9, 9),
    MakeRow(6, 5, 1, "Miniport 0000", 70, 70)};

TEST_F(WinNetworkProtocol, OneRowTableIsReadWithOneCallIntoTheFirstBuffer) {
  script.rows = {MakeRow(6, 5, 1, "eth0", 1000, 20)};
  const Read r = ReadOnce();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.received, 1000u);
  EXPECT_EQ(r.sent, 20u);
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.calls[0].sizeIn, 864u);
  EXPECT_NE(script.calls[0].buffer, nullptr);
  EXPECT_EQ(script.calls[0].order, FALSE);
}

TEST_F(WinNetworkProtocol, ReadingHoldsTheCountingInterfacesByIndexInTableOrder) {
  script.rows = kFiveRows;
  for (size_t i = 0; i < script.rows.size(); ++i) {
    script.rows[i].dwIndex = static_cast<DWORD>(40 - 3 * i);
  }
  std::vector<InterfaceCount> reading;
  ASSERT_TRUE(reader.Read(reading));
  ASSERT_EQ(reading.size(), 2u) << "eth0 and wlan0 count";
  EXPECT_EQ(reading[0].index, 37u);
  EXPECT_EQ(reading[0].inOctets, 1000u);
  EXPECT_EQ(reading[0].outOctets, 20u);
  EXPECT_EQ(reading[1].index, 34u);
  EXPECT_EQ(reading[1].inOctets, 300u);
  EXPECT_EQ(reading[1].outOctets, 4u);
}

TEST_F(WinNetworkProtocol, LargerTableIsSizedOnceThenReadWithOneCallEachTime) {
  script.rows = kFiveRows;
  Read r = ReadOnce();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.received, 1300u);
  EXPECT_EQ(r.sent, 24u);
  ASSERT_EQ(script.calls.size(), 2u);
  EXPECT_EQ(script.calls[0].sizeIn, 864u);
  EXPECT_EQ(script.calls[1].sizeIn, TableBytes(5));
  EXPECT_NE(script.calls[1].buffer, nullptr);
  EXPECT_EQ(script.calls[1].order, FALSE);

  script.rows[1].dwInOctets += 500;
  r = ReadOnce();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.received, 1800u);
  ASSERT_EQ(script.calls.size(), 3u) << "one call while the table keeps its size";
  EXPECT_EQ(script.calls[2].sizeIn, TableBytes(5));
}

TEST_F(WinNetworkProtocol, TableThatGrowsOrShrinksBetweenReadsIsReadWhole) {
  script.rows = {MakeRow(6, 5, 1, "eth0", 1000, 20), MakeRow(6, 5, 1, "eth1", 1, 1)};
  script.grownRows = script.rows;
  script.grownRows.push_back(MakeRow(6, 5, 1, "eth2", 5, 5));
  script.grownFrom = 3;  // the second read's first call
  EXPECT_TRUE(ReadOnce().ok);
  const Read grown = ReadOnce();
  EXPECT_TRUE(grown.ok);
  EXPECT_EQ(grown.received, 1006u);
  ASSERT_EQ(script.calls.size(), 4u);
  EXPECT_EQ(script.calls[2].sizeIn, TableBytes(2));
  EXPECT_EQ(script.calls[3].sizeIn, TableBytes(3));

  script.grownRows = {MakeRow(71, 5, 1, "wlan0", 40, 4)};  // shrunk to one row
  const Read shrunk = ReadOnce();
  EXPECT_TRUE(shrunk.ok);
  EXPECT_EQ(shrunk.received, 40u);
  EXPECT_EQ(script.calls.size(), 5u);
  EXPECT_EQ(script.calls[4].sizeIn, TableBytes(3)) << "the larger buffer holds the smaller table";
}

TEST_F(WinNetworkProtocol, TableThatGrewBetweenTheTwoCallsIsNotRead) {
  script.rows = {MakeRow(6, 5, 1, "eth0", 1000, 20), MakeRow(6, 5, 1, "eth1", 1, 1)};
  script.grownRows = script.rows;
  script.grownRows.push_back(MakeRow(6, 5, 1, "eth2", 5, 5));
  script.grownFrom = 2;
  const Read r = ReadOnce();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.received, 0u);
  EXPECT_EQ(r.sent, 0u);
  EXPECT_EQ(script.calls.size(), 2u) << "no third call";

  // The next read starts from the size that the refused call gave, and needs one call.
  EXPECT_TRUE(ReadOnce().ok);
  ASSERT_EQ(script.calls.size(), 3u);
  EXPECT_EQ(script.calls[2].sizeIn, TableBytes(3));
}

TEST_F(WinNetworkProtocol, FailedCallAfterTheSizeGivesZeroTotals) {
  script.rows = kFiveRows;
  script.overrides = {{2, ERROR_NOT_SUPPORTED}};
  const Read r = ReadOnce();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.received, 0u);
  EXPECT_EQ(r.sent, 0u);
  EXPECT_EQ(script.calls.size(), 2u);
}

TEST_F(WinNetworkProtocol, OtherFirstResultKeepsTheBufferForASecondCall) {
  script.rows = kFiveRows;
  EXPECT_TRUE(ReadOnce().ok);
  // A read whose first call fails for another reason than the size asks once more, with the
  // same buffer; failing again, it gives zero totals.
  script.overrides = {{3, ERROR_INVALID_PARAMETER}};
  Read r = ReadOnce();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.received, 1300u);
  ASSERT_EQ(script.calls.size(), 4u);
  EXPECT_EQ(script.calls[3].buffer, script.calls[2].buffer);
  EXPECT_EQ(script.calls[3].sizeIn, TableBytes(5));

  script.overrides = {{5, ERROR_INVALID_PARAMETER}, {6, ERROR_INVALID_PARAMETER}};
  r = ReadOnce();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.received, 0u);
  EXPECT_EQ(script.calls.size(), 6u);
}

TEST_F(WinNetworkProtocol, EmptyTableSumsToZero) {
  const Read r = ReadOnce();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.received, 0u);
  EXPECT_EQ(r.sent, 0u);
}

TEST_F(WinNetworkProtocol, OctetSumsWrap) {
  script.rows = {MakeRow(6, 5, 1, "a", 0xFFFFFFF0u, 0x80000000u),
                 MakeRow(71, 5, 1, "b", 0x20u, 0x80000001u)};
  const Read r = ReadOnce();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.received, 0x10u);
  EXPECT_EQ(r.sent, 1u);
}

// ---- The description field ----

struct TwoRowTable {
  DWORD dwNumEntries;
  MIB_IFROW rows[2];
};
static_assert(offsetof(TwoRowTable, rows) == offsetof(MIB_IFTABLE, table));

InterfaceTotals SumInterfaceTable(const MIB_IFTABLE& table, size_t bytes) {
  std::vector<InterfaceCount> reading;
  AddTableReading(table, bytes, reading);
  return SumCounts(reading);
}

TEST(WinNetworkDescription, UnterminatedFieldIsReadTo256BytesOnly) {
  TwoRowTable table{};
  table.dwNumEntries = 2;
  // Row 0's description fills its 256 bytes without a null; the next row's name follows.
  std::memset(table.rows[0].bDescr, 'x', sizeof(table.rows[0].bDescr));
  for (WCHAR& c : table.rows[1].wszName) c = L'N';
  const std::wstring text = InterfaceDescription(table.rows[0]);
  EXPECT_EQ(text, std::wstring(256, L'x'));

  // Ending in "0000" at the field's end excludes the row; the sum then holds row 1 only.
  std::memcpy(table.rows[0].bDescr + 252, "0000", 4);
  table.rows[0].dwType = 6;
  table.rows[0].dwOperStatus = 5;
  table.rows[0].dwAdminStatus = 1;
  table.rows[0].dwInOctets = 1000;
  table.rows[1] = MakeRow(6, 5, 1, "eth0", 5, 6);
  for (WCHAR& c : table.rows[1].wszName) c = L'N';
  const auto* mib = reinterpret_cast<const MIB_IFTABLE*>(&table);
  InterfaceTotals totals = SumInterfaceTable(*mib, sizeof(table));
  EXPECT_EQ(totals.received, 5u);
  EXPECT_EQ(totals.sent, 6u);

  std::memcpy(table.rows[0].bDescr + 252, "0001", 4);
  totals = SumInterfaceTable(*mib, sizeof(table));
  EXPECT_EQ(totals.received, 1005u);
}

TEST(WinNetworkDescription, RowCountBeyondTheBufferIsNotRead) {
  TwoRowTable table{};
  table.dwNumEntries = 1000;  // more rows than the buffer holds
  table.rows[0] = MakeRow(6, 5, 1, "eth0", 1, 2);
  table.rows[1] = MakeRow(6, 5, 1, "eth1", 10, 20);
  const auto* mib = reinterpret_cast<const MIB_IFTABLE*>(&table);
  InterfaceTotals totals = SumInterfaceTable(*mib, sizeof(table));
  EXPECT_EQ(totals.received, 11u);
  EXPECT_EQ(totals.sent, 22u);
  totals = SumInterfaceTable(*mib, offsetof(TwoRowTable, rows) + sizeof(MIB_IFROW) + 10);
  EXPECT_EQ(totals.received, 1u) << "only whole rows within the buffer";
  totals = SumInterfaceTable(*mib, 2);
  EXPECT_EQ(totals.received, 0u) << "a buffer shorter than the row count";
}

TEST(WinNetworkDescription, ConvertedFromTheAnsiCodePage) {
  // In code page 1252 (Wine's default here) 0xE9 is U+00E9 and 0x80 is the euro sign.
  if (GetACP() != 1252) GTEST_SKIP() << "the prefix's ANSI code page is " << GetACP();
  const MIB_IFROW row = MakeRow(6, 5, 1, "Caf\xE9 \x80 0000", 1, 1);
  EXPECT_EQ(InterfaceDescription(row), L"Caf\u00E9 \u20AC 0000");
  EXPECT_FALSE(RowCounts(ToInterfaceRow(row)));
  EXPECT_EQ(InterfaceDescription(MakeRow(6, 5, 1, "", 1, 1)), L"");
  EXPECT_EQ(InterfaceDescription(MakeRow(6, 5, 1, "000", 1, 1)), L"000");
}

TEST(WinNetworkDescription, ConvertedWithTheThreadsCodePageNotTheSystems) {
  // A thread whose locale is Russian converts with code page 1251: 0xC0 0xE9 is U+0410 U+0439
  // there, U+00C0 U+00E9 in the system's 1252.
  if (GetACP() != 1252) GTEST_SKIP() << "the prefix's ANSI code page is " << GetACP();
  const LCID saved = GetThreadLocale();
  ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), SORT_DEFAULT)));
  const std::wstring text = InterfaceDescription(MakeRow(6, 5, 1, "\xC0\xE9", 1, 1));
  SetThreadLocale(saved);
  EXPECT_EQ(text, L"\u0410\u0439");
}

// ---- The real table ----

struct RealRow {
  DWORD type;
  bool counts;
  DWORD in;
  DWORD out;
  std::string description;
};

std::vector<RealRow> ReadRealRows() {
  ULONG size = 0;
  GetIfTable(nullptr, &size, FALSE);
  std::vector<unsigned char> buffer(size);
  auto* table = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
  if (GetIfTable(table, &size, FALSE) != NO_ERROR) return {};
  std::vector<RealRow> rows;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IFROW& r = table->table[i];
    const std::string description(reinterpret_cast<const char*>(r.bDescr),
                                  strnlen(reinterpret_cast<const char*>(r.bDescr), 256));
    // The filter written out independently of the probe's code.
    const bool typeOk = r.dwType == 6 || r.dwType == 71;
    const bool ends0000 =
        description.size() >= 4 && description.compare(description.size() - 4, 4, "0000") == 0;
    rows.push_back({r.dwType, typeOk && r.dwOperStatus == 5 && r.dwAdminStatus == 1 && !ends0000,
                    r.dwInOctets, r.dwOutOctets, description});
  }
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

uint32_t LoopbackReceived(const std::vector<RealRow>& rows) {
  uint32_t total = 0;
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
  for (const RealRow& r : before) loopbackRow = loopbackRow || r.type == IF_TYPE_SOFTWARE_LOOPBACK;
  ASSERT_TRUE(loopbackRow) << "Wine lists the Linux loopback interface";
  ASSERT_TRUE(MakeLoopbackTraffic());

  uint32_t received = 0;
  uint32_t sent = 0;
  InterfaceTableReader reader;
  ASSERT_TRUE(ReadSums(reader, received, sent));
  const std::vector<RealRow> after = ReadRealRows();

  // The loopback interface carried megabytes meanwhile; the counted interfaces did not.
  const uint32_t loopbackGrowth = LoopbackReceived(after) - LoopbackReceived(before);
  EXPECT_GE(loopbackGrowth, 8'000'000u);
  const InterfaceTotals low = CountingSum(before);
  const InterfaceTotals high = CountingSum(after);
  // The probe's totals lie between the counting sums read just before and just after it
  // (differences modulo 2^32, as the sampling pass takes them).
  EXPECT_LE(received - low.received, high.received - low.received);
  EXPECT_LE(sent - low.sent, high.sent - low.sent);
  EXPECT_LT(high.received - low.received, loopbackGrowth)
      << "the counted interfaces moved too much to tell loopback apart";
}

TEST(WinNetworkReal, RepeatedReadsAreStable) {
  uint32_t r1 = 0, s1 = 0, r2 = 0, s2 = 0;
  InterfaceTableReader reader;
  ASSERT_TRUE(ReadSums(reader, r1, s1));
  ASSERT_TRUE(ReadSums(reader, r2, s2));  // the second read with the size the first took
  // A second read a moment later differs by a plausible per-second amount at most.
  EXPECT_LT(static_cast<int64_t>(static_cast<int32_t>(r2 - r1)), 100'000'000);
  EXPECT_GE(static_cast<int32_t>(r2 - r1), 0);
  EXPECT_GE(static_cast<int32_t>(s2 - s1), 0);
}

}  // namespace
