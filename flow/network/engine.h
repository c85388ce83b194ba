// The minimum-cost flow problem on a network, solved by a network method.
//
// A small interface in front of the library that does the work, so that the
// engine can change without its callers: a problem goes in, the flow of every
// arc, on request the node potentials, and the outcome come out. Numbers are
// either whole (the file's data scaled to integers, solved exactly) or long
// double.
#pragma once

#include <cstdint>
#include <vector>

namespace flow {

template <typename Number>
struct network_problem {
  // One a node: what the node sends out minus what it takes in; they sum to
  // zero.
  std::vector<Number> supply;
  // One an arc, in file order: its endpoints (node indexes from 0), its
  // bounds and its cost per unit of flow.
  std::vector<std::int32_t> from, to;
  std::vector<Number> lower;  // empty when every lower bound is zero
  std::vector<Number> upper, cost;

  std::size_t arcs() const { return from.size(); }
};

enum class network_outcome {
  optimal,     // flow holds an optimal flow of every arc, in file order
  infeasible,  // no flow meets the supplies within the bounds
  unbounded,   // the engine found a cycle without bound (finite bounds leave none)
};

// Whether the engine solves these whole numbers exactly: every sum it forms
// (node potentials, reduced costs, flows) stays within 64 bits.
bool fits_engine(const network_problem<long long>& problem);

// Solves problem: every upper bound finite and, for whole numbers, the data
// such that fits_engine holds. The call releases supply, lower and upper once the engine holds
// their numbers, so that they are not held twice; from, to and cost stay.
// When potential is not null and the outcome is optimal, it gets one number
// a node: the dual value of the node's equation, such that the reduced cost
// of arc k, cost[k] - potential[from[k]] + potential[to[k]], is zero on an
// arc strictly within its bounds, not below zero at its lower bound and not
// above zero at its upper one (one such dual of the many that differ by a
// constant on each connected part of the graph).
template <typename Number>
network_outcome solve_network(network_problem<Number>& problem, std::vector<Number>& flow,
                              std::vector<Number>* potential = nullptr);

template <>
network_outcome solve_network(network_problem<long long>& problem, std::vector<long long>& flow,
                              std::vector<long long>* potential);
template <>
network_outcome solve_network(network_problem<long double>& problem, std::vector<long double>& flow,
                              std::vector<long double>* potential);

}  // namespace flow
