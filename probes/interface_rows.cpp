#include "probes/interface_rows.h"

#include <algorithm>

size_t DescriptionLength(std::span<const wchar_t> field) {
  const auto end = std::find(field.begin(), field.end(), L'\0');
  return static_cast<size_t>(end - field.begin());
}

bool DescriptionExcluded(std::wstring_view description) {
  constexpr std::wstring_view kSuffix = L"0000";
  const std::wstring_view tail =
      description.substr(description.size() - std::min(description.size(), kSuffix.size()));
  return tail == kSuffix;
}

bool RowCounts(const InterfaceRow& row) {
  const bool typeCounts = row.type == kInterfaceTypeEthernet ||
                          row.type == kInterfaceTypeWireless || row.type == kInterfaceTypeMobile ||
                          row.type == kInterfaceTypeMobile2;
  return typeCounts && row.hardware && !row.filter && row.operStatus == kOperStatusUp &&
         row.adminStatus == kAdminStatusUp && !DescriptionExcluded(row.description);
}

void AddRow(const InterfaceRow& row, InterfaceTotals& totals) {
  if (!RowCounts(row)) return;
  totals.received += row.inOctets;  // unsigned: wraps modulo 2^64
  totals.sent += row.outOctets;
}

InterfaceTotals SumRows(std::span<const InterfaceRow> rows) {
  InterfaceTotals totals;
  for (const InterfaceRow& row : rows) AddRow(row, totals);
  return totals;
}

void AddCountingRow(const InterfaceRow& row, std::vector<InterfaceCount>& reading) {
  if (RowCounts(row)) reading.push_back({row.index, row.inOctets, row.outOctets});
}
