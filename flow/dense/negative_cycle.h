// The search for a cycle of negative cost among the arcs of a graph file.
//
// An arc whose capacity is at least the total positive supply can go without
// its capacity row only when no cycle of the graph costs less than zero: an
// optimal flow then splits into paths from sources to sinks, and none carries
// more than the total supply. With such a cycle every arc keeps its row.
//
// The graph is the one the node rows see: an endpoint numbered n or above
// enters no row, like node n, so it counts as node n. Only the cheapest arc
// between each ordered pair of nodes matters, so the search keeps an n x n
// table (at most 104 x 104 costs), whatever the number of arcs.
#pragma once

#include <cstdint>
#include <vector>

namespace flow {

struct pair_costs {
  int n = 0;
  std::vector<double> cheapest;  // n x n, row the origin; +infinity where no arc
  bool any_negative = false;     // some arc costs less than zero
};

// An empty table for n nodes.
void reset_pair_costs(pair_costs& table, int n);

// Records an arc between node indexes o and d (the node's number minus 1),
// each taken as the node the dense method counts it as (dense_node).
void add_arc(pair_costs& table, std::int32_t o, std::int32_t d, double cost);

// Whether some cycle costs less than zero. The costs are taken on a grid of
// 2^-40 of the largest magnitude, and each arc of a cycle counts one step of
// the grid more, so that a cycle whose cost is zero but for the rounding of
// its decimal costs (0.1 + 0.2 - 0.3) is not negative; on that grid the
// search (Bellman-Ford, at most n rounds over the table) is exact.
bool has_negative_cycle(const pair_costs& table);

}  // namespace flow
