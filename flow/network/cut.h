// The proof that a problem has no feasible flow: a cut, or an arc whose
// capacity is below its lower bound.
//
// A set S of nodes whose net supply b(S) exceeds what the arcs leaving S can
// carry, net of the lower bounds of the arcs entering it:
//   b(S) > u(out of S) - l(into S).
// Every feasible flow would carry b(S) out of S, and at most that much can
// leave; so no flow meets the supplies. Such a set exists whenever every arc
// has its capacity at least its lower bound and no feasible flow exists. It
// is found by a maximum flow: the lower bounds moved into the supplies, a
// source feeding every node of positive supply, every node of negative supply
// draining into a sink; when the flow falls short of the positive supplies, S
// is the set of the nodes the source still reaches in the residual graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "flow/network/engine.h"
#include "flow/network/numbers.h"

namespace flow {

// The type in which the sums of a problem's numbers are taken: 128 bits for
// 64-bit integers, the numbers' own type otherwise.
template <typename Number>
using cut_sum = std::conditional_t<std::is_same_v<Number, long long>, int128, Number>;

enum class infeasibility_kind {
  none,         // no proof found: the problem has a feasible flow (or rounding hid it)
  cut,          // nodes, supply and capacity hold the cut
  inverted_arc  // arc has a capacity below its lower bound
};

template <typename Number>
struct infeasibility {
  infeasibility_kind kind = infeasibility_kind::none;
  std::vector<std::int32_t> nodes;  // S: its node indexes (from 0), ascending
  cut_sum<Number> supply = 0;       // b(S)
  cut_sum<Number> capacity = 0;     // u(out of S) - l(into S), below supply
  std::size_t arc = 0;              // the first arc, in file order, below its lower bound
};

// The proof for problem (supplies that sum to zero, every bound finite; the
// problem as solve_network takes it). An arc
// below its lower bound is reported before any cut is looked for; a cut is
// reported only when its sums, worked out apart from the maximum flow, show
// b(S) > u(out of S) - l(into S).
template <typename Number>
infeasibility<Number> find_infeasibility(const network_problem<Number>& problem);

// After the message of a problem without a feasible flow: its proof, as
// found by find_infeasibility, with the numbers scaled by s. For a cut, the
// line "Nodi del taglio: ..." on standard output (the nodes as the file
// numbers them) and on standard error the sentence that gives b(S) and what
// can leave S; for an arc below its lower bound, the sentence that names it.
// Nothing when no proof is found, or when there is no memory to look for one.
// Gives the kind of what was printed.
template <typename Number>
infeasibility_kind explain_infeasible(const network_problem<Number>& problem, const scales& s);

}  // namespace flow
