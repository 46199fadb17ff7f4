#pragma once
// The pending-restart decision over a registry view: three stages in order, exact
// case-sensitive name matches, the error words and their replacement rules.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Read-only access to keys under HKEY_LOCAL_MACHINE, one key open at a time.
class RegistryView {
 public:
  virtual ~RegistryView() = default;
  // Opens `path` under HKEY_LOCAL_MACHINE (options 0, access KEY_QUERY_VALUE |
  // KEY_ENUMERATE_SUB_KEYS); false when it cannot be opened (nothing to close then).
  virtual bool Open(std::wstring_view path) = 0;
  // Numbers of subkeys and values of the open key; false when the query fails.
  virtual bool QueryCounts(uint32_t& subkeys, uint32_t& values) = 0;
  // Enumerates the name of the subkey (or value) at `index` into `name`, which holds
  // `capacity` code units including the terminating null; on success `length` is the name's
  // length without the null. False when the enumeration fails (including a name too long).
  virtual bool EnumSubkey(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) = 0;
  virtual bool EnumValue(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) = 0;
  // Closes the key that Open opened.
  virtual void Close() = 0;
};

inline constexpr std::wstring_view kServicingKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Component Based Servicing";
inline constexpr std::wstring_view kUpdateAgentKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\WindowsUpdate\\Auto Update";
inline constexpr std::wstring_view kSessionManagerKey =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr std::wstring_view kRebootPendingName = L"RebootPending";
inline constexpr std::wstring_view kRebootRequiredName = L"RebootRequired";
inline constexpr std::wstring_view kPendingRenamesName = L"PendingFileRenameOperations";
inline constexpr size_t kRegistryNameCapacity = 2048;  // code units, with the terminating null

// One check: sets state (0 nothing, 1 only pending renames, 2 servicing stack or update agent)
// and the reason text. The session manager's key is opened only while `renames` is on.
void DetectPendingRestart(RegistryView& view, bool renames, int32_t& state, std::wstring& text);
