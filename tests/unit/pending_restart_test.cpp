// The pending-restart decision over a fake registry view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "probes/pending_restart.h"

namespace {

// One registry key as two separate lists, so a test can put a looked-for name in the wrong list.
// Both error settings act on whichever list is read: the fake consults failingIndexes for subkeys
// and values alike.
struct FakeKey {
  std::vector<std::wstring> subkeys;
  std::vector<std::wstring> values;
  bool countFails = false;
  std::set<uint32_t> failingIndexes;  // enumeration fails at these indexes
};

// Models a registry view that holds at most one open key. Queries and enumerations work on the key
// opened last, and the expectations in Open and Close report a caller that nests opens or closes
// twice. Tests set up keys between checks, while nothing is open, because m_open points into the
// map.
class FakeRegistry final : public RegistryView {
 public:
  std::map<std::wstring, FakeKey> keys;
  std::vector<std::wstring> opened;  // every Open attempt, in order
  int closes = 0;
  bool unterminatedNames = false;  // write names without their null, garbage after

  // The attempt is logged before the lookup, so a missing key still shows up in opened. A failed
  // Open leaves m_open null, so the caller must not close after it.
  bool Open(std::wstring_view path) override {
    EXPECT_EQ(m_open, nullptr) << "a key is still open";
    opened.emplace_back(path);
    const auto it = keys.find(std::wstring(path));
    if (it == keys.end()) return false;
    m_open = &it->second;
    return true;
  }
  bool QueryCounts(uint32_t& subkeys, uint32_t& values) override {
    EXPECT_NE(m_open, nullptr);
    if (m_open->countFails) {
      // A count of 77 rather than 0 makes misuse visible: a caller that ignored the false return
      // would loop past the real entries, find the looked-for name and fail
      // FailedCountQueryCountsAsEmpty.
      subkeys = 77;  // whatever a failed query leaves behind must not be used
      values = 77;
      return false;
    }
    subkeys = static_cast<uint32_t>(m_open->subkeys.size());
    values = static_cast<uint32_t>(m_open->values.size());
    return true;
  }
  bool EnumSubkey(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override {
    return Enum(m_open->subkeys, index, name, capacity, length);
  }
  bool EnumValue(uint32_t index, wchar_t* name, uint32_t capacity, uint32_t& length) override {
    return Enum(m_open->values, index, name, capacity, length);
  }
  void Close() override {
    EXPECT_NE(m_open, nullptr) << "closing a key that is not open";
    m_open = nullptr;
    ++closes;
  }

  bool Opened(std::wstring_view path) const {
    return std::find(opened.begin(), opened.end(), path) != opened.end();
  }
  bool AnyOpen() const { return m_open != nullptr; }

 private:
  // Shared by both enumerations. It returns false for a failing index, an index past the end and a
  // name that does not fit, and the caller cannot tell these apart. On failure neither name nor
  // length is written.
  bool Enum(const std::vector<std::wstring>& names, uint32_t index, wchar_t* name,
            uint32_t capacity, uint32_t& length) {
    // The full buffer size is expected on each call, which catches a caller that passes on the
    // length of the previous name as the capacity of the next.
    EXPECT_EQ(capacity, kRegistryNameCapacity);
    if (m_open->failingIndexes.count(index) || index >= names.size()) return false;
    const std::wstring& n = names[index];
    // The terminator needs a place too: a name of capacity - 1 characters just fits, one of
    // capacity characters does not.
    if (n.size() + 1 > capacity) return false;  // the platform's "more data"
    std::wmemcpy(name, n.data(), n.size());
    if (unterminatedNames) {
      // Fills everything from the end of the name to the end of the buffer, so no null is left in
      // it. The size check above guarantees at least one character of garbage.
      std::wmemset(name + n.size(), L'Z', capacity - n.size());
    } else {
      name[n.size()] = L'\0';
    }
    // The length leaves out the terminator, so RebootPending gives 13 whether or not a null
    // follows it.
    length = static_cast<uint32_t>(n.size());
    return true;
  }
  // Null while no key is open; otherwise it points at an entry of keys, which must not be erased
  // before Close.
  FakeKey* m_open = nullptr;
};

// The key paths as owned strings, so that they can index the map and be compared with the entries
// of opened.
const std::wstring kCbs(kServicingKey);
const std::wstring kAu(kUpdateAgentKey);
const std::wstring kSm(kSessionManagerKey);

// Keys present with ordinary neighbours; the flags add the looked-for names.
FakeRegistry Machine(bool rebootPending, bool rebootRequired, bool renamesValue) {
  FakeRegistry r;
  r.keys[kCbs].subkeys = {L"Packages", L"PackageIndex", L"SessionsPending"};
  // Goes in at index 1, between ordinary names, so a check that looked at the first or last entry
  // alone would miss it. The other two names are appended, so a loop that stopped one short would
  // miss those.
  if (rebootPending)
    r.keys[kCbs].subkeys.insert(r.keys[kCbs].subkeys.begin() + 1, L"RebootPending");
  r.keys[kAu].subkeys = {L"Results", L"UAS"};
  if (rebootRequired) r.keys[kAu].subkeys.push_back(L"RebootRequired");
  r.keys[kSm].values = {L"BootExecute", L"CriticalSectionTimeout", L"ObjectDirectories"};
  if (renamesValue) r.keys[kSm].values.push_back(L"PendingFileRenameOperations");
  return r;
}

struct Result {
  int32_t state;
  std::wstring text;
};

// Runs one check and returns both outputs. State and text start with values no row expects, so a
// path that forgets to set them fails even where 0 and an empty text are due. The registry is
// passed by reference so that the test can read opened and closes afterwards.
Result Check(FakeRegistry& registry, bool renames) {
  int32_t state = -7;
  std::wstring text = L"previous text";
  DetectPendingRestart(registry, renames, state, text);
  EXPECT_FALSE(registry.AnyOpen()) << "a key was left open";
  return {state, text};
}

// The result table, every row with each value of "either".
TEST(PendingRestart, ResultTable) {
  struct Row {
    bool cbs, wsus, renamesOn, renamesValue;
    int32_t state;
    const wchar_t* text;
  };
  // All 16 combinations of the four flags. Servicing and update reasons give state 2 and are
  // joined with a slash; the renames value counts only with the setting on and no earlier reason,
  // so it never lowers a 2 to 1 or adds to the text.
  const Row rows[] = {
      {false, false, false, false, 0, L""},
      {false, false, true, false, 0, L""},
      {false, false, false, true, 0, L""},  // renames present, setting off
      {true, false, false, false, 2, L"Component Based Servicing"},
      {true, false, true, false, 2, L"Component Based Servicing"},
      {true, false, true, true, 2, L"Component Based Servicing"},
      {true, false, false, true, 2, L"Component Based Servicing"},
      {false, true, false, false, 2, L"Windows Update"},
      {false, true, true, false, 2, L"Windows Update"},
      {false, true, true, true, 2, L"Windows Update"},
      {false, true, false, true, 2, L"Windows Update"},
      {true, true, false, false, 2, L"Component Based Servicing / Windows Update"},
      {true, true, true, false, 2, L"Component Based Servicing / Windows Update"},
      {true, true, true, true, 2, L"Component Based Servicing / Windows Update"},
      {true, true, false, true, 2, L"Component Based Servicing / Windows Update"},
      {false, false, true, true, 1, L"Pending File Rename"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "RebootPending " << row.cbs << ", RebootRequired " << row.wsus
                 << ", renames on " << row.renamesOn << ", renames value " << row.renamesValue);
    FakeRegistry registry = Machine(row.cbs, row.wsus, row.renamesValue);
    const Result result = Check(registry, row.renamesOn);
    EXPECT_EQ(result.state, row.state);
    EXPECT_EQ(result.text, row.text);
    // With renames on, the third key is opened and closed even when a reason has already been
    // found, as in the rows with state 2.
    EXPECT_EQ(registry.closes, row.renamesOn ? 3 : 2);
  }
}

TEST(PendingRestart, StagesOpenTheirKeysInOrderAndRenamesOffNeverOpensSessionManager) {
  FakeRegistry on = Machine(false, false, true);
  Check(on, true);
  EXPECT_EQ(on.opened, (std::vector<std::wstring>{kCbs, kAu, kSm}));

  // The renames value is present here, so state 0 shows that the setting alone keeps it from
  // counting.
  FakeRegistry off = Machine(false, false, true);
  const Result result = Check(off, false);
  EXPECT_EQ(off.opened, (std::vector<std::wstring>{kCbs, kAu}));
  EXPECT_FALSE(off.Opened(kSm));
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"");

