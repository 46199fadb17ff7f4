#include "probes/counter_messages.h"

#include <cwchar>

namespace {

template <class... Args>
std::wstring Format(const wchar_t* format, Args... args) {
  wchar_t buffer[128];
  const int n = std::swprintf(buffer, std::size(buffer), format, args...);
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

}  // namespace

std::wstring CpuQueryMessage(uint32_t status) {
  return Format(L"ERROR creating query for CPUUsage object: 0x%x", unsigned{status});
}

std::wstring CpuCounterMessage(uint32_t status) {
  return Format(L"ERROR adding counter to CPUUsage object: 0x%x", unsigned{status});
}

std::wstring DiskQueryMessage(uint32_t first, uint32_t second) {
  return Format(L"ERROR creating queries for DiskUsage object: 0x%x / 0x%x", unsigned{first},
                unsigned{second});
}

std::wstring DiskReadCounterMessage(uint32_t status) {
  return Format(L"ERROR adding read counter to DiskUsage object: 0x%x", unsigned{status});
}

std::wstring DiskWriteCounterMessage(uint32_t status) {
  return Format(L"ERROR adding write counter to DiskUsage object: 0x%x", unsigned{status});
}
