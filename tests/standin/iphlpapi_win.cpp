// A stand-in for the IP helper library's interface table: the rows, octet counts and call
// results of the test's script, with the table's size protocol.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "tests/standin/host_win.h"
#include "tests/standin/script.h"

namespace {

using standin::Log;
using standin::TableEntry;

struct State {
  std::mutex lock;
  standin::Timeline<TableEntry> tables{standin::TheScript().tables};
  bool grown = false;   // the current entry has refused a call for its size
  uint32_t served = 0;  // calls not refused for their size: the octet counts' clock
};

State& TheState() {
  static State state;
  return state;
}

ULONG TableBytes(size_t rows) {
  return static_cast<ULONG>(offsetof(MIB_IFTABLE, table) +
                            std::max<size_t>(rows, 1) * sizeof(MIB_IFROW));
}

MIB_IFROW ToRow(const standin::TableRow& source, uint32_t served) {
  MIB_IFROW row{};
  row.dwIndex = source.index;
  row.dwType = source.type;
  row.dwOperStatus = source.oper;
  row.dwAdminStatus = source.admin;
  row.dwInOctets = source.in + source.inStep * served;  // wraps, as the system's counts do
  row.dwOutOctets = source.out + source.outStep * served;
  row.dwMtu = 1500;
  const size_t length = std::min(source.description.size(), sizeof(row.bDescr));
  std::memcpy(row.bDescr, source.description.data(), length);  // no null when it fills the field
  row.dwDescrLen = static_cast<DWORD>(length);
  return row;
}

}  // namespace

extern "C" {

DWORD WINAPI GetIfTable(PMIB_IFTABLE table, PULONG size, BOOL) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  static const TableEntry kEmpty{};
  const TableEntry* current = state.tables.Current(standin::GateOpen);
  const TableEntry& entry = current ? *current : kEmpty;
  const auto position = static_cast<unsigned long>(current ? state.tables.Number() : 0);
  if (!size) {
    Log("table entry=%lu size=null -> 0x%lx", position, ERROR_INVALID_PARAMETER);
    return ERROR_INVALID_PARAMETER;
  }
  const unsigned long given = *size;
  if (entry.status != NO_ERROR) {
    state.tables.Served();
    ++state.served;
    state.grown = false;
    Log("table entry=%lu size=%lu -> 0x%lx", position, given,
        static_cast<unsigned long>(entry.status));
    return entry.status;
  }
  const size_t rows = entry.rows.size() - (state.grown ? 0 : entry.grow);
  const ULONG needed = TableBytes(rows);
  if (!table || *size < needed) {
    *size = needed;
    state.grown = true;  // rows that come with the entry appear from now on
    Log("table entry=%lu size=%lu -> 0x%lx need=%lu", position, given, ERROR_INSUFFICIENT_BUFFER,
        static_cast<unsigned long>(needed));
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = static_cast<DWORD>(rows);
  for (size_t i = 0; i < rows; ++i) table->table[i] = ToRow(entry.rows[i], state.served);
  state.tables.Served();
  ++state.served;
  state.grown = false;
  Log("table entry=%lu size=%lu -> 0x0 rows=%lu", position, given,
      static_cast<unsigned long>(rows));
  return NO_ERROR;
}

}  // extern "C"