  // Even with the session manager's key missing, "error Pending" cannot occur while off.
  FakeRegistry offMissing = Machine(true, false, false);
  offMissing.keys.erase(kSm);
  EXPECT_EQ(Check(offMissing, false).text, L"Component Based Servicing");
}

// Each error word, and its replacement (or not) by a later stage.
TEST(PendingRestart, ErrorWords) {
  struct Row {
    const char* name;
    bool cbsKey, auKey, smKey;
    bool cbs, wsus, renamesValue, renamesOn;
    int32_t state;
    const wchar_t* text;
  };
  // A key that cannot be opened overwrites the text with its error word but leaves the state
  // alone: servicing reason found, update key missing gives state 2 with "error WSUS". A reason
  // found later replaces an error word instead of being joined to it, except that renames stay
  // silent once the state is 2.
  const Row rows[] = {
      {"servicing key missing, nothing else", false, true, true, false, false, false, true, 0,
       L"error CBS"},
      {"servicing key missing, renames off", false, true, true, false, false, true, false, 0,
       L"error CBS"},
      {"error CBS replaced by Windows Update", false, true, true, false, true, false, true, 2,
       L"Windows Update"},
      {"error CBS replaced by Pending File Rename", false, true, true, false, false, true, true, 1,
       L"Pending File Rename"},
      {"update key missing, nothing else", true, false, true, false, false, false, true, 0,
       L"error WSUS"},
      {"update key missing after servicing reason", true, false, true, true, false, false, true, 2,
       L"error WSUS"},
      {"error WSUS replaces error CBS", false, false, true, false, false, false, true, 0,
       L"error WSUS"},
      {"error WSUS replaced by Pending File Rename", true, false, true, false, false, true, true, 1,
       L"Pending File Rename"},
      {"error WSUS kept when renames come after a reason", true, false, true, true, false, true,
       true, 2, L"error WSUS"},
      {"session manager missing, nothing else", true, true, false, false, false, false, true, 0,
       L"error Pending"},
      {"session manager missing after a reason", true, true, false, true, false, false, true, 2,
       L"error Pending"},
      {"session manager missing after both reasons", true, true, false, true, true, false, true, 2,
       L"error Pending"},
      {"error Pending replaces error WSUS", true, false, false, false, false, false, true, 0,
       L"error Pending"},
      {"all keys missing", false, false, false, false, false, false, true, 0, L"error Pending"},
      {"all keys missing, renames off", false, false, false, false, false, false, false, 0,
       L"error WSUS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeRegistry registry = Machine(row.cbs, row.wsus, row.renamesValue);
    if (!row.cbsKey) registry.keys.erase(kCbs);
    if (!row.auKey) registry.keys.erase(kAu);
    if (!row.smKey) registry.keys.erase(kSm);
    const Result result = Check(registry, row.renamesOn);
    EXPECT_EQ(result.state, row.state);
    EXPECT_EQ(result.text, row.text);
    // Only opened keys are closed.
    const int opened = int{row.cbsKey} + int{row.auKey} + int{row.renamesOn && row.smKey};
    // For example, with the servicing key missing and renames on, 0 + 1 + 1 gives two closes. With
    // renames off the third key adds nothing, present or not.
    EXPECT_EQ(registry.closes, opened);
  }
}

TEST(PendingRestart, NamesMatchExactly) {
  struct Row {
    const char* name;
    const wchar_t* cbsName;
    const wchar_t* auName;
    const wchar_t* smName;
    int32_t state;
    const wchar_t* text;
  };
  // The x entries are fillers that match nothing, so each row tests one name. Case, extra
  // characters and missing characters all make a name a different one.
  const Row rows[] = {
      {"exact names", L"RebootPending", L"x", L"x", 2, L"Component Based Servicing"},
      {"servicing name in lower case", L"rebootpending", L"x", L"x", 0, L""},
      {"servicing name in upper case", L"REBOOTPENDING", L"x", L"x", 0, L""},
      {"servicing name longer", L"RebootPendingX", L"x", L"x", 0, L""},
      {"servicing name shorter", L"RebootPendin", L"x", L"x", 0, L""},
      {"servicing name with leading blank", L" RebootPending", L"x", L"x", 0, L""},
      {"update name differing only in case", L"x", L"Rebootrequired", L"x", 0, L""},
      {"update name exact", L"x", L"RebootRequired", L"x", 2, L"Windows Update"},
      {"update name longer", L"x", L"RebootRequired2", L"x", 0, L""},
      {"renames value exact", L"x", L"x", L"PendingFileRenameOperations", 1,
       L"Pending File Rename"},
      {"renames value that only begins with the name", L"x", L"x", L"PendingFileRenameOperations2",
       0, L""},
      {"renames value in other case", L"x", L"x", L"pendingFileRenameOperations", 0, L""},
      {"renames value cut short", L"x", L"x", L"PendingFileRenameOperation", 0, L""},
      {"renames name as a subkey does not count", L"x", L"x", L"x", 0, L""},
      {"servicing name as a value does not count", L"x", L"x", L"x", 0, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeRegistry registry;
    registry.keys[kCbs].subkeys = {row.cbsName};
    registry.keys[kAu].subkeys = {row.auName};
    registry.keys[kSm].values = {row.smName};
    const Result result = Check(registry, true);
    EXPECT_EQ(result.state, row.state);
    EXPECT_EQ(result.text, row.text);
  }
  // The looked-for names in the wrong listing: a subkey named like the value, a value named
  // like the subkeys.
  FakeRegistry crossed;
  // All three keys exist, so no error word can appear and the empty text comes from the listings
  // alone.
  crossed.keys[kCbs].values = {L"RebootPending"};
  crossed.keys[kAu].values = {L"RebootRequired"};
  crossed.keys[kSm].subkeys = {L"PendingFileRenameOperations"};
  const Result result = Check(crossed, true);
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"");
}

// The buffer holds RebootPending followed by Z up to its end. A comparison that ran to a null
// would see a longer name and find no match.
TEST(PendingRestart, NamesAreComparedByLengthEvenWithoutTerminator) {
  FakeRegistry registry = Machine(true, true, false);
  registry.unterminatedNames = true;
  const Result result = Check(registry, true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Component Based Servicing / Windows Update");
}

// A key that opens but cannot be counted yields no error word, unlike a missing key; it simply
// contributes nothing and must still be closed, which Check verifies.
TEST(PendingRestart, FailedCountQueryCountsAsEmpty) {
  FakeRegistry registry = Machine(true, true, true);
  registry.keys[kCbs].countFails = true;
  Result result = Check(registry, true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Windows Update");

  // With both reboot names out of reach no reason is found, so the renames value now counts and
  // gives state 1.
  registry = Machine(true, true, true);
  registry.keys[kCbs].countFails = true;
  registry.keys[kAu].countFails = true;
  result = Check(registry, true);
  EXPECT_EQ(result.state, 1);
  EXPECT_EQ(result.text, L"Pending File Rename");

  registry = Machine(false, false, true);
  registry.keys[kSm].countFails = true;
  result = Check(registry, true);
  EXPECT_EQ(result.state, 0);
  EXPECT_EQ(result.text, L"");
}

// In the servicing key index 0 fails and the scan goes on to find the name at index 1. In the
// update key the failing index is the name itself, so only C is read and no reason is added. The
// renames value is then passed over because the state is already 2.
TEST(PendingRestart, EnumerationErrorSkipsOnlyThatIndex) {
  FakeRegistry registry;
  registry.keys[kCbs].subkeys = {L"A", L"RebootPending", L"B"};
  registry.keys[kCbs].failingIndexes = {0};  // the index before the name fails
  registry.keys[kAu].subkeys = {L"RebootRequired", L"C"};
  registry.keys[kAu].failingIndexes = {0};  // the name itself cannot be read
  registry.keys[kSm].values = {L"X", L"PendingFileRenameOperations"};
  const Result result = Check(registry, true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Component Based Servicing");
}

TEST(PendingRestart, NamesLongerThanTheBufferAreSkipped) {
  FakeRegistry registry;
  registry.keys[kCbs].subkeys = {std::wstring(5000, L'R'), L"RebootPending"};
  // The longest name that still fits, terminator included, stands before the looked-for one; it
  // must be read as an ordinary mismatch. One character more, as in the session manager's value,
  // and the entry is skipped without an error word.
  registry.keys[kAu].subkeys = {std::wstring(kRegistryNameCapacity - 1, L'a'), L"RebootRequired"};
  registry.keys[kSm].values = {std::wstring(kRegistryNameCapacity, L'b')};
  const Result result = Check(registry, true);
  EXPECT_EQ(result.state, 2);
  EXPECT_EQ(result.text, L"Component Based Servicing / Windows Update");
}

// Calls the function directly instead of through Check, because the same state and text must carry
// over from the first call to the second. The 2 and the joined text have to be gone once the names
// are.
TEST(PendingRestart, RecomputedFromScratchEachCheck) {
  FakeRegistry registry = Machine(true, true, false);
  int32_t state = 0;
  std::wstring text;
  DetectPendingRestart(registry, false, state, text);
  EXPECT_EQ(state, 2);
  registry = Machine(false, false, false);
  DetectPendingRestart(registry, false, state, text);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(text, L"");
}

}  // namespace
