#include "probes/network_win.h"

#include <span>

static_assert(sizeof(MIB_IF_ROW2::Description) / sizeof(WCHAR) == kInterfaceDescriptionChars,
              "description field size");
static_assert(sizeof(WCHAR) == sizeof(wchar_t), "the description reads as wchar_t");

std::wstring InterfaceDescription(const MIB_IF_ROW2& row) {
  const std::span<const wchar_t> field(row.Description);
  return std::wstring(field.data(), DescriptionLength(field));
}

InterfaceRow ToInterfaceRow(const MIB_IF_ROW2& row) {
  InterfaceRow converted{static_cast<uint32_t>(row.Type),
                         static_cast<uint32_t>(row.OperStatus),
                         static_cast<uint32_t>(row.AdminStatus),
                         InterfaceDescription(row),
                         row.InOctets,
                         row.OutOctets,
                         row.InterfaceIndex};
  converted.hardware = row.InterfaceAndOperStatusFlags.HardwareInterface != 0;
  converted.filter = row.InterfaceAndOperStatusFlags.FilterInterface != 0;
  return converted;
}

void AddTableReading(const MIB_IF_TABLE2& table, std::vector<InterfaceCount>& reading) {
  // The rows are an array of MIB_IF_ROW2 as the compiler lays it out, padding and all.
  for (ULONG i = 0; i < table.NumEntries; ++i) {
    AddCountingRow(ToInterfaceRow(table.Table[i]), reading);
  }
}

bool InterfaceTableReader::Read(std::vector<InterfaceCount>& reading) {
  reading.clear();
  PMIB_IF_TABLE2 table = nullptr;
  if (m_getIfTable2(&table) != NO_ERROR || !table) return false;
  // Given back however the reading ends (a conversion that runs out of memory throws).
  struct Release {
    FreeMibTableFunction free;
    PMIB_IF_TABLE2 table;
    ~Release() { free(table); }
  } release{m_freeMibTable, table};
  AddTableReading(*table, reading);
  return true;
}
