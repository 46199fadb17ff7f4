// A stand-in for the IP helper library's interface table: the rows, flags, 64-bit octet counts
// and call results of the test's script, in tables that it allocates and that FreeMibTable gives
// back, as the system's library does. With the script's clock it also
// gives the meter its tick count (the meter's import of it points here), so that the time between
// two reads of the table is the script's.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <optional>

#include "tests/standin/host_win.h"
#include "tests/standin/script.h"

namespace {

using standin::Log;
using standin::TableEntry;

struct State {
  std::mutex lock;
  standin::Timeline<TableEntry> tables{standin::TheScript().tables};
  uint32_t served = 0;  // calls served: the octet counts' clock
  // The tick count of the first call served, from which per-second steps count.
  std::optional<uint64_t> firstTick;
};

State& TheState() {
  static State state;
  return state;
}

// The scripted tick count: where the system's stood when the stand-in was first called, moved on
// by the script's step at every call served.
std::atomic<uint64_t> g_scriptedTicks{0};
// With the system's tick count: the reading that the last read of the table counted at, for the
// meter's next reading (which follows the read at once); 0 when taken.
std::atomic<uint64_t> g_pinnedTicks{0};

ULONGLONG WINAPI StandinTickCount64() {
  if (standin::TheScript().clockStepMs) return g_scriptedTicks.load();
  const uint64_t pinned = g_pinnedTicks.exchange(0);
  return pinned != 0 ? pinned : ::GetTickCount64();
}

// Points the program's import of the tick count at the scripted one. The program imports it by
// name from the kernel's library; its import address table is written as the loader would.
void TakeOverTheTickCount() {
  auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  int patched = 0;
  for (auto* import =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       directory.VirtualAddress != 0 && import->Name != 0; ++import) {
    if (_stricmp(reinterpret_cast<const char*>(base + import->Name), "kernel32.dll") != 0) continue;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + import->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "GetTickCount64") != 0) continue;
      DWORD old = 0;
      ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(&StandinTickCount64);
      ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      ++patched;
    }
  }
  Log("clock: the meter's tick count comes from the stand-in (%d import%s)", patched,
      patched == 1 ? "" : "s");
}

// The tick count that the meter reads right after this call.
uint64_t MeterTicks() {
  if (standin::TheScript().clockStepMs) return g_scriptedTicks.load();
  const uint64_t now = ::GetTickCount64();
  if (standin::TheScript().clockReal) g_pinnedTicks = now;
  return now;
}

// A count at `ticks`: its start plus its step per call served or per second since the first call.
uint64_t CountAt(uint64_t start, uint64_t step, bool perSecond, uint32_t served, uint64_t ticks,
                 uint64_t firstTick) {
  if (!perSecond) return start + step * served;
  return start + step * (ticks - firstTick) / 1000;
}

MIB_IF_ROW2 ToRow(const standin::TableRow& source, uint32_t served, uint64_t ticks,
                  uint64_t firstTick) {
  MIB_IF_ROW2 row{};
  row.InterfaceIndex = source.index;
  row.InterfaceLuid.Info.IfType = source.type;
  row.InterfaceLuid.Info.NetLuidIndex = source.index;
  row.Type = source.type;
  row.OperStatus = static_cast<IF_OPER_STATUS>(source.oper);
  row.AdminStatus = static_cast<NET_IF_ADMIN_STATUS>(source.admin);
  row.InterfaceAndOperStatusFlags.HardwareInterface = source.hardware;
  row.InterfaceAndOperStatusFlags.FilterInterface = source.filter;
  row.InterfaceAndOperStatusFlags.ConnectorPresent = source.hardware;
  row.MediaConnectState =
      source.oper == IfOperStatusUp ? MediaConnectStateConnected : MediaConnectStateDisconnected;
  row.InOctets = CountAt(source.in, source.inStep, source.inPerSecond, served, ticks, firstTick);
  row.OutOctets =
      CountAt(source.out, source.outStep, source.outPerSecond, served, ticks, firstTick);
  row.Mtu = 1500;
  // Widened byte by byte; no null when it fills the field.
  const size_t length = std::min(source.description.size(), std::size(row.Description));
  for (size_t i = 0; i < length; ++i) {
    row.Description[i] = static_cast<unsigned char>(source.description[i]);
  }
  return row;
}

}  // namespace

extern "C" {

DWORD WINAPI GetIfTable2(PMIB_IF_TABLE2* table) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  static const bool clockTaken = [] {
    const standin::Script& script = standin::TheScript();
    if (!script.clockStepMs && !script.clockReal) return false;
    g_scriptedTicks = ::GetTickCount64();
    TakeOverTheTickCount();
    return true;
  }();
  (void)clockTaken;
  static const TableEntry kEmpty{};
  const TableEntry* current = state.tables.Current(standin::GateOpen);
  const TableEntry& entry = current ? *current : kEmpty;
  const auto position = static_cast<unsigned long>(current ? state.tables.Number() : 0);
  if (!table) {
    Log("table entry=%lu -> 0x%lx", position, ERROR_INVALID_PARAMETER);
    return ERROR_INVALID_PARAMETER;
  }
  const std::optional<uint32_t> clockStep = standin::TheScript().clockStepMs;
  if (entry.status != NO_ERROR) {
    state.tables.Served();
    ++state.served;
    if (clockStep) g_scriptedTicks += *clockStep;
    Log("table entry=%lu -> 0x%lx", position, static_cast<unsigned long>(entry.status));
    return entry.status;
  }
  const size_t rows = entry.rows.size();
  const size_t bytes =
      offsetof(MIB_IF_TABLE2, Table) + std::max<size_t>(rows, 1) * sizeof(MIB_IF_ROW2);
  auto* made =
      static_cast<MIB_IF_TABLE2*>(::HeapAlloc(::GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
  if (!made) {
    Log("table entry=%lu -> 0x%lx", position, ERROR_NOT_ENOUGH_MEMORY);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  if (entry.delayMs != 0) ::Sleep(entry.delayMs);
  if (clockStep) g_scriptedTicks += *clockStep;
  const uint64_t ticks = MeterTicks();
  if (!state.firstTick) state.firstTick = ticks;
  made->NumEntries = static_cast<ULONG>(rows);
  for (size_t i = 0; i < rows; ++i) {
    made->Table[i] = ToRow(entry.rows[i], state.served, ticks, *state.firstTick);
  }
  state.tables.Served();
  ++state.served;
  *table = made;
  Log("table entry=%lu -> 0x0 rows=%lu ticks=%llu", position, static_cast<unsigned long>(rows),
      static_cast<unsigned long long>(ticks));
  return NO_ERROR;
}

VOID WINAPI FreeMibTable(PVOID memory) {
  if (!memory) return;
  ::HeapFree(::GetProcessHeap(), 0, memory);
  Log("free");
}

}  // extern "C"
