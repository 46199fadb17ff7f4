// The restart decision over a registry view taken from the input: each of the three keys may be
// missing, may fail its count query, may report more entries than it can enumerate, and holds
// names of any kind (the looked-for ones, the same in other letter case, longer or shorter ones,
// names too long for the buffer) of which some fail to enumerate; names may come back without
// their null. The state and text must be those of the decision table, and the view must be used
// as a registry is: the keys opened in stage order, each closed before the next, the session
// manager only while renames count, and no index enumerated beyond the reported count.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "probes/pending_restart.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Entry {
  std::wstring name;
  bool enumFails = false;
};

struct Key {
  std::wstring_view path;
  bool exists = true;
  bool countFails = false;
  uint32_t extraCount = 0;  // entries reported beyond those that can be enumerated
  std::vector<Entry> subkeys;
  std::vector<Entry> values;
};

std::wstring Folded(const std::wstring& name) {
  std::wstring folded = name;
  for (wchar_t& c : folded) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return folded;
}

class FuzzRegistry final : public RegistryView {
 public:
  std::array<Key, 3> keys;  // servicing stack, update agent, session manager
  bool unterminatedNames = false;
  std::vector<std::wstring_view> opened;

  bool Open(std::wstring_view path) override {
    FUZZ_CHECK(!m_open, "a key opened while another is open");
    opened.push_back(path);
    for (Key& key : keys) {
      if (key.path == path && key.exists) m_open = &key;
    }
    return m_open != nullptr;
  }
  bool QueryCounts(uint32_t& subkeys, uint32_t& values) override {
    FUZZ_CHECK(m_open, "count query without an open key");
    if (m_open->countFails) {
      subkeys = values = 0xFFFFFFFFu;  // what a failed query leaves must not be used
      return false;
    }
    subkeys = static_cast<uint32_t>(m_open->subkeys.size()) + m_open->extraCount;
    values = static_cast<uint32_t>(m_open->values.size()) + m_open->extraCount;
    m_counted = true;
    return true;
  }
  bool EnumSubkey(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override {
    return Enum(m_open ? &m_open->subkeys : nullptr, index, name, capacity, length);
  }
  bool EnumValue(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override {
    return Enum(m_open ? &m_open->values : nullptr, index, name, capacity, length);
  }
  void Close() override {
    FUZZ_CHECK(m_open, "closed without an open key");
    m_open = nullptr;
    m_counted = false;
  }
  bool AnyOpen() const { return m_open != nullptr; }

 private:
  bool Enum(const std::vector<Entry>* entries, uint32_t index, wchar_t* name, uint32_t capacity,
            uint32_t& length) {
    FUZZ_CHECK(entries && m_counted, "enumerated without an open, counted key");
    FUZZ_CHECK(index < entries->size() + m_open->extraCount, "enumerated past the count");
    if (index >= entries->size()) return false;  // the key shrank since it was counted
    const Entry& entry = (*entries)[index];
    if (entry.enumFails || entry.name.size() + 1 > capacity) return false;  // or "more data"
    std::wmemcpy(name, entry.name.data(), entry.name.size());
    if (unterminatedNames) {
      std::wmemset(name + entry.name.size(), L'Z', capacity - entry.name.size());
    } else {
      name[entry.name.size()] = L'\0';
    }
    length = static_cast<uint32_t>(entry.name.size());
    return true;
  }

  Key* m_open = nullptr;
  bool m_counted = false;
};

std::wstring Name(FuzzedDataProvider& in, std::wstring_view target) {
  const std::wstring t(target);
  switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
    case 1:
      return t;
    case 2:
      return Folded(t);
    case 3:
      return t + L"s";
    case 4:
      return t.substr(0, t.size() - 1);
    case 5:
      return L"";
    case 6:
      return std::wstring(in.ConsumeIntegralInRange<size_t>(2040, 2100), L'R');
    case 7:
      return t + std::wstring(kRegistryNameCapacity, L'x');  // too long for the buffer
    default: {
      std::wstring other;
      const std::string bytes = in.ConsumeRandomLengthString(16);
      for (const char c : bytes) other += static_cast<wchar_t>(static_cast<unsigned char>(c));
      return other;
    }
  }
}

// Names of one key, at most one of each in any letter case, as the registry holds them.
std::vector<Entry> Entries(FuzzedDataProvider& in, std::wstring_view target) {
  std::vector<Entry> entries;
  std::vector<std::wstring> folded;
  const size_t count = in.ConsumeIntegralInRange<size_t>(0, 12);
  for (size_t i = 0; i < count; ++i) {
    Entry entry{Name(in, target), in.ConsumeIntegralInRange<int>(0, 7) == 0};
    std::wstring key = Folded(entry.name);
    if (std::find(folded.begin(), folded.end(), key) != folded.end()) continue;
    folded.push_back(std::move(key));
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Whether a stage finds its name: the key counts, and the name is at an index that enumerates.
bool Finds(const Key& key, const std::vector<Entry>& entries, std::wstring_view target) {
  if (key.countFails) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const Entry& e) { return !e.enumFails && e.name == target; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  FuzzRegistry registry;
  const std::array<std::wstring_view, 3> paths = {kServicingKey, kUpdateAgentKey,
                                                  kSessionManagerKey};
  const std::array<std::wstring_view, 3> targets = {kRebootPendingName, kRebootRequiredName,
                                                    kPendingRenamesName};
  for (size_t k = 0; k < 3; ++k) {
    Key& key = registry.keys[k];
    key.path = paths[k];
    key.exists = in.ConsumeIntegralInRange<int>(0, 5) != 0;
    key.countFails = in.ConsumeIntegralInRange<int>(0, 7) == 0;
    key.extraCount = in.ConsumeIntegralInRange<uint32_t>(0, 3);
    // The stages look for subkeys in the first two keys and for a value in the third; the other
    // kind gets names too, which must not count.
    key.subkeys = Entries(in, targets[k]);
    key.values = Entries(in, targets[k]);
  }
  registry.unterminatedNames = in.ConsumeBool();
  const bool renames = in.ConsumeBool();

  int32_t state = -1;
  std::wstring text = L"left over";
  DetectPendingRestart(registry, renames, state, text);

  // The decision table, stage by stage.
  const Key& cbs = registry.keys[0];
  const Key& au = registry.keys[1];
  const Key& sm = registry.keys[2];
  int32_t expectedState = 0;
  std::wstring expectedText;
  if (!cbs.exists) {
    expectedText = L"error CBS";
  } else if (Finds(cbs, cbs.subkeys, kRebootPendingName)) {
    expectedText = L"Component Based Servicing";
    expectedState = 2;
  }
  if (!au.exists) {
    expectedText = L"error WSUS";
  } else if (Finds(au, au.subkeys, kRebootRequiredName)) {
    expectedText = expectedState != 0 ? expectedText + L" / Windows Update" : L"Windows Update";
    expectedState = 2;
  }
  if (renames) {
    if (!sm.exists) {
      expectedText = L"error Pending";
    } else if (Finds(sm, sm.values, kPendingRenamesName) && expectedState == 0) {
      expectedText = L"Pending File Rename";
      expectedState = 1;
    }
  }
  FUZZ_CHECK(state == expectedState, "state differs from the decision table");
  FUZZ_CHECK(text == expectedText, "text differs from the decision table");

  const std::vector<std::wstring_view> stages =
      renames ? std::vector<std::wstring_view>{kServicingKey, kUpdateAgentKey, kSessionManagerKey}
              : std::vector<std::wstring_view>{kServicingKey, kUpdateAgentKey};
  FUZZ_CHECK(registry.opened == stages, "keys not opened once each in stage order");
  FUZZ_CHECK(!registry.AnyOpen(), "a key left open");
  return 0;
}
