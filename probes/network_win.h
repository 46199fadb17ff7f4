#pragma once
// The network probe's table read: GetIfTable2, rows converted to InterfaceRow and the counting
// ones kept by the pure filter, the table given back with FreeMibTable.

// The interface table of GetIfTable2 is declared with the socket address types.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>

#include <string>
#include <vector>

#include "probes/interface_rows.h"

// The signatures of GetIfTable2 and FreeMibTable, so that tests can stand in for the table source.
using GetIfTable2Function = DWORD(WINAPI*)(PMIB_IF_TABLE2* table);
using FreeMibTableFunction = VOID(WINAPI*)(PVOID memory);

// Reads the index and the 64-bit octet counts of each counting interface. The system allocates
// each table, whatever its size, and the reader gives it back before it returns.
class InterfaceTableReader {
 public:
  explicit InterfaceTableReader(GetIfTable2Function getIfTable2 = ::GetIfTable2,
                                FreeMibTableFunction freeMibTable = ::FreeMibTable)
      : m_getIfTable2(getIfTable2), m_freeMibTable(freeMibTable) {}

  // Fills `reading` with the counting interfaces in table order. False, with `reading` empty,
  // when the table cannot be read (the caller then keeps its previous totals).
  bool Read(std::vector<InterfaceCount>& reading);

 private:
  GetIfTable2Function m_getIfTable2;
  FreeMibTableFunction m_freeMibTable;
};

// The description field, read up to its terminating null and never past its 257 characters.
std::wstring InterfaceDescription(const MIB_IF_ROW2& row);
InterfaceRow ToInterfaceRow(const MIB_IF_ROW2& row);

// Appends the counting interfaces of a table, its NumEntries rows in table order.
void AddTableReading(const MIB_IF_TABLE2& table, std::vector<InterfaceCount>& reading);
