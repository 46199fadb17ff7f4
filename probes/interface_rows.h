#pragma once
// The network probe's row filter and sums, over rows of the interface table already converted to
// platform-free values.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kInterfaceDescriptionChars = 257;  // the size of MIB_IF_ROW2::Description
constexpr uint32_t kInterfaceTypeEthernet = 6;      // IF_TYPE_ETHERNET_CSMACD
constexpr uint32_t kInterfaceTypeWireless = 71;     // IF_TYPE_IEEE80211
constexpr uint32_t kInterfaceTypeMobile = 243;      // IF_TYPE_WWANPP: GSM-based mobile broadband
constexpr uint32_t kInterfaceTypeMobile2 = 244;     // IF_TYPE_WWANPP2: CDMA-based mobile broadband
constexpr uint32_t kOperStatusUp = 1;               // IfOperStatusUp
constexpr uint32_t kAdminStatusUp = 1;              // NET_IF_ADMIN_STATUS_UP

struct InterfaceRow {
  uint32_t type = 0;
  uint32_t operStatus = 0;
  uint32_t adminStatus = 0;
  std::wstring description;
  uint64_t inOctets = 0;
  uint64_t outOctets = 0;
  uint32_t index = 0;  // identifies the interface from one reading of the table to the next
  // The row's InterfaceAndOperStatusFlags: an adapter of the machine's own, or a filter module's
  // view of one (whose bytes the adapter's own row counts as well).
  bool hardware = false;
  bool filter = false;
};

// What a reading keeps of a counting interface: its identity and its two octet counts.
struct InterfaceCount {
  uint32_t index = 0;
  uint64_t inOctets = 0;
  uint64_t outOctets = 0;
};

struct InterfaceTotals {
  uint64_t received = 0;
  uint64_t sent = 0;
};

// Length of a description field up to its terminating null, never past the field: `field`
// holds the whole field (its size is the bound), and a field without a null yields its size.
size_t DescriptionLength(std::span<const wchar_t> field);

// True when the description's last four characters (the whole description when shorter) are
// exactly "0000".
bool DescriptionExcluded(std::wstring_view description);

// True when a row counts: a hardware interface that is not a filter module, of type Ethernet (6),
// wireless (71) or mobile broadband (243, 244), operational (1) and administratively up (1), with
// a description that is not excluded. A VPN's adapter, a virtual switch and a filter module report
// Ethernet type beside the adapter that carries the same bytes; counting them would count those
// bytes twice.
bool RowCounts(const InterfaceRow& row);

// Adds a counting row's octets to the totals, in wrapping unsigned 64-bit arithmetic.
void AddRow(const InterfaceRow& row, InterfaceTotals& totals);

// The totals over rows in table order, starting from 0.
InterfaceTotals SumRows(std::span<const InterfaceRow> rows);

// Appends a counting row's index and octets to a reading; other rows are left out.
void AddCountingRow(const InterfaceRow& row, std::vector<InterfaceCount>& reading);
