// The solution of a basis worked out from the numbers of the graph file, and
// its check in exact terms.
//
// After thousands of pivots the tableau's cells carry their rounding; the
// basis itself is exact. Its solution follows from the file alone:
//   - an arc outside the basis carries 0;
//   - an arc in the basis whose capacity row has its slack outside the basis
//     carries its capacity;
//   - the other arcs of the basis form a spanning tree of the nodes, rooted
//     at the node without a row (an endpoint numbered n or above counts as
//     that node), solved leaf by leaf from the supplies.
// Node potentials along the tree give every reduced cost. The basis passes
// the check when every flow lies within 0 and its capacity and every reduced
// cost is not below zero, both up to 2^-40 of the data's magnitude (the sum
// of the supplies' and capacities' magnitudes for flows, n times the largest
// cost for reduced costs): far above the rounding of the extended-precision
// sums here, far below any error that the listing could show.
//
// An arc without a capacity row (one of capacity S+ or more, in a graph
// with no cycle of negative cost) is bounded by no equation: where a cycle
// of the arcs costs exactly zero, an optimal basis may carry more than the
// capacity around it. The solution then lowers the flow around cycles of
// the flow's own arcs through that arc until it keeps its capacity: every
// balance stays, and so does the cost, since a cycle of an optimal flow's
// arcs costs zero when none costs less. The flows are then no longer the
// basis's; where each arc stands in them, and a spanning tree of arcs whose
// reduced costs are zero with the basis's potentials, come with them.
#pragma once

#include <cstdint>
#include <vector>

#include "flow/dense/blocks.h"
#include "flow/dense/types.h"

namespace flow {

// The numbers of the file that a basis is solved from.
struct network_data {
  int n = 0;  // nodes
  int p = 0;  // arcs
  int q = 0;  // capacity rows
  const double* costi = nullptr;
  const double* capacities = nullptr;
  const double* supplies = nullptr;
  const std::int32_t* const* aux = nullptr;
  std::vector<std::int32_t> arc_of_row;  // q: the arc of capacity row g
  std::vector<std::int32_t> row_of_arc;  // p: its capacity row, -1 when none
  long double flow_tolerance = 0;
  long double cost_tolerance = 0;
};

// The view of the blocks filled from the model.
network_data make_network(const graph_counts& counts, const flow_blocks& blocks);

// Whether a double holds the sum of the right-hand sides' magnitudes, the
// supplies of nodes 1 to n - 1 and the capacities of the capacity rows: the
// phase-I objective starts there and no cell of phase I grows beyond it.
bool within_double(const network_data& network);

enum class basis_state {
  optimal,      // within the bounds, no reduced cost below zero
  not_optimal,  // within the bounds, some reduced cost below zero
  infeasible,   // some flow or slack outside its bounds
  singular,     // the basic arcs do not form a spanning tree
};

// Where an arc stands in a flow: at zero, on the spanning tree, at its
// capacity.
enum class arc_place : unsigned char { at_zero, tree, at_capacity };

struct basic_solution {
  basis_state state = basis_state::singular;
  std::vector<long double> flows;  // p, meaningful unless singular
  long double cost = 0;            // sum of cost x flow over the arcs
  // n, empty when singular: the dual value of each node's equation, node n
  // (the root) at 0, so that the reduced cost of an arc is its cost less the
  // origin's potential plus the destination's, zero on the tree's arcs.
  std::vector<long double> potentials;
  // p, empty while the flows are the basis's own: once a flow above a
  // capacity has been lowered (above), where each arc stands in the flows.
  // The tree's arcs are arcs of the basis whose reduced costs are zero, and
  // every arc strictly within its bounds is one of them; the potentials are
  // those of the basis, which such a tree has too.
  std::vector<arc_place> places;
};

// Whether a double holds the solution's cost and each of its flows.
bool within_double(const basic_solution& solution);

// The solution of the basis in base (m rows); singular when the basis holds
// an artificial variable. Unless the basis fails the check on its bounds,
// a flow above the capacity of an arc without a capacity row is lowered
// (above) and the cost is that of the lowered flows; the state is the
// basis's.
basic_solution solve_basis(const network_data& network, const std::int32_t* base, int m);

// The flows of the graph with lower bounds, from those of the graph less
// them (blocks.lower, p arcs): each arc's lower bound added to its flow, and
// their cost to the cost.
void add_lower_bounds(basic_solution& solution, const flow_blocks& blocks, int p);

}  // namespace flow
