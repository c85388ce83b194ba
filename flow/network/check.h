// The exact test of an answer of the network method, before it is printed as
// optimal: the flows meet the file's bounds and supplies, and the potentials
// prove them optimal (complementary slackness), all in exact integers.
#pragma once

#include <vector>

#include "flow/input/graph_reader.h"
#include "flow/network/engine.h"
#include "flow/network/numbers.h"

namespace flow {

// Whether flow and potential, the engine's answer to problem (whose from, to
// and cost it reads), are an optimum of the file's numbers at scales s:
// every flow within the arc's bounds, every node balanced (node n taking what
// balances the others, as the problem's supplies have it) and every reduced
// cost cost[k] - potential[from[k]] + potential[to[k]] zero on an arc strictly
// within its bounds, not below zero at its lower bound and not above zero at
// its upper one.
template <typename Number>
bool check_optimum(const graph_model& file, const scales& s, const network_problem<Number>& problem,
                   const std::vector<Number>& flow, const std::vector<Number>& potential);

// The same against the problem's own scaled numbers, held apart from what
// the engine took (a problem's columns): supply one
// a node (the last not read: node n takes what balances the others), lower
// empty when every lower bound is zero, upper one an arc.
template <typename Column, typename Number>
bool check_optimum(const Column& supply, const Column& lower, const Column& upper,
                   const network_problem<Number>& problem, const std::vector<Number>& flow,
                   const std::vector<Number>& potential);

}  // namespace flow
