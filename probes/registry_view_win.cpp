#include "probes/registry_view_win.h"

#include <string>

bool MachineRegistryView::Open(std::wstring_view path) {
  m_key.reset();
  const std::wstring terminated(path);
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, terminated.c_str(), 0,
                      KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS) {
    return false;
  }
  m_key.reset(key);
  return true;
}

bool MachineRegistryView::QueryCounts(uint32_t& subkeys, uint32_t& values) {
  DWORD subkeyCount = 0;
  DWORD valueCount = 0;
  if (::RegQueryInfoKeyW(m_key.get(), nullptr, nullptr, nullptr, &subkeyCount, nullptr, nullptr,
                         &valueCount, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  subkeys = subkeyCount;
  values = valueCount;
  return true;
}

bool MachineRegistryView::EnumSubkey(uint32_t index, wchar_t* name, uint32_t capacity,
                                     uint32_t& length) {
  DWORD size = capacity;  // in: units including the null; out: units without it
  if (::RegEnumKeyExW(m_key.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  length = size;
  return size < capacity;
}

bool MachineRegistryView::EnumValue(uint32_t index, wchar_t* name, uint32_t capacity,
                                    uint32_t& length) {
  DWORD size = capacity;  // names only: no type, no data
  if (::RegEnumValueW(m_key.get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  length = size;
  return size < capacity;
}

void MachineRegistryView::Close() {
  m_key.reset();
}
