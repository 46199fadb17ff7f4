// The pending-restart check against keys that the test creates under HKLM in the
// run's Wine prefix. A fresh prefix has neither the servicing stack's nor the update agent's key,
// and a "Session Manager" key without "PendingFileRenameOperations". Every test starts with both
// keys absent and the value absent, and puts back whatever was there before, so that the shared
// prefix ends as it began.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "probes/registry_view_win.h"

namespace {

const std::wstring kCbs(kServicingKey);
const std::wstring kAu(kUpdateAgentKey);
const std::wstring kSm(kSessionManagerKey);
const wchar_t kBackupRoot[] = L"SOFTWARE\\Vantic probe test backup";

bool KeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  RegCloseKey(key);
  return true;
}

void CreateKey(const std::wstring& path) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << "creating HKLM\\" << std::string(path.begin(), path.end());
  RegCloseKey(key);
}

void DeleteTree(const std::wstring& path) {
  if (!KeyExists(path)) return;
  // With a subkey path RegDeleteTreeW removes that key itself along with its descendants.
  ASSERT_EQ(RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()), ERROR_SUCCESS);
  ASSERT_FALSE(KeyExists(path));
}

void CopyTree(const std::wstring& from, const std::wstring& to) {
  CreateKey(to);
  HKEY source = nullptr;
  HKEY target = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, from.c_str(), 0, KEY_READ, &source), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, to.c_str(), 0, KEY_ALL_ACCESS, &target),
            ERROR_SUCCESS);
  EXPECT_EQ(RegCopyTreeW(source, nullptr, target), ERROR_SUCCESS);
  RegCloseKey(source);
  RegCloseKey(target);
}

// The first component of `path` (as a path prefix) that does not exist, or empty when it does.
std::wstring TopMissing(const std::wstring& path) {
  size_t pos = 0;
  while (true) {
    pos = path.find(L'\\', pos + 1);
    const std::wstring prefix = path.substr(0, pos);
    if (!KeyExists(prefix)) return prefix;
    if (pos == std::wstring::npos) return {};
  }
}

// Takes a key out of the way for a test and puts back exactly what was there.
class KeyGuard {
 public:
  KeyGuard(const std::wstring& path, const std::wstring& backup)
      : m_path(path), m_backup(backup), m_topMissing(TopMissing(path)) {
    if (m_topMissing.empty()) {  // it exists: keep a copy, then remove it
      CopyTree(m_path, m_backup);
      DeleteTree(m_path);
    }
  }
  ~KeyGuard() {
    if (m_topMissing.empty()) {
      DeleteTree(m_path);
      CopyTree(m_backup, m_path);
      DeleteTree(m_backup);
    } else {
      DeleteTree(m_topMissing);
    }
  }
  KeyGuard(const KeyGuard&) = delete;
  KeyGuard& operator=(const KeyGuard&) = delete;

 private:
  std::wstring m_path;
  std::wstring m_backup;
  std::wstring m_topMissing;
};

struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::optional<StoredValue> ReadValue(const std::wstring& path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  StoredValue value;
  DWORD size = 0;
  std::optional<StoredValue> result;
  if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
    value.data.resize(size);
    if (RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size) ==
        ERROR_SUCCESS) {
      value.data.resize(size);
      result = value;
    }
  }
  RegCloseKey(key);
  return result;
}

