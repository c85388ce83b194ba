// The exact test of an answer of the network method, before it is printed as
// optimal: the flows meet the problem's bounds and supplies (the file's
// numbers scaled to whole ones), and the potentials prove them optimal
// (complementary slackness), all in exact integers.
#pragma once

#include <vector>

#include "flow/network/engine.h"

namespace flow {

// Whether flow and potential, the engine's answer to problem, are an optimum
// of it: every flow within the arc's bounds, every node balanced (node n
// taking what balances the others, as its equation is left out) and every
// reduced cost cost[k] - potential[from[k]] + potential[to[k]] zero on an
// arc strictly within its bounds, not below zero at its lower bound and not
// above zero at its upper one.
template <typename Number>
bool check_optimum(const network_problem<Number>& problem, const std::vector<Number>& flow,
                   const std::vector<Number>& potential);

}  // namespace flow
