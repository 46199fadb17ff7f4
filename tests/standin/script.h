#pragma once
// The timeline that the stand-in libraries follow, read from a text file that a test writes:
// what every call of the counter library and of the interface table returns, entry by entry.
//
//   open <status>                    results of the query openings, in call order (default 0)
//   add <cpu|read|write> <status>    result of adding that counter (default 0)
//   cpu <value> [collect=<s>] [format=<s>] [fault=<address>] [x<n> | until=<gate>]
//   disk <read> <write> [collect=<s>] [read=<s>] [write=<s>] [fault=<address>]
//        [x<n> | until=<gate>]
//   table [status=<s>] [delay=<ms>] [x<n> | until=<gate>]
//   row <index> <type> <oper> <admin> <in>[+<step>[/s]] <out>[+<step>[/s]] [hw=<0|1>]
//       [filter=<0|1>] [<description>]
//   clock <ms> | clock real          the meter's tick count is the stand-in's (see below)
//
// Each collection of a query takes the next entry of its counters' timeline; each call of the
// table takes the next table entry. An entry serves n times (x<n>, default 1), or, with
// until=<gate>, until the test opens that gate (a file "gate-<gate>" beside the script); the last
// entry serves for good. A table entry with status=<s> answers <s> instead of the table; one with
// delay=<ms> answers that much later (a slow table). A row's oper and admin are the table's
// operational (1 up) and administrative (1 up) statuses; it is a hardware interface (hw=1) that
// is no filter module (filter=0) unless it says otherwise. A row's 64-bit octet counts grow by
// their steps at every call of the table, whichever entry serves it, so that traffic flows on
// steadily from entry to entry; a step with "/s" is per second of the meter's tick count instead,
// measured at the call. With "clock <ms>" the meter's
// tick count is the stand-in's own: it moves by <ms> at each such call and nowhere else, so that
// the time between two reads of the table is exactly that. With "clock real" it is the system's,
// but the meter's reading right after a read of the table is the one that the stand-in counted
// that read's traffic at. Without either the meter has the system's tick count as it is.
// Numbers are in C notation (0xc0000bb9). Empty lines are skipped, and so is everything from '#'
// on, but in a row's description.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class CounterKind { kCpu = 0, kRead = 1, kWrite = 2 };
constexpr size_t kCounterKinds = 3;

struct CounterEntry {
  int64_t values[2] = {0, 0};   // cpu: values[0]; disk: read, write
  uint32_t collect = 0;         // status of the collection
  uint32_t format[2] = {0, 0};  // status of each formatted read
  uint32_t fault = 0;           // an address the collection reads from; 0 for none
  uint32_t repeat = 1;
  std::string until;  // a gate that holds the entry
};

struct TableRow {
  uint32_t index = 0;
  uint32_t type = 0;
  uint32_t oper = 0;
  uint32_t admin = 0;
  uint64_t in = 0;  // at the first call served
  uint64_t inStep = 0;
  uint64_t out = 0;
  uint64_t outStep = 0;
  bool inPerSecond = false;  // the step is per second of the tick count, not per call
  bool outPerSecond = false;
  bool hardware = true;
  bool filter = false;
  std::string description;  // as written, at most the field's 257 characters
};

struct TableEntry {
  uint32_t status = 0;
  uint32_t delayMs = 0;
  uint32_t repeat = 1;
  std::string until;
  std::vector<TableRow> rows;
};

struct Script {
  std::vector<uint32_t> opens;
  std::optional<uint32_t> adds[kCounterKinds];
  std::vector<CounterEntry> cpu;
  std::vector<CounterEntry> disk;
  std::vector<TableEntry> tables;
  std::optional<uint32_t> clockStepMs;  // the meter's tick count is the stand-in's
  bool clockReal = false;               // the system's, read with the table
};

// Reads a whole script; on a line it cannot read, returns nothing and says why in `error`.
std::optional<Script> ParseScript(std::string_view text, std::string& error);

// The kind of counter that an English counter path names, matched as the system does, without
// regard to case; nothing for a path that names no counter of the stand-in.
std::optional<CounterKind> CounterKindOfPath(std::wstring_view path);

// Walks a list of entries: each serves its repeat count or until its gate opens, the last one
// for good.
template <class Entry>
class Timeline {
 public:
  explicit Timeline(const std::vector<Entry>& entries) : m_entries(&entries) {}

  // The entry to serve now, or none when the list is empty. A held entry that has served gives
  // way to the next once `gateOpen(name)` says its gate is open.
  template <class GateOpen>
  const Entry* Current(GateOpen gateOpen) {
    if (m_entries->empty()) return nullptr;
    const Entry& entry = (*m_entries)[m_index];
    if (!entry.until.empty() && m_uses > 0 && !Last() && gateOpen(entry.until)) Next();
    return &(*m_entries)[m_index];
  }
  // 1-based number of the entry that Current gave.
  size_t Number() const { return m_index + 1; }
  // Counts one use of the current entry; moves on after its last.
  void Served() {
    if (m_entries->empty()) return;
    const Entry& entry = (*m_entries)[m_index];
    ++m_uses;
    if (entry.until.empty() && m_uses >= entry.repeat && !Last()) Next();
  }

 private:
  bool Last() const { return m_index + 1 >= m_entries->size(); }
  void Next() {
    ++m_index;
    m_uses = 0;
  }

  const std::vector<Entry>* m_entries;
  size_t m_index = 0;
  uint32_t m_uses = 0;
};

}  // namespace standin
