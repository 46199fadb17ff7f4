#include "tests/standin/script.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cwctype>
#include <initializer_list>

namespace standin {
namespace {

// Counted in bytes of the script's text, which the interface table later widens one by one.
constexpr size_t kDescriptionChars = 257;

// Takes the next word off the front of `rest`, leaving the blank after it: " x3 until=a" gives
// "x3" and leaves " until=a". An empty result means that no word is left.
std::string_view NextWord(std::string_view& rest) {
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  const size_t end = std::min(rest.find_first_of(" \t"), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  return word;
}

// Base 0 accepts decimal, 0x and octal forms, so 010 is 8. The minus sign is refused by hand
// because strtoull would wrap a negative number round. Overflow needs no errno here: strtoull then
// returns its maximum, which is above the 32-bit limit. `value` is left alone on failure.
bool ToUnsigned(std::string_view word, uint32_t& value) {
  const std::string text(word);
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
  if (*end != '\0' || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

bool ToUnsigned64(std::string_view word, uint64_t& value) {
  const std::string text(word);
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  // The largest 64-bit value is both a valid count and strtoull's overflow result, so only errno
  // tells them apart. It is cleared first because a successful call does not reset it.
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
  if (*end != '\0' || errno == ERANGE) return false;
  value = parsed;
  return true;
}

bool ToSigned(std::string_view word, int64_t& value) {
  const std::string text(word);
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 0);
  if (*end != '\0' || errno == ERANGE) return false;
  value = parsed;
  return true;
}

// A numbered option of an entry and the field it sets; no field where the entry has no such option.
struct NumberOption {
  std::string_view name;
  uint32_t* field;
};

// The options after an entry's values: "x<count>", "until=<gate>" and "<name>=<number>".
template <class Entry>
bool ReadOptions(std::string_view rest, Entry& entry, std::initializer_list<NumberOption> numbers,
                 std::string& error) {
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    // Taken before the named options, so no option name may begin with 'x'. A lone "x" falls
    // through and is refused as an unknown option, and x0 is refused because an entry serves at
    // least once.
    if (word.size() > 1 && word[0] == 'x') {
      if (!ToUnsigned(word.substr(1), entry.repeat) || entry.repeat == 0) {
        error = "cannot read " + std::string(word);
        return false;
      }
      continue;
    }
    const size_t equals = word.find('=');
    const std::string_view name = word.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? "" : word.substr(equals + 1);
    // With both a gate and a repeat count the gate decides, since Timeline compares the count only
    // when `until` is empty. An empty gate name falls through to the error below.
    if (name == "until" && !value.empty()) {
      entry.until = std::string(value);
      continue;
    }
    // An option without a field is passed over, so it gets the same error as an unknown name. A
    // word without '=' has an empty value, which ToUnsigned refuses.
    const auto option = std::find_if(numbers.begin(), numbers.end(), [name](const NumberOption& o) {
      return o.field && o.name == name;
    });
    if (option == numbers.end() || !ToUnsigned(value, *option->field)) {
      error = "cannot read option " + std::string(word);
      return false;
    }
  }
  return true;
}

// "<count>", "<count>+<step>" or "<count>+<step>/s".
bool ToCount(std::string_view word, uint64_t& count, uint64_t& step, bool& perSecond) {
  // "1000+50/s" gives count 1000, step 50 and perSecond true; "1000" alone gives step 0. A missing
  // number on either side of the plus fails.
  const size_t plus = word.find('+');
  step = 0;
  perSecond = false;
  if (plus == std::string_view::npos) return ToUnsigned64(word, count);
  std::string_view stepWord = word.substr(plus + 1);
  if (stepWord.size() > 2 && stepWord.substr(stepWord.size() - 2) == "/s") {
    perSecond = true;
    stepWord.remove_suffix(2);
  }
  return ToUnsigned64(word.substr(0, plus), count) && ToUnsigned64(stepWord, step);
}

// The row's flags, "hw=<0|1>" and "filter=<0|1>", as long as the words that follow its counts are
// such; false on a flag with another value.
bool ReadRowFlags(std::string_view& rest, TableRow& row) {
  for (;;) {
    // Reads ahead on a copy and moves `rest` only once a flag is accepted, so the first other word
    // stays as the start of the description: "hw=0 My card" leaves " My card".
    std::string_view after = rest;
    const std::string_view word = NextWord(after);
    bool* flag = nullptr;
    std::string_view value;
    if (word.starts_with("hw=")) {
      flag = &row.hardware;
      value = word.substr(3);
    } else if (word.starts_with("filter=")) {
      flag = &row.filter;
      value = word.substr(7);
    } else {
      return true;
    }
    if (value != "0" && value != "1") return false;
    *flag = value == "1";
    rest = after;
  }
}

std::optional<CounterKind> KindOfWord(std::string_view word) {
  if (word == "cpu") return CounterKind::kCpu;
  if (word == "read") return CounterKind::kRead;
  if (word == "write") return CounterKind::kWrite;
  return std::nullopt;
}

// One line; false with `error` set when it cannot be read.
bool ParseLine(std::string_view line, Script& script, std::string& error) {
  std::string_view rest = line;
  const std::string_view keyword = NextWord(rest);
  if (keyword.empty()) return true;
  if (keyword == "open" || keyword == "add") {
    std::optional<CounterKind> kind;
    // `kind` stays empty for "open", and that later decides where the status goes. A second "add"
    // of the same counter replaces the first, while each "open" appends.
    if (keyword == "add" && !(kind = KindOfWord(NextWord(rest)))) {
      error = "add names no counter";
      return false;
    }
    uint32_t status = 0;
    if (!ToUnsigned(NextWord(rest), status) || !NextWord(rest).empty()) {
      error = "a status is expected";
      return false;
    }
    if (kind) {
      script.adds[static_cast<size_t>(*kind)] = status;
    } else {
      script.opens.push_back(status);
    }
    return true;
  }
  if (keyword == "cpu" || keyword == "disk") {
    const bool disk = keyword == "disk";
    CounterEntry entry;
    for (int i = 0; i < (disk ? 2 : 1); ++i) {
      if (!ToSigned(NextWord(rest), entry.values[i])) {
        error = "a counter value is expected";
        return false;
      }
    }
    // A cpu line has one formatted status, named "format"; a disk line has two, named "read" and
    // "write". On a cpu line "write" has no field and is therefore refused.
    const bool read = ReadOptions(rest, entry,
                                  {{"collect", &entry.collect},
                                   {disk ? "read" : "format", &entry.format[0]},
                                   {"write", disk ? &entry.format[1] : nullptr},
                                   {"fault", &entry.fault}},
                                  error);
    if (!read) return false;
    (disk ? script.disk : script.cpu).push_back(entry);
    return true;
  }
  if (keyword == "table") {
    TableEntry entry;
    if (!ReadOptions(rest, entry, {{"status", &entry.status}, {"delay", &entry.delayMs}}, error)) {
      return false;
    }
    script.tables.push_back(std::move(entry));
    return true;
  }
  if (keyword == "row") {
    if (script.tables.empty()) {
      error = "a row before any table";
      return false;
    }
    TableRow row;
    uint32_t* fields[] = {&row.index, &row.type, &row.oper, &row.admin};
    bool read = true;
    // Once a number fails, the && stops further words from being taken. The fields must stay in
    // the order of the script's columns.
    for (uint32_t* field : fields) read = read && ToUnsigned(NextWord(rest), *field);
    read = read && ToCount(NextWord(rest), row.in, row.inStep, row.inPerSecond) &&
           ToCount(NextWord(rest), row.out, row.outStep, row.outPerSecond);
    if (!read) {
      error = "a row holds four numbers and two counts before its description";
      return false;
    }
    if (!ReadRowFlags(rest, row)) {
      error = "a row's flag is 0 or 1";
      return false;
    }
    // The rest of the line is the description, with its inner blanks kept and anything beyond the
    // limit cut off. Without one it stays empty.
    const size_t start = rest.find_first_not_of(" \t");
    if (start != std::string_view::npos) {
      row.description = std::string(rest.substr(start, kDescriptionChars));
    }
    script.tables.back().rows.push_back(std::move(row));
    return true;
  }
  if (keyword == "clock") {
    const std::string_view word = NextWord(rest);
    uint32_t step = 0;
    // "real" followed by another word falls through to the numeric check, which refuses it. A
    // script may hold both forms; the interface table then looks at the step first.
    if (word == "real" && NextWord(rest).empty()) {
      script.clockReal = true;
      return true;
    }
    if (!ToUnsigned(word, step) || step == 0 || !NextWord(rest).empty()) {
      error = "clock takes the milliseconds of one read, or real";
      return false;
    }
    script.clockStepMs = step;
    return true;
  }
  error = "unknown keyword " + std::string(keyword);
  return false;
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string& error) {
  Script script;
  size_t number = 0;
  while (!text.empty()) {
    // Blank and comment lines count too, so the number in an error matches the line in the file.
    ++number;
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The inner minimum covers a last line without a newline, where end + 1 would pass the end of
    // the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    // A row's description runs to the end of its line, '#' and all.
    const size_t start = line.find_first_not_of(" \t");
    const bool row = start != std::string_view::npos && line.substr(start, 4) == "row ";
    if (const size_t hash = line.find('#'); hash != std::string_view::npos && !row) {
      line = line.substr(0, hash);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    std::string why;
    if (!ParseLine(line, script, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  return script;
}

std::optional<CounterKind> CounterKindOfPath(std::wstring_view path) {
  // Listed in the order of CounterKind, as the index becomes the kind, and in lower case, as only
  // the caller's path is lowered.
  constexpr std::wstring_view kPaths[] = {L"\\processor(_total)\\% processor time",
                                          L"\\physicaldisk(_total)\\disk read bytes/sec",
                                          L"\\physicaldisk(_total)\\disk write bytes/sec"};
  for (size_t i = 0; i < kCounterKinds; ++i) {
    const std::wstring_view known = kPaths[i];
    // The sizes must be equal before std::equal runs, because it is given no end for the known
    // path.
    if (path.size() == known.size() &&
        std::equal(path.begin(), path.end(), known.begin(), [](wchar_t a, wchar_t b) {
          return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(a))) == b;
        })) {
      return static_cast<CounterKind>(i);
    }
  }
  return std::nullopt;
}

}  // namespace standin
