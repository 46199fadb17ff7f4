#pragma once
// The network figures' totals. An interface that starts or stops counting between two readings
// (a reconnected Wi-Fi, a docked laptop, a VPN) brings or takes its whole lifetime count, which
// is not traffic of that second; so the totals advance only by what each interface counted at
// both readings moved, and the sampling pass's difference of two totals is that traffic.

#include <cstdint>
#include <span>
#include <vector>

#include "model/meter_core.h"
#include "probes/interface_rows.h"

class InterfaceTraffic {
 public:
  // Takes the counting interfaces of a new reading of the table. The totals advance by the sum,
  // over the interfaces of both this reading and the one before (matched by index), of what each
  // one counted in between (CountedSince: a count that went down started again from 0); an
  // interface of only one of the two adds nothing, so the first reading adds nothing at all. Should
  // one index occur several times in a reading, its occurrences are matched in table order.
  void Advance(std::span<const InterfaceCount> reading);

  // Received and sent octets counted since the first reading. While the set of counting
  // interfaces stays the same and no count goes down, their differences are those of the plain
  // sums.
  InterfaceTotals Totals() const { return m_totals; }

 private:
  InterfaceTotals m_totals;
  std::vector<InterfaceCount> m_previous;  // the reading before, ordered by index
  std::vector<InterfaceCount> m_current;   // kept for its capacity from one reading to the next
};
