// The minimum-cost flow problem on a network, solved by a network method.
//
// A small interface in front of the library that does the work, so that the
// engine can change without its callers: a problem goes in, the flow of every
// arc, the node potentials and the outcome come out. Numbers are whole: the
// file's data scaled to integers, solved exactly in 32 or 64 bits where the
// engine's sums fit them, else in wider integers whose overflow is caught.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <vector>

namespace flow {

// An integer of any size: the numbers of data that 64 bits do not hold.
using wide_integer = boost::multiprecision::cpp_int;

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
  overflow,    // a sum of the engine passed its integers (wide integers only)
};

// Whether the engine solves these whole numbers exactly in 64 bits: every
// sum it forms (node potentials, reduced costs, flows) stays within them.
bool fits_engine(const network_problem<long long>& problem);

// The widths of the wide integers, in bits, narrowest first.
inline constexpr int wide_widths[] = {128, 256, 512, 1024, 2048, 4096};

// The narrowest of wide_widths whose integers hold every sum the engine forms
// on problem, as fits_engine reasons for 64 bits; 0 when none does.
int wide_bits(const network_problem<wide_integer>& problem);

// Solves problem: every upper bound finite and the data such that
// fits_engine holds. When the outcome is optimal, flow gets the flow of every
// arc and potential one number a node: the dual value of the node's
// equation, such that the reduced cost of arc k, cost[k] - potential[from[k]]
// + potential[to[k]], is zero on an arc strictly within its bounds, not below
// zero at its lower bound and not above zero at its upper one. Both are the
// canonical optimal answer (canonical.h): the same whichever engine or
// optimal flow the solve finds, on one core or many.
//
// Up to threads cores are used (0: as many as the machine has): with two or
// more the network simplex method races the cost scaling method, the first
// to finish giving the answer (race.h), on graphs of 5,000 arcs or more where
// few nodes have a supply; elsewhere, and on one core, one engine runs,
// chosen with its pivot rule by the graph's shape.
network_outcome solve_network(const network_problem<long long>& problem,
                              std::vector<long long>& flow, std::vector<long long>& potential,
                              int threads = 0);

// The same in integers of bits bits, one of wide_widths, by the network
// simplex method: overflow when a sum passes them.
network_outcome solve_network(const network_problem<wide_integer>& problem, int bits,
                              std::vector<wide_integer>& flow,
                              std::vector<wide_integer>& potential);

}  // namespace flow
