#include "probes/interface_traffic.h"

#include <algorithm>
#include <utility>

void InterfaceTraffic::Advance(std::span<const InterfaceCount> reading) {
  m_current.assign(reading.begin(), reading.end());
  // Stable, so that repeated indices keep their table order and pair up the same way each time.
  std::stable_sort(
      m_current.begin(), m_current.end(),
      [](const InterfaceCount& a, const InterfaceCount& b) { return a.index < b.index; });
  auto before = m_previous.begin();
  auto now = m_current.begin();
  while (before != m_previous.end() && now != m_current.end()) {
    if (before->index < now->index) {
      ++before;  // gone, or no longer counting
    } else if (now->index < before->index) {
      ++now;  // new, or counting again
    } else {
      m_totals.received += CountedSince(now->inOctets, before->inOctets);
      m_totals.sent += CountedSince(now->outOctets, before->outOctets);
      ++before;
      ++now;
    }
  }
  std::swap(m_previous, m_current);
}