void WriteValue(const std::wstring& path, const wchar_t* name, DWORD type,
                const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void DeleteValue(const std::wstring& path, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return;
  }
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

// Rename data: pairs of source and target, each null-terminated, and a final null. Wine's
// wineboot carries out (and removes) this value when a session starts, so the test's data
// names a file that does not exist, with an empty target ("delete"): harmless if ever run.
std::vector<BYTE> HarmlessRenames() {
  std::wstring text = L"\\??\\C:\\vantic-probe-test-missing.tmp";
  text.push_back(L'\0');  // end of the source
  text.push_back(L'\0');  // the empty target
  text.push_back(L'\0');  // end of the list
  const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

// Records the keys that the check opens, and passes every call to the machine's view.
class SpyView final : public RegistryView {
 public:
  std::vector<std::wstring> opened;
  bool Open(std::wstring_view path) override {
    opened.emplace_back(path);
    return m_inner.Open(path);
  }
  bool QueryCounts(uint32_t& subkeys, uint32_t& values) override {
    return m_inner.QueryCounts(subkeys, values);
  }
  bool EnumSubkey(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override {
    return m_inner.EnumSubkey(index, name, capacity, length);
  }
  bool EnumValue(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override {
    return m_inner.EnumValue(index, name, capacity, length);
  }
  void Close() override { m_inner.Close(); }

 private:
  MachineRegistryView m_inner;
};

class WinPendingRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(KeyExists(kSm)) << "every prefix has the session manager's key";
    m_renames = ReadValue(kSm, L"PendingFileRenameOperations");
    DeleteValue(kSm, L"PendingFileRenameOperations");
    m_cbs.emplace(kCbs, std::wstring(kBackupRoot) + L"\\cbs");
    m_au.emplace(kAu, std::wstring(kBackupRoot) + L"\\au");
    ASSERT_FALSE(KeyExists(kCbs));
    ASSERT_FALSE(KeyExists(kAu));
  }
  void TearDown() override {
    m_cbs.reset();
    m_au.reset();
    DeleteTree(kBackupRoot);
    DeleteValue(kSm, L"PendingFileRenameOperations2");
    if (m_renames) {
      WriteValue(kSm, L"PendingFileRenameOperations", m_renames->type, m_renames->data);
    } else {
      DeleteValue(kSm, L"PendingFileRenameOperations");
    }
  }

  struct Result {
    int32_t state;
    std::wstring text;
    std::vector<std::wstring> opened;
  };
  static Result Check(bool renames) {
    SpyView view;
    int32_t state = -1;
    std::wstring text = L"previous";
    DetectPendingRestart(view, renames, state, text);
    return {state, text, view.opened};
  }
  static void SetRenames(const std::vector<BYTE>& data,
                         const wchar_t* name = L"PendingFileRenameOperations") {
    WriteValue(kSm, name, REG_MULTI_SZ, data);
  }

 private:
  std::optional<StoredValue> m_renames;
  std::optional<KeyGuard> m_cbs;
  std::optional<KeyGuard> m_au;
};

TEST_F(WinPendingRestart, NothingPending) {
  CreateKey(kCbs + L"\\Packages");
  CreateKey(kAu + L"\\Results");
  for (const bool renames : {true, false}) {
    SCOPED_TRACE(renames);
    const Result result = Check(renames);
    EXPECT_EQ(result.state, 0);
    EXPECT_EQ(result.text, L"");
  }
}

TEST_F(WinPendingRestart, BothReasons) {
  CreateKey(kCbs + L"\\Packages");
  CreateKey(kCbs + L"\\RebootPending");
  CreateKey(kAu + L"\\RebootRequired");
  SetRenames(HarmlessRenames());
  for (const bool renames : {true, false}) {
    SCOPED_TRACE(renames);
    const Result result = Check(renames);
    EXPECT_EQ(result.state, 2);
    EXPECT_EQ(result.text, L"Component Based Servicing / Windows Update");
  }
}

TEST_F(WinPendingRestart, EachReasonAlone) {
  CreateKey(kCbs);
  CreateKey(kAu + L"\\RebootRequired");
  Result result = Check(true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Windows Update");

  DeleteTree(kAu + L"\\RebootRequired");
  CreateKey(kCbs + L"\\RebootPending");
  result = Check(true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Component Based Servicing");
}

TEST_F(WinPendingRestart, RenamesOnlyWithTheSettingOnAndOff) {
  CreateKey(kCbs);
  CreateKey(kAu);
  SetRenames(HarmlessRenames());
  Result result = Check(true);
  EXPECT_EQ(result.state, 1);
  EXPECT_EQ(result.text, L"Pending File Rename");
  EXPECT_EQ(result.opened, (std::vector<std::wstring>{kCbs, kAu, kSm}));

  result = Check(false);
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"");
  EXPECT_EQ(result.opened, (std::vector<std::wstring>{kCbs, kAu})) << "session manager not opened";

  // A value with empty data still counts.
  SetRenames({});
  result = Check(true);
  EXPECT_EQ(result.state, 1);
  EXPECT_EQ(result.text, L"Pending File Rename");
}

TEST_F(WinPendingRestart, RenamesTogetherWithAnotherReasonAreNotMentioned) {
  CreateKey(kCbs + L"\\RebootPending");
  CreateKey(kAu);
  SetRenames(HarmlessRenames());
  const Result result = Check(true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Component Based Servicing");
}

TEST_F(WinPendingRestart, MissingServicingKey) {
  CreateKey(kAu + L"\\Results");
  Result result = Check(true);
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"error CBS");

  CreateKey(kAu + L"\\RebootRequired");
  result = Check(true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Windows Update") << "a later reason replaces the error word";
}

TEST_F(WinPendingRestart, MissingUpdateAgentKey) {
  CreateKey(kCbs + L"\\RebootPending");
  Result result = Check(true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"error WSUS");

  DeleteTree(kCbs + L"\\RebootPending");
  SetRenames(HarmlessRenames());
  result = Check(true);
  EXPECT_EQ(result.state, 1);
  EXPECT_EQ(result.text, L"Pending File Rename");
}

TEST_F(WinPendingRestart, FreshPrefixHasNeitherKey) {
  // Both keys absent, as in a fresh prefix: the update agent's error word is the last one.
  const Result result = Check(true);
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"error WSUS");
}

TEST_F(WinPendingRestart, NamesMustMatchExactly) {
  CreateKey(kCbs + L"\\RebootPendingNot");
  CreateKey(kCbs + L"\\Reboot");
  CreateKey(kAu + L"\\rebootrequired");  // the registry keeps the spelling it was given
  SetRenames(HarmlessRenames(), L"PendingFileRenameOperations2");
  const Result result = Check(true);
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"");
}

TEST_F(WinPendingRestart, ViewReportsNamesAndCounts) {
  CreateKey(kCbs + L"\\A");
  CreateKey(kCbs + L"\\RebootPending");
  MachineRegistryView view;
  ASSERT_TRUE(view.Open(kCbs));
  uint32_t subkeys = 0;
  uint32_t values = 9;
  ASSERT_TRUE(view.QueryCounts(subkeys, values));
  EXPECT_EQ(subkeys, 2u);
  EXPECT_EQ(values, 0u);
  std::vector<std::wstring> names;
  wchar_t buffer[kRegistryNameCapacity];
  for (uint32_t i = 0; i < subkeys; ++i) {
    uint32_t length = 0;
    ASSERT_TRUE(view.EnumSubkey(i, buffer, kRegistryNameCapacity, length));
    names.emplace_back(buffer, length);
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"RebootPending"}));
  uint32_t length = 0;
  EXPECT_FALSE(view.EnumSubkey(2, buffer, kRegistryNameCapacity, length)) << "past the end";
  EXPECT_FALSE(view.EnumSubkey(1, buffer, 5, length)) << "a name longer than the buffer";
  view.Close();
  EXPECT_FALSE(view.Open(kCbs + L"\\Missing"));
}

}  // namespace
