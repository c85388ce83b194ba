// The network method: LEMON's network simplex on a graph built from the arcs.
//
// The library's headers are templates; LEMON_ONLY_TEMPLATES keeps them from
// asking for its compiled part, so the program links nothing of it.
//
// Choices, measured on generated graphs of 10^4 to 10^6 arcs (bench/):
// - the network simplex method beats the library's cost scaling (2.5-4
//   times slower) and capacity scaling (8-16 times) on every family;
// - the pivot rule by the shape of the graph: on graphs whose paths are long
//   (grids: a breadth-first search goes far more levels deep than the log of
//   the nodes) block search, and below 20,000 arcs first eligible (0.75 of
//   block search's time there); on the others (random graphs of 3 to 20 arcs
//   a node) the altering candidate list, 0.6-0.84 of block search's time,
//   where on grids it takes 1.2-1.7 times as long;
// - whole numbers run in 32 bits where the engine's sums fit them: half the
//   bytes to sweep at each pivot (0.8-0.93 of the time in 64 bits);
// - a SmartDigraph, reserved and filled in file order: the cheapest set-up,
//   and the same solve times as the other graphs.
//
// Data that 64 bits do not hold are solved in Boost's fixed-width integers of
// 128 to 4096 bits, checked: a sum that passes them throws, and the solve
// ends with overflow rather than a wrong answer.
#define LEMON_ONLY_TEMPLATES
#include "flow/network/engine.h"

#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace flow {

namespace {

using graph = lemon::SmartDigraph;

__extension__ using int128 = __int128;

int128 magnitude(int128 value) { return value < 0 ? -value : value; }

// Below this many arcs, first eligible is the faster rule on long paths.
constexpr std::size_t small_arcs = 20'000;

// Whether the graph's paths are long: a breadth-first search from node 0,
// along the arcs both ways, goes more than 4 log2(n) levels deep.
bool long_paths(const std::vector<std::int32_t>& from, const std::vector<std::int32_t>& to,
                std::size_t nodes) {
  std::vector<std::int32_t> start(nodes + 1, 0);
  for (std::size_t k = 0; k < from.size(); ++k) {
    ++start[static_cast<std::size_t>(from[k]) + 1];
    ++start[static_cast<std::size_t>(to[k]) + 1];
  }
  for (std::size_t v = 0; v < nodes; ++v) start[v + 1] += start[v];
  std::vector<std::int32_t> next(start.begin(), start.end() - 1);
  std::vector<std::int32_t> neighbour(2 * from.size());
  for (std::size_t k = 0; k < from.size(); ++k) {
    neighbour[static_cast<std::size_t>(next[static_cast<std::size_t>(from[k])]++)] = to[k];
    neighbour[static_cast<std::size_t>(next[static_cast<std::size_t>(to[k])]++)] = from[k];
  }
  std::vector<std::int32_t> level(nodes, -1);
  std::vector<std::int32_t> queue;
  queue.reserve(nodes);
  level[0] = 0;
  queue.push_back(0);
  int deepest = 0;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const auto v = static_cast<std::size_t>(queue[head]);
    for (auto k = static_cast<std::size_t>(start[v]); k < static_cast<std::size_t>(start[v + 1]);
         ++k) {
      const auto w = static_cast<std::size_t>(neighbour[k]);
      if (level[w] >= 0) continue;
      level[w] = level[v] + 1;
      deepest = std::max(deepest, level[w]);
      queue.push_back(static_cast<std::int32_t>(w));
    }
  }
  return deepest > 4 * std::log2(static_cast<double>(nodes) + 1);
}

// A column of the problem seen as a map of the graph's arcs or nodes: arc k
// of the graph is arc k of the file, node k node k.
template <typename Item, typename Number>
class column_map {
 public:
  using Key = Item;
  using Value = Number;
  column_map(const graph& g, const std::vector<Number>& values) : g_(g), values_(values) {}
  Number operator[](Item item) const { return values_[static_cast<std::size_t>(g_.id(item))]; }

 private:
  const graph& g_;
  const std::vector<Number>& values_;
};

// The same, the numbers converted to the engine's type.
template <typename Item, typename Number, typename Engine>
class converted_map {
 public:
  using Key = Item;
  using Value = Engine;
  converted_map(const graph& g, const std::vector<Number>& values) : g_(g), values_(values) {}
  Engine operator[](Item item) const {
    return static_cast<Engine>(values_[static_cast<std::size_t>(g_.id(item))]);
  }

 private:
  const graph& g_;
  const std::vector<Number>& values_;
};

template <typename Vector>
void release(Vector& vector) {
  Vector().swap(vector);
}

// The largest bound of an arc, the supplies with the lower bounds moved into
// them (in magnitude) and the largest cost of problem, in Wide.
template <typename Wide, typename Number>
void data_bounds(const network_problem<Number>& problem, Wide& bound, Wide& supplies,
                 Wide& largest_cost) {
  bound = 0;
  supplies = 0;
  largest_cost = 0;
  auto magnitude = [](const Number& value) { return Wide(value < 0 ? -value : value); };
  for (const Number& supply : problem.supply) supplies += magnitude(supply);
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    bound = std::max(bound, magnitude(problem.upper[k]));
    if (!problem.lower.empty()) {
      bound = std::max(bound, magnitude(problem.lower[k]));
      supplies += magnitude(problem.lower[k]);
    }
    largest_cost = std::max(largest_cost, magnitude(problem.cost[k]));
  }
}

