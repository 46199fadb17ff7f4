#pragma once
// The registry view of the pending-restart check over the local machine's registry.

#include "framework/handle.h"
#include "probes/pending_restart.h"

class MachineRegistryView final : public RegistryView {
 public:
  bool Open(std::wstring_view path) override;
  bool QueryCounts(uint32_t& subkeys, uint32_t& values) override;
  bool EnumSubkey(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override;
  bool EnumValue(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override;
  void Close() override;

 private:
  KeyHandle m_key;
};
