/*
 * Holds one key under HKEY_CURRENT_USER and moves raw value bytes through it. One of the two
 * opening calls must succeed before values are read or written, because those methods use the held
 * handle unchecked.
 */
#include "app/registry_value_store_win.h"

#include <windows.h>

#include "app/settings_store.h"

namespace {

// A key or value that is not there, or a value too large for the buffer, counts as absent; any
// other error leaves what is stored unknown.
ValueRead Outcome(LSTATUS status) {
  switch (status) {
    case ERROR_SUCCESS:
      return ValueRead::kRead;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_MORE_DATA:
      return ValueRead::kAbsent;
    default:
      return ValueRead::kFailed;
  }
}

}  // namespace

ValueRead RegistryValueStore::OpenForReading() {
  HKEY key = nullptr;
  const ValueRead read =
      Outcome(::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_QUERY_VALUE, &key));
  if (read == ValueRead::kRead) m_key.reset(key);
  return read;
}

bool RegistryValueStore::CreateForSaving() {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  m_key.reset(key);
  return true;
}

ValueRead RegistryValueStore::ReadValue(const wchar_t* name, std::span<uint8_t> buffer,
                                        size_t& size) {
  // On the way in this is the buffer's capacity, on the way out the value's byte count.
  DWORD bytes = static_cast<DWORD>(buffer.size());
  const ValueRead read =
      Outcome(::RegQueryValueExW(m_key.get(), name, nullptr, nullptr, buffer.data(), &bytes));
  // After ERROR_MORE_DATA the count is the size needed, more than the buffer holds, so it is not
  // passed on.
  if (read == ValueRead::kRead) size = bytes;
  return read;
}

void RegistryValueStore::WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) {
  ::RegSetValueExW(m_key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(bytes));
}

// SaveSettings also calls this when memory runs short partway through a save, so that the key does
// not stay open.
void RegistryValueStore::Close() {
  m_key.reset();
}
