#pragma once
// The network probe's table read: GetIfTable with its size protocol, rows converted to
// InterfaceRow and the counting ones kept by the pure filter.

#include <windows.h>
#include <iphlpapi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "probes/interface_rows.h"

// The signature of GetIfTable, so that tests can stand in for the table source.
using GetIfTableFunction = DWORD(WINAPI*)(PMIB_IFTABLE table, PULONG size, BOOL order);

// Reads the index and the octet counts of each counting interface. Each read's buffer starts
// at the size that the table last asked for, so that a table that has not grown is read with one
// call: a call enumerates every interface and costs milliseconds of the system's time. The first
// read, and one after the table grew, learn the size from a refused call first.
class InterfaceTableReader {
 public:
  static constexpr ULONG kFirstTableBytes = 864;  // an interface table with room for one row

  explicit InterfaceTableReader(GetIfTableFunction getIfTable = ::GetIfTable)
      : m_getIfTable(getIfTable) {}

  // Fills `reading` with the counting interfaces in table order. False, with `reading` empty,
  // when the table cannot be read (the caller then keeps its previous totals).
  bool Read(std::vector<InterfaceCount>& reading);

 private:
  GetIfTableFunction m_getIfTable;
  ULONG m_tableBytes = kFirstTableBytes;
};

// The description field converted from the thread's ANSI code page (CP_THREAD_ACP), read up to its
// terminating null and never past its 256 bytes.
std::wstring InterfaceDescription(const MIB_IFROW& row);
InterfaceRow ToInterfaceRow(const MIB_IFROW& row);

// Appends the counting interfaces of a table that occupies `bytes` bytes: never more rows than
// dwNumEntries, nor than fit.
void AddTableReading(const MIB_IFTABLE& table, size_t bytes, std::vector<InterfaceCount>& reading);
