// The network probe's row filter and sums over an interface table taken from the input: types,
// statuses, flags, octet counts and description fields of any content, with or without a null in
// their 257 characters. The description must be read up to its null and never past its field,
// the rows that count must be exactly the up-and-running hardware interfaces that are not filter
// modules, of Ethernet, wireless or mobile-broadband type, whose description does not end in
// "0000", and the totals must be their octets summed modulo 2^64, however the table is split.
// Over two readings, the totals move by the traffic of the interfaces that count at both, matched
// by index (repeated indices in table order), a count that went down counting from 0, and by the
// difference of the plain sums while the same interfaces count and no count goes down.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "probes/interface_rows.h"
#include "probes/interface_traffic.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// Mostly the values the filter looks for, sometimes anything.
uint32_t Pick(FuzzedDataProvider& in, uint32_t wanted, uint32_t other) {
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return wanted;
    case 1:
      return other;
    default:
      return in.ConsumeIntegral<uint32_t>();
  }
}

// Mostly one of the counted types, sometimes anything.
uint32_t PickType(FuzzedDataProvider& in) {
  constexpr uint32_t kTypes[] = {kInterfaceTypeEthernet,
                                 kInterfaceTypeWireless,
                                 kInterfaceTypeMobile,
                                 kInterfaceTypeMobile2,
                                 24,
                                 131};
  if (in.ConsumeIntegralInRange<int>(0, 3) == 0) return in.ConsumeIntegral<uint32_t>();
  return kTypes[in.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)];
}

// A description field of exactly its size on the heap, so that a read past it is reported.
std::vector<wchar_t> DescriptionField(FuzzedDataProvider& in) {
  std::vector<wchar_t> field(kInterfaceDescriptionChars, 0);
  const size_t length = in.ConsumeIntegralInRange<size_t>(0, kInterfaceDescriptionChars);
  std::vector<wchar_t> text;
  for (const uint8_t byte : in.ConsumeBytes<uint8_t>(length)) text.push_back(byte);
  if (in.ConsumeBool()) {
    // Ending in "0000", or in part of it.
    const size_t zeros = in.ConsumeIntegralInRange<size_t>(1, 5);
    text.resize(std::min(text.size() + zeros, kInterfaceDescriptionChars), L'0');
    std::fill(text.end() - static_cast<std::ptrdiff_t>(std::min(zeros, text.size())), text.end(),
              L'0');
  }
  std::copy(text.begin(), text.end(), field.begin());
  // Sometimes no null at all: the rest of the field filled with one non-null character.
  if (in.ConsumeBool()) {
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(text.size()), field.end(),
              static_cast<wchar_t>(in.ConsumeIntegralInRange<uint16_t>(1, 0xFFFF)));
  }
  return field;
}

bool EndsInFourZeros(const std::wstring& text) {
  return text.size() >= 4 && text.compare(text.size() - 4, 4, L"0000") == 0;
}

// The rows of a later reading, drawn from the same input: each row kept with its octets moved on
// (or, at times, started again from 0 below what they were), or dropped, or its index changed;
// the order kept.
std::vector<InterfaceRow> LaterRows(const std::vector<InterfaceRow>& rows, const uint8_t* data,
                                    size_t size, bool sameInterfaces) {
  FuzzedDataProvider in(data, size);
  std::vector<InterfaceRow> later;
  for (const InterfaceRow& row : rows) {
    InterfaceRow next = row;
    if (!sameInterfaces && in.ConsumeIntegralInRange<int>(0, 7) == 0) {
      next.inOctets = in.ConsumeIntegralInRange<uint64_t>(0, row.inOctets);
      next.outOctets = in.ConsumeIntegralInRange<uint64_t>(0, row.outOctets);
    } else {
      // Steps below 2^62 from counts below 2^62: a 64-bit count that never wraps.
      next.inOctets += in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 62);
      next.outOctets += in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 62);
    }
    if (!sameInterfaces) {
      const int change = in.ConsumeIntegralInRange<int>(0, 3);
      if (change == 0) continue;
      if (change == 1) next.index = in.ConsumeIntegralInRange<uint32_t>(0, 15);
    }
    later.push_back(std::move(next));
  }
  return later;
}

