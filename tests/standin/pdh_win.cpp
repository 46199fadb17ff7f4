// A stand-in for the performance-counter library: queries and counters of the three counters the
// meter asks for, answering every call as the test's script says.
#include <windows.h>
#include <pdh.h>
#include <pdhmsg.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/standin/host_win.h"
#include "tests/standin/script.h"

namespace {

using standin::CounterEntry;
using standin::CounterKind;
using standin::Log;
using standin::TheScript;

// The names follow the order of CounterKind's values, which index the array directly, so a new
// kind needs its name here too.
const char* KindName(CounterKind kind) {
  constexpr const char* kNames[] = {"cpu", "read", "write"};
  return kNames[static_cast<size_t>(kind)];
}

// `collected` points into the script's vectors or at the static empty entry in
// PdhCollectQueryData, so it outlives the call that set it. Null means that nothing has been
// collected yet.
struct Query {
  bool closed = false;
  std::optional<CounterKind> firstKind;     // picks the timeline that its collections follow
  const CounterEntry* collected = nullptr;  // the entry of the last collection
};

// Refers to its query by index, because growth of the queries vector may move the elements.
struct Counter {
  size_t query;  // index into the queries
  CounterKind kind;
};

// Handles are 1 + the index of the object; nothing is ever freed, so a stale handle is still
// recognised as closed.
struct State {
  // Each exported function holds this from its first use of the members until it returns; the Find
  // helpers rely on that and take no lock themselves.
  std::mutex lock;
  std::vector<Query> queries;
  std::vector<Counter> counters;
  size_t opens = 0;
  // Each timeline keeps its own position, so processor and disk collections advance independently,
  // while queries that follow the same timeline share one position.
  standin::Timeline<CounterEntry> cpu{TheScript().cpu};
  standin::Timeline<CounterEntry> disk{TheScript().disk};
};

State& TheState() {
  static State state;
  return state;
}

// Turns a handle back into its element: with two queries, handles 1 and 2 are in range, while 0
// and 3 give null. The pointer holds only until the next query is added, since the vector may then
// reallocate.
Query* FindQuery(State& state, PDH_HQUERY handle, size_t* index = nullptr) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || value > state.queries.size()) return nullptr;
  Query& query = state.queries[value - 1];
  if (query.closed) return nullptr;
  if (index) *index = value - 1;
  return &query;
}

// A counter has no closed flag of its own; closing its query is what makes it unfindable.
Counter* FindCounter(State& state, PDH_HCOUNTER handle) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == 0 || value > state.counters.size()) return nullptr;
  Counter& counter = state.counters[value - 1];
  return state.queries[counter.query].closed ? nullptr : &counter;
}

// For the log: handles and counts as plain numbers.
unsigned long Number(size_t value) {
  return static_cast<unsigned long>(value);
}
unsigned long Number(void* handle) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle));
}

// Null gives an empty string, which lets PdhAddEnglishCounterW log a call that it refused for its
// null path.
std::string Narrow(const wchar_t* text) {
  std::string narrow;
  for (; text && *text; ++text) narrow.push_back(*text < 128 ? static_cast<char>(*text) : '?');
  return narrow;
}

}  // namespace

extern "C" {

PDH_STATUS WINAPI PdhOpenQueryW(LPCWSTR dataSource, DWORD_PTR, PDH_HQUERY* query) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  // The call is numbered before its arguments are checked, so a call refused for them still uses
  // up a scripted status. If the script holds one failing status, the first open fails and the
  // second succeeds.
  const size_t call = state.opens++;
  const std::vector<uint32_t>& opens = TheScript().opens;
  PDH_STATUS status = call < opens.size() ? opens[call] : ERROR_SUCCESS;
  if (!query || dataSource) status = PDH_INVALID_ARGUMENT;  // live data only
  if (status == ERROR_SUCCESS) {
    // Only a successful open adds an element, and the handle is the new size: the first gets 1,
    // which leaves 0 to mean no query.
    state.queries.emplace_back();
    *query = reinterpret_cast<PDH_HQUERY>(state.queries.size());
  }
  Log("pdh open #%lu -> 0x%lx q%lu", Number(call + 1), static_cast<unsigned long>(status),
      Number(status == ERROR_SUCCESS ? state.queries.size() : 0));
  return status;
}

PDH_STATUS WINAPI PdhAddEnglishCounterW(PDH_HQUERY queryHandle, LPCWSTR path, DWORD_PTR,
                                        PDH_HCOUNTER* counter) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  size_t queryIndex = 0;
  Query* query = FindQuery(state, queryHandle, &queryIndex);
  const std::optional<CounterKind> kind = path ? standin::CounterKindOfPath(path) : std::nullopt;
  PDH_STATUS status = ERROR_SUCCESS;
  // The handle is checked first, then the arguments, then the path, and only then the scripted
  // status, so a script cannot mask a bad call.
  if (!query) {
    status = PDH_INVALID_HANDLE;
  } else if (!counter || !path) {
    status = PDH_INVALID_ARGUMENT;
  } else if (!kind) {
    status = PDH_CSTATUS_NO_OBJECT;
  } else if (const std::optional<uint32_t> scripted =
                 TheScript().adds[static_cast<size_t>(*kind)]) {
    status = *scripted;
  }
  if (status == ERROR_SUCCESS) {
    state.counters.push_back({queryIndex, *kind});
    // A query that starts with the processor counter follows the cpu timeline even if a disk
    // counter is added later.
    if (!query->firstKind) query->firstKind = kind;
    *counter = reinterpret_cast<PDH_HCOUNTER>(state.counters.size());
  }
  Log("pdh add q%lu %s -> 0x%lx", Number(queryHandle), Narrow(path).c_str(),
      static_cast<unsigned long>(status));
  return status;
}

