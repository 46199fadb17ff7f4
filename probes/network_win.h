#pragma once
// The network probe's table read: GetIfTable with the two-call size protocol, rows
// converted to InterfaceRow and summed by the pure filter.

#include <windows.h>
#include <iphlpapi.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "probes/interface_rows.h"

// The signature of GetIfTable, so that tests can stand in for the table source.
using GetIfTableFunction = DWORD(WINAPI*)(PMIB_IFTABLE table, PULONG size, BOOL order);

// The received and sent octet totals of the counting interfaces. False, with both totals 0,
// when the table cannot be read (the caller then keeps its previous totals).
bool ReadInterfaceTotals(uint32_t& received, uint32_t& sent);
bool ReadInterfaceTotalsWith(GetIfTableFunction getIfTable, uint32_t& received, uint32_t& sent);

// The description field converted from the thread's ANSI code page (CP_THREAD_ACP), read up to its
// terminating null and never past its 256 bytes.
std::wstring InterfaceDescription(const MIB_IFROW& row);
InterfaceRow ToInterfaceRow(const MIB_IFROW& row);

// Sums a table that occupies `bytes` bytes: never more rows than dwNumEntries, nor than fit.
InterfaceTotals SumInterfaceTable(const MIB_IFTABLE& table, size_t bytes);