// Whether the engine's sums stay within the largest value of Engine, an
// integer type: the engine gives its own arcs (one a node, to a root of its
// own) a cost of half that value and infinite capacities; a node potential
// is then that cost plus the costs of a path of at most n arcs, and the
// reduced cost of an arc a cost plus the difference of two potentials; a
// flow is at most an arc's bound or the supplies with the lower bounds
// moved into them. A quarter of the range is left for the rest.
template <typename Engine>
bool fits(const network_problem<long long>& problem) {
  const int128 limit = std::numeric_limits<Engine>::max() / 4;
  int128 supplies = 0;
  int128 largest_cost = 0;
  for (long long supply : problem.supply) supplies += magnitude(supply);
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    int128 bound = magnitude(problem.upper[k]);
    if (!problem.lower.empty()) {
      bound = std::max(bound, magnitude(problem.lower[k]));
      supplies += magnitude(problem.lower[k]);
    }
    if (bound >= limit || supplies >= limit) return false;
    largest_cost = std::max(largest_cost, magnitude(problem.cost[k]));
  }
  const auto nodes = static_cast<int128>(problem.supply.size());
  return (nodes + 2) * (largest_cost + 1) * 2 < limit;
}

// Whether an arc's capacity is below its lower bound (a capacity below zero):
// then no flow meets the bounds, which the engine does not see.
template <typename Number>
bool bounds_cross(const network_problem<Number>& problem) {
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    if (problem.upper[k] < (problem.lower.empty() ? Number(0) : problem.lower[k])) return true;
  }
  return false;
}

template <typename Engine, typename Number>
network_outcome run(network_problem<Number>& problem, std::vector<Number>& flow,
                    std::vector<Number>& potential) {
  if (bounds_cross(problem)) return network_outcome::infeasible;
  graph g;
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  g.reserveNode(static_cast<int>(nodes));
  g.reserveArc(static_cast<int>(arcs));
  for (std::size_t k = 0; k < nodes; ++k) g.addNode();
  for (std::size_t k = 0; k < arcs; ++k) {
    g.addArc(g.nodeFromId(problem.from[k]), g.nodeFromId(problem.to[k]));
  }

  using method = lemon::NetworkSimplex<graph, Engine, Engine>;
  using arc_map = converted_map<graph::Arc, Number, Engine>;
  method engine(g);
  engine.upperMap(arc_map(g, problem.upper));
  release(problem.upper);
  if (!problem.lower.empty()) {
    engine.lowerMap(arc_map(g, problem.lower));
    release(problem.lower);
  }
  engine.costMap(arc_map(g, problem.cost));
  engine.supplyMap(converted_map<graph::Node, Number, Engine>(g, problem.supply));
  release(problem.supply);

  auto rule = method::ALTERING_LIST;
  if (nodes > 0 && long_paths(problem.from, problem.to, nodes)) {
    rule = arcs < small_arcs ? method::FIRST_ELIGIBLE : method::BLOCK_SEARCH;
  }
  switch (engine.run(rule)) {
    case method::OPTIMAL:
      break;
    case method::INFEASIBLE:
      return network_outcome::infeasible;
    case method::UNBOUNDED:
      return network_outcome::unbounded;
  }
  flow.resize(arcs);
  for (std::size_t k = 0; k < arcs; ++k) {
    flow[k] = static_cast<Number>(engine.flow(g.arcFromId(static_cast<int>(k))));
  }
  // The engine's reduced cost is cost + pi(from) - pi(to): its potentials
  // are those of the node equations with the sign turned.
  potential.resize(nodes);
  for (std::size_t k = 0; k < nodes; ++k) {
    potential[k] = -static_cast<Number>(engine.potential(g.nodeFromId(static_cast<int>(k))));
  }
  return network_outcome::optimal;
}

// A signed integer of bits bits whose overflow throws.
template <unsigned bits>
using checked_integer = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<
    bits, bits, boost::multiprecision::signed_magnitude, boost::multiprecision::checked, void>>;

template <unsigned bits>
network_outcome run_checked(network_problem<wide_integer>& problem, std::vector<wide_integer>& flow,
                            std::vector<wide_integer>& potential) {
  try {
    return run<checked_integer<bits>>(problem, flow, potential);
  } catch (const std::overflow_error&) {
    return network_outcome::overflow;
  } catch (const std::range_error&) {
    return network_outcome::overflow;
  }
}

}  // namespace

bool fits_engine(const network_problem<long long>& problem) { return fits<long long>(problem); }

int wide_bits(const network_problem<wide_integer>& problem) {
  wide_integer bound, supplies, largest_cost;
  data_bounds(problem, bound, supplies, largest_cost);
  const wide_integer nodes = problem.supply.size();
  const wide_integer potentials = (nodes + 2) * (largest_cost + 1) * 2;
  const wide_integer need = std::max({bound, supplies, potentials});
  for (int bits : wide_widths) {
    // A quarter of the range, as fits reasons: below 2^(bits - 2).
    if (need == 0 || msb(need) + 3 <= static_cast<unsigned>(bits)) return bits;
  }
  return 0;
}

network_outcome solve_network(network_problem<long long>& problem, std::vector<long long>& flow,
                              std::vector<long long>& potential) {
  return fits<int>(problem) ? run<int>(problem, flow, potential)
                            : run<long long>(problem, flow, potential);
}

network_outcome solve_network(network_problem<wide_integer>& problem, int bits,
                              std::vector<wide_integer>& flow,
                              std::vector<wide_integer>& potential) {
  switch (bits) {
    case 128:
      return run_checked<128>(problem, flow, potential);
    case 256:
      return run_checked<256>(problem, flow, potential);
    case 512:
      return run_checked<512>(problem, flow, potential);
    case 1024:
      return run_checked<1024>(problem, flow, potential);
    case 2048:
      return run_checked<2048>(problem, flow, potential);
    default:
      return run_checked<4096>(problem, flow, potential);
  }
}

}  // namespace flow
