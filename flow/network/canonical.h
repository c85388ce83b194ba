// One optimal answer of a network problem that depends on the problem alone,
// made from any optimal answer: whichever engine finds an optimum, and
// whichever of the optimal flows it finds, the listing is the same.
//
// The potentials: the shortest-path distances, in the residual graph of the
// given optimal flow, from a root joined to every node by arcs of no cost,
// with the sign of the node equations' duals (potential[v] = -distance(v)).
// They are the greatest optimal dual values not above zero in the engine's
// sign, the same for every optimal flow, and found by Dijkstra's method on
// the given answer's reduced costs, which are not below zero on the residual
// arcs.
//
// The flow: an arc of positive reduced cost (in those potentials) at its
// lower bound, of negative reduced cost at its upper one, every optimal flow
// does so; on the arcs of no reduced cost, the flow a maximum flow from a
// super source (to the nodes left with supply) to a super sink (from the
// nodes left with demand) finds, by one deterministic algorithm on a graph
// built from the problem alone.
#pragma once

#include <vector>

#include "flow/network/engine.h"

namespace flow {

// Rewrites flow and potential, an optimal answer to problem (reduced cost of
// arc k cost[k] - potential[from[k]] + potential[to[k]], as solve_network
// gives it), into the canonical optimal answer. Every number of problem is
// read: supply, lower (when not empty), upper and cost. False, and the
// answer left as it was, when the given answer is not optimal by its own
// potentials or flow, so that no canonical answer follows from it.
template <typename Number>
bool make_canonical(const network_problem<Number>& problem, std::vector<Number>& flow,
                    std::vector<Number>& potential);

}  // namespace flow
