#pragma once
// The settings key "Software\Brisel\Vantic" under HKEY_CURRENT_USER as a value store.

#include "app/value_store.h"
#include "framework/handle.h"

class RegistryValueStore final : public ValueStore {
 public:
  // KEY_QUERY_VALUE.
  ValueRead OpenForReading() override;
  // RegCreateKeyExW, non-volatile, KEY_ALL_ACCESS.
  bool CreateForSaving() override;
  // RegQueryValueExW without asking the type; a value larger than the buffer reports
  // ERROR_MORE_DATA and counts as absent.
  ValueRead ReadValue(const wchar_t* name, std::span<uint8_t> buffer, size_t& size) override;
  // RegSetValueExW as REG_SZ.
  void WriteText(const wchar_t* name, const wchar_t* text, size_t bytes) override;
  void Close() override;

 private:
  KeyHandle m_key;
};