PDH_STATUS WINAPI PdhCollectQueryData(PDH_HQUERY queryHandle) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  Query* query = FindQuery(state, queryHandle);
  const char* timelineName = "none";
  size_t position = 0;
  PDH_STATUS status = ERROR_SUCCESS;
  if (!query) {
    status = PDH_INVALID_HANDLE;
  } else if (!query->firstKind) {
    status = PDH_NO_DATA;  // a query without counters
  } else {
    const bool cpu = *query->firstKind == CounterKind::kCpu;
    // Read and write share the disk timeline, so one collection takes both values from the same
    // entry.
    standin::Timeline<CounterEntry>& timeline = cpu ? state.cpu : state.disk;
    static const CounterEntry kNothing{};
    const CounterEntry* entry = timeline.Current(standin::GateOpen);
    // With an empty timeline the collection succeeds and the readings are zero. That entry is
    // static because the query keeps its address.
    query->collected = entry ? entry : &kNothing;
    timelineName = cpu ? "cpu" : "disk";
    // Taken before Served, which may already step on to the next entry. A 0 in the log means that
    // the timeline was empty.
    position = entry ? timeline.Number() : 0;
    timeline.Served();
    status = query->collected->collect;
    // This is logged ahead of the read, because the log line at the end is not reached if the read
    // faults.
    if (const uintptr_t fault = query->collected->fault) {
      Log("pdh collect q%lu %s entry=%lu reads 0x%lx", Number(queryHandle), timelineName,
          Number(position), static_cast<unsigned long>(fault));
      status = *reinterpret_cast<volatile const PDH_STATUS*>(fault);  // the access violation
    }
  }
  Log("pdh collect q%lu %s entry=%lu -> 0x%lx", Number(queryHandle), timelineName, Number(position),
      static_cast<unsigned long>(status));
  return status;
}

PDH_STATUS WINAPI PdhGetFormattedCounterValue(PDH_HCOUNTER counterHandle, DWORD format,
                                              LPDWORD type, PPDH_FMT_COUNTERVALUE value) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  const Counter* counter = FindCounter(state, counterHandle);
  PDH_STATUS status = ERROR_SUCCESS;
  int64_t reading = 0;
  const char* what = "none";
  if (!counter) {
    status = PDH_INVALID_HANDLE;
  } else if (!value) {
    status = PDH_INVALID_ARGUMENT;
  } else {
    what = KindName(counter->kind);
    const Query& query = state.queries[counter->query];
    // Processor and read counters both use slot 0 of their entry.
    const size_t slot = counter->kind == CounterKind::kWrite ? 1 : 0;
    if (query.collected == nullptr) {
      status = PDH_INVALID_DATA;  // never collected: no rate yet
    } else {
      // The value is fetched even when the scripted status is a failure, so it appears in the log
      // although the caller does not get it.
      status = query.collected->format[slot];
      reading = query.collected->values[slot];
    }
    // The system caps a percentage at 100 unless asked not to.
    if (counter->kind == CounterKind::kCpu && !(format & PDH_FMT_NOCAP100)) {
      reading = std::min<int64_t>(reading, 100);
    }
    if (status == ERROR_SUCCESS) {
      value->CStatus = PDH_CSTATUS_VALID_DATA;
      // LONG is tested first, so it wins when several format flags are set. A reading of
      // 3000000000 becomes -1294967296 here.
      if (format & PDH_FMT_LONG) {
        value->longValue = static_cast<LONG>(reading);  // a rate past 2^31 does not fit
      } else if (format & PDH_FMT_DOUBLE) {
        value->doubleValue = static_cast<double>(reading);
      } else if (format & PDH_FMT_LARGE) {
        value->largeValue = reading;
      } else {
        status = PDH_INVALID_ARGUMENT;
      }
    } else {
      // A failed read leaves the value as it was and says why in its status.
      value->CStatus = static_cast<DWORD>(status) == PDH_INVALID_DATA ? PDH_CSTATUS_INVALID_DATA
                                                                      : static_cast<DWORD>(status);
    }
    // Written after a failed read too, but not when the handle or the value pointer was refused.
    if (type) *type = PERF_COUNTER_COUNTER;
  }
  Log("pdh format %s %lld -> 0x%lx", what, static_cast<long long>(reading),
      static_cast<unsigned long>(status));
  return status;
}

PDH_STATUS WINAPI PdhCloseQuery(PDH_HQUERY queryHandle) {
  State& state = TheState();
  const std::lock_guard<std::mutex> lock(state.lock);
  Query* query = FindQuery(state, queryHandle);
  // The element stays in place, so later handles keep their numbers and a second close reports an
  // invalid handle.
  if (query) query->closed = true;
  const PDH_STATUS status = query ? ERROR_SUCCESS : PDH_INVALID_HANDLE;
  Log("pdh close q%lu -> 0x%lx", Number(queryHandle), static_cast<unsigned long>(status));
  return status;
}

}  // extern "C"
