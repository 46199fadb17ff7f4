#pragma once
// The network probe's row filter and sums, over rows of the interface table
// already converted to platform-free values.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kInterfaceDescriptionBytes = 256;  // the size of MIB_IFROW::bDescr
constexpr uint32_t kInterfaceTypeEthernet = 6;      // IF_TYPE_ETHERNET_CSMACD
constexpr uint32_t kInterfaceTypeWireless = 71;     // IF_TYPE_IEEE80211
constexpr uint32_t kOperStatusOperational = 5;
constexpr uint32_t kAdminStatusUp = 1;

struct InterfaceRow {
  uint32_t type = 0;
  uint32_t operStatus = 0;
  uint32_t adminStatus = 0;
  std::wstring description;  // converted from the ANSI code page
  uint32_t inOctets = 0;
  uint32_t outOctets = 0;
  uint32_t index = 0;  // identifies the interface from one reading of the table to the next
};

// What a reading keeps of a counting interface: its identity and its two octet counts.
struct InterfaceCount {
  uint32_t index = 0;
  uint32_t inOctets = 0;
  uint32_t outOctets = 0;
};

struct InterfaceTotals {
  uint32_t received = 0;
  uint32_t sent = 0;
};

// Length of a description field up to its terminating null, never past the field: `field`
// holds the whole field (its size is the bound), and a field without a null yields its size.
size_t DescriptionLength(std::span<const uint8_t> field);

// True when the description's last four characters (the whole description when shorter) are
// exactly "0000".
bool DescriptionExcluded(std::wstring_view description);

// True when a row counts: type 6 or 71, operational (5), administratively up (1), and a
// description that is not excluded.
bool RowCounts(const InterfaceRow& row);

// Adds a counting row's octets to the totals, in wrapping unsigned 32-bit arithmetic.
void AddRow(const InterfaceRow& row, InterfaceTotals& totals);

// The totals over rows in table order, starting from 0.
InterfaceTotals SumRows(std::span<const InterfaceRow> rows);

// Appends a counting row's index and octets to a reading; other rows are left out.
void AddCountingRow(const InterfaceRow& row, std::vector<InterfaceCount>& reading);
