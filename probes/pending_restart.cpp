#include "probes/pending_restart.h"

#include <array>

namespace {

enum class Listing { Subkeys, Values };

// Calls onMatch for each subkey (or value) of the open key named exactly `target`: same length,
// same code units. A failed count query counts as an empty key; a failed enumeration skips the
// index. (A key holds each name at most once; the stages act per match, as the check is defined.)
template <class OnMatch>
void ForEachMatch(RegistryView& view, Listing listing, std::wstring_view target, OnMatch onMatch) {
  uint32_t subkeys = 0;
  uint32_t values = 0;
  if (!view.QueryCounts(subkeys, values)) subkeys = values = 0;
  const uint32_t count = listing == Listing::Subkeys ? subkeys : values;
  std::array<wchar_t, kRegistryNameCapacity> name;
  constexpr auto kCapacity = static_cast<uint32_t>(kRegistryNameCapacity);
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t length = 0;
    const bool ok = listing == Listing::Subkeys
                        ? view.EnumSubkey(index, name.data(), kCapacity, length)
                        : view.EnumValue(index, name.data(), kCapacity, length);
    if (!ok || length >= kCapacity) continue;
    name[length] = L'\0';  // always terminated, whatever the view wrote
    if (std::wstring_view(name.data(), length) == target) onMatch();
  }
}

}  // namespace

void DetectPendingRestart(RegistryView& view, bool renames, int32_t& state, std::wstring& text) {
  state = 0;
  std::wstring working;

  // Stage 1: the servicing stack.
  if (!view.Open(kServicingKey)) {
    working = L"error CBS";
  } else {
    ForEachMatch(view, Listing::Subkeys, kRebootPendingName, [&] {
      working += L"Component Based Servicing";
      state = 2;
    });
    view.Close();
  }

  // Stage 2: the update agent.
  if (!view.Open(kUpdateAgentKey)) {
    working = L"error WSUS";
  } else {
    ForEachMatch(view, Listing::Subkeys, kRebootRequiredName, [&] {
      if (state != 0) {
        working += L" / Windows Update";
      } else {
        working = L"Windows Update";
      }
      state = 2;
    });
    view.Close();
  }

  // Stage 3: the session manager's pending file renames, only while the setting is on.
  if (renames) {
    if (!view.Open(kSessionManagerKey)) {
      working = L"error Pending";
    } else {
      ForEachMatch(view, Listing::Values, kPendingRenamesName, [&] {
        if (state == 0) {
          working = L"Pending File Rename";
          state = 1;
        }
      });
      view.Close();
    }
  }

  text = std::move(working);
}
