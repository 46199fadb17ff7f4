#include "app/registry_value_store_win.h"

#include <windows.h>

#include "app/settings_store.h"

bool RegistryValueStore::OpenForReading() {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKeyPath, 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  m_key.reset(key);
  return true;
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

bool RegistryValueStore::ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) {
  DWORD bytes = static_cast<DWORD>(buffer.size());
  if (::RegQueryValueExW(m_key.get(), name, nullptr, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS) {
    return false;
  }
  size = bytes;
  return true;
}

void RegistryValueStore::WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) {
  ::RegSetValueExW(m_key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(bytes));
}

void RegistryValueStore::Close() {
  m_key.reset();
}
