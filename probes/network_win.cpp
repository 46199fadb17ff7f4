#include "probes/network_win.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace {

static_assert(InterfaceTableReader::kFirstTableBytes == sizeof(MIB_IFTABLE), "one-row table size");
static_assert(sizeof(MIB_IFROW::bDescr) == kInterfaceDescriptionBytes, "description field size");

// A block of the process heap, freed at scope end.
class HeapBlock {
 public:
  explicit HeapBlock(size_t bytes) : m_data(::HeapAlloc(::GetProcessHeap(), 0, bytes)) {}
  ~HeapBlock() { Free(); }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;
  void* get() const { return m_data; }
  void Replace(size_t bytes) {
    Free();
    m_data = ::HeapAlloc(::GetProcessHeap(), 0, bytes);
  }

 private:
  void Free() {
    if (m_data) ::HeapFree(::GetProcessHeap(), 0, m_data);
    m_data = nullptr;
  }
  void* m_data;
};

}  // namespace

std::wstring InterfaceDescription(const MIB_IFROW& row) {
  const size_t length = DescriptionLength(std::span<const uint8_t>(row.bDescr));
  if (length == 0) return {};
  const auto* bytes = reinterpret_cast<const char*>(row.bDescr);
  const int units =
      ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, static_cast<int>(length), nullptr, 0);
  if (units <= 0) return {};
  std::wstring text(static_cast<size_t>(units), L'\0');
  const int written =
      ::MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, static_cast<int>(length), text.data(), units);
  text.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return text;
}

InterfaceRow ToInterfaceRow(const MIB_IFROW& row) {
  return InterfaceRow{
      row.dwType,     row.dwOperStatus, row.dwAdminStatus, InterfaceDescription(row),
      row.dwInOctets, row.dwOutOctets,  row.dwIndex};
}

void AddTableReading(const MIB_IFTABLE& table, size_t bytes, std::vector<InterfaceCount>& reading) {
  const size_t header = offsetof(MIB_IFTABLE, table);
  if (bytes < header) return;
  const size_t fit = (bytes - header) / sizeof(MIB_IFROW);
  const size_t rows = std::min<size_t>(table.dwNumEntries, fit);
  for (size_t i = 0; i < rows; ++i) {
    AddCountingRow(ToInterfaceRow(table.table[i]), reading);
  }
}

bool InterfaceTableReader::Read(std::vector<InterfaceCount>& reading) {
  reading.clear();
  ULONG size = std::max(m_tableBytes, kFirstTableBytes);
  HeapBlock buffer(size);
  ULONG capacity = buffer.get() ? size : 0;
  const DWORD first = m_getIfTable(static_cast<PMIB_IFTABLE>(buffer.get()), &size, FALSE);
  if (first != ERROR_SUCCESS || !buffer.get()) {
    // Refused for its size, the call has put the size needed in `size`. On any other result the
    // buffer stays and the table is asked for once more.
    if (first == ERROR_INSUFFICIENT_BUFFER) {
      m_tableBytes = size;
      buffer.Replace(size);
      capacity = buffer.get() ? size : 0;
    }
    if (!buffer.get()) return false;
    const DWORD second = m_getIfTable(static_cast<PMIB_IFTABLE>(buffer.get()), &size, FALSE);
    // A table that grew again meanwhile is read at its new size next time.
    if (second == ERROR_INSUFFICIENT_BUFFER) m_tableBytes = size;
    if (second != ERROR_SUCCESS) return false;
  }
  AddTableReading(*static_cast<const MIB_IFTABLE*>(buffer.get()), capacity, reading);
  return true;
}
