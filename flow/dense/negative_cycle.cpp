// Bellman-Ford over the table of the cheapest arcs between node pairs.
#include "flow/dense/negative_cycle.h"

#include <cmath>
#include <limits>

#include "flow/dense/types.h"

namespace flow {

void reset_pair_costs(pair_costs& table, int n) {
  table.n = n;
  table.cheapest.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n),
                        std::numeric_limits<double>::infinity());
  table.any_negative = false;
}

void add_arc(pair_costs& table, std::int32_t o, std::int32_t d, double cost) {
  const auto from = static_cast<std::size_t>(dense_node(o, table.n));
  const auto to = static_cast<std::size_t>(dense_node(d, table.n));
  double& cell = table.cheapest[from * static_cast<std::size_t>(table.n) + to];
  cell = std::min(cell, cost);
  if (cost < 0) table.any_negative = true;
}

bool has_negative_cycle(const pair_costs& table) {
  if (!table.any_negative) return false;  // no arc below zero, no cycle below zero
  const auto n = static_cast<std::size_t>(table.n);
  double largest = 0;
  for (double cost : table.cheapest) {
    if (std::isfinite(cost)) largest = std::max(largest, std::fabs(cost));
  }
  // largest < 2^top: every cost becomes an integer of at most 2^40 in
  // magnitude, and a walk of n arcs stays far inside 64 bits.
  const int top = std::ilogb(largest) + 1;
  constexpr long long none = std::numeric_limits<long long>::max();
  std::vector<long long> weight(table.cheapest.size(), none);
  for (std::size_t k = 0; k < weight.size(); ++k) {
    if (std::isfinite(table.cheapest[k])) {
      weight[k] = std::llround(std::ldexp(table.cheapest[k], 40 - top)) + 1;
    }
  }
  // Every node starts at distance 0, as from a source joined to all of them.
  // Without a negative cycle the distances settle within n - 1 rounds; with
  // one, every round lowers some distance.
  std::vector<long long> distance(n, 0);
  for (std::size_t round = 0; round < n; ++round) {
    bool lowered = false;
    for (std::size_t u = 0; u < n; ++u) {
      const long long* row = &weight[u * n];
      for (std::size_t v = 0; v < n; ++v) {
        if (row[v] != none && distance[u] + row[v] < distance[v]) {
          distance[v] = distance[u] + row[v];
          lowered = true;
        }
      }
    }
    if (!lowered) return false;
  }
  return true;
}

}  // namespace flow