// The traffic between two readings, by its definition: the counting rows of each index paired
// in table order, each pair's own difference, or the later count whole where it went down.
InterfaceTotals MatchedTraffic(const std::vector<InterfaceRow>& before,
                               const std::vector<InterfaceRow>& after) {
  InterfaceTotals traffic;
  std::vector<bool> used(before.size(), false);
  for (const InterfaceRow& now : after) {
    if (!RowCounts(now)) continue;
    for (size_t i = 0; i < before.size(); ++i) {
      if (used[i] || before[i].index != now.index || !RowCounts(before[i])) continue;
      used[i] = true;
      const auto counted = [](uint64_t later, uint64_t earlier) {
        return later < earlier ? later : later - earlier;
      };
      traffic.received += counted(now.inOctets, before[i].inOctets);
      traffic.sent += counted(now.outOctets, before[i].outOctets);
      break;
    }
  }
  return traffic;
}

InterfaceTotals Moved(const InterfaceTraffic& traffic, const InterfaceTotals& start) {
  return {traffic.Totals().received - start.received, traffic.Totals().sent - start.sent};
}

void CheckTraffic(const std::vector<InterfaceRow>& rows, const uint8_t* data, size_t size) {
  const auto reading = [](const std::vector<InterfaceRow>& table) {
    std::vector<InterfaceCount> counts;
    for (const InterfaceRow& row : table) AddCountingRow(row, counts);
    return counts;
  };
  for (const bool same : {true, false}) {
    const std::vector<InterfaceRow> later = LaterRows(rows, data, size, same);
    InterfaceTraffic traffic;
    traffic.Advance(reading(rows));
    FUZZ_CHECK(traffic.Totals().received == 0 && traffic.Totals().sent == 0,
               "the first reading added traffic");
    const InterfaceTotals start = traffic.Totals();
    traffic.Advance(reading(later));
    const InterfaceTotals moved = Moved(traffic, start);
    const InterfaceTotals expected = MatchedTraffic(rows, later);
    FUZZ_CHECK(moved.received == expected.received && moved.sent == expected.sent,
               "the totals did not move by the traffic of the interfaces at both readings");
    if (same) {
      const InterfaceTotals a = SumRows(rows);
      const InterfaceTotals b = SumRows(later);
      FUZZ_CHECK(moved.received == b.received - a.received && moved.sent == b.sent - a.sent,
                 "with the same interfaces the figure is not the difference of the sums");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::vector<InterfaceRow> rows;
  InterfaceTotals expected;
  while (in.remaining_bytes() > 0 && rows.size() < 64) {
    InterfaceRow row;
    row.index = in.ConsumeIntegralInRange<uint32_t>(0, 15);  // small: indices repeat at times
    row.type = PickType(in);
    row.operStatus = Pick(in, kOperStatusUp, 5);
    row.adminStatus = Pick(in, kAdminStatusUp, 2);
    row.hardware = in.ConsumeIntegralInRange<int>(0, 3) != 0;
    row.filter = in.ConsumeIntegralInRange<int>(0, 3) == 0;
    row.inOctets = in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 62);
    row.outOctets = in.ConsumeIntegralInRange<uint64_t>(0, uint64_t{1} << 62);

    const std::vector<wchar_t> field = DescriptionField(in);
    const size_t length = DescriptionLength(field);
    const auto nul = std::find(field.begin(), field.end(), L'\0');
    FUZZ_CHECK(length == static_cast<size_t>(nul - field.begin()),
               "description length is not the distance to its null or the field's end");
    row.description.assign(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(length));

    FUZZ_CHECK(DescriptionExcluded(row.description) == EndsInFourZeros(row.description),
               "exclusion is not an ending in 0000");
    const bool typeCounts = row.type == 6 || row.type == 71 || row.type == 243 || row.type == 244;
    const bool counts = typeCounts && row.hardware && !row.filter && row.operStatus == 1 &&
                        row.adminStatus == 1 && !EndsInFourZeros(row.description);
    FUZZ_CHECK(RowCounts(row) == counts, "row filter decided otherwise");
    if (counts) {
      expected.received += row.inOctets;
      expected.sent += row.outOctets;
    }
    rows.push_back(std::move(row));
  }

  const InterfaceTotals totals = SumRows(rows);
  FUZZ_CHECK(totals.received == expected.received && totals.sent == expected.sent,
             "totals are not the counting rows' octets modulo 2^64");
  // The sum of two parts of the table, added with wrapping, is the sum of the whole.
  for (size_t split = 0; split <= rows.size(); split += 7) {
    const std::span<const InterfaceRow> all(rows);
    const InterfaceTotals head = SumRows(all.first(split));
    InterfaceTotals joined = head;
    for (const InterfaceRow& row : all.subspan(split)) AddRow(row, joined);
    FUZZ_CHECK(joined.received == totals.received && joined.sent == totals.sent,
               "totals depend on how the table is split");
  }
  CheckTraffic(rows, data, size);
  return 0;
}
