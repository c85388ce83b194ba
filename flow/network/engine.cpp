// The network method: LEMON's network simplex on a graph built from the arcs,
// raced against its cost scaling where more than one core is allowed, and
// the winner's answer made canonical (canonical.h).
//
// The library's headers are templates; LEMON_ONLY_TEMPLATES keeps them from
// asking for its compiled part, so the program links nothing of it.
//
// Choices, measured on generated graphs of 10^4 to 10^6 arcs (bench/):
// - on one core the network simplex method: the library's cost scaling is as
//   fast or up to 7 times slower at 10^5 arcs, faster on long grids
//   (3-4 times) and on NETGEN's graphs of 10^6 arcs (0.7 of block search's
//   time), which no cheap feature of the graph told apart from the others;
//   capacity scaling is 8-16 times slower;
// - on two cores or more both at once: the first to finish gives the answer,
//   the other one is left to end on its own (race.h);
// - the pivot rule by the shape of the graph: on graphs whose paths are long
//   (grids: a breadth-first search goes far more levels deep than the log of
//   the nodes) block search, and below 20,000 arcs first eligible (0.75 of
//   block search's time there); on the others the altering candidate list
//   where one node in 20 or more has a supply (random graphs of 3 to 20 arcs
//   a node, 0.6-0.84 of block search's time), else block search (NETGEN's
//   and GRIDGEN's few sources and sinks: altering takes 1.1-1.3 times as
//   long);
// - whole numbers run in 32 bits where the engine's sums fit them: half the
//   bytes to sweep at each pivot (0.8-0.93 of the time in 64 bits); the
//   flows alone where only the costs need 64 bits;
// - a SmartDigraph, reserved and filled in file order: the cheapest set-up,
//   and the same solve times as the other graphs; the engines share it.
//
// Data that 64 bits do not hold are solved in Boost's fixed-width integers of
// 128 to 4096 bits by the network simplex method alone, checked: a sum that
// passes them throws, and the solve ends with overflow rather than a wrong
// answer.
#define LEMON_ONLY_TEMPLATES
#include "flow/network/engine.h"

#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#include "flow/network/canonical.h"
#include "flow/network/cost_scaling.h"
#include "flow/network/lemon_maps.h"
#include "flow/network/race.h"

namespace flow {

namespace {

using lemon_maps::answer_of;
using lemon_maps::give_numbers;
using lemon_maps::graph;

__extension__ using int128 = __int128;

int128 magnitude(int128 value) { return value < 0 ? -value : value; }

// Below this many arcs, first eligible is the faster rule on long paths.
constexpr std::size_t small_arcs = 20'000;

// Where at least one node in this many has a supply or a demand, the
// altering candidate list is the faster rule on short paths; where fewer do
// (NETGEN's and GRIDGEN's few sources and sinks), block search.
constexpr std::size_t many_supplied = 20;

// From this many arcs, engines are raced where more than one core is
// allowed; below, the race's threads cost more than the choice gains.
constexpr std::size_t race_arcs = 5'000;

// Where the graph has this many arcs a node or more (the NETGEN and GRIDGEN
// forms of sqrt(n) arcs a node), cost scaling takes three times the network
// simplex's time: no race, which would only double the memory.
constexpr std::size_t dense_arcs = 32;

// How many levels deep a breadth-first search from node 0 goes, along the
// arcs both ways.
int path_depth(const std::vector<std::int32_t>& from, const std::vector<std::int32_t>& to,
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
  return deepest;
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

// Whether the engine's sums stay within the largest values of Flow and
// Cost, integer types: the engine gives its own arcs (one a node, to a root of its
// own) a cost of half that value and infinite capacities; a node potential
// is then that cost plus the costs of a path of at most n arcs, and the
// reduced cost of an arc a cost plus the difference of two potentials; a
// flow is at most an arc's bound or the supplies with the lower bounds
// moved into them. A quarter of the range is left for the rest. The flows
// are of type Flow, the costs and potentials of type Cost.
template <typename Flow, typename Cost = Flow>
bool fits(const network_problem<long long>& problem) {
  const int128 limit = std::numeric_limits<Flow>::max() / 4;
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
  return (nodes + 2) * (largest_cost + 1) * 2 < std::numeric_limits<Cost>::max() / 4;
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

// The graph of the problem's arcs, in file order.
template <typename Number>
std::shared_ptr<graph> make_graph(const network_problem<Number>& problem) {
  auto g = std::make_shared<graph>();
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  g->reserveNode(static_cast<int>(nodes));
  g->reserveArc(static_cast<int>(arcs));
  for (std::size_t k = 0; k < nodes; ++k) g->addNode();
  for (std::size_t k = 0; k < arcs; ++k) {
    g->addArc(g->nodeFromId(problem.from[k]), g->nodeFromId(problem.to[k]));
  }
  return g;
}

// What the engine and the pivot rule are chosen by.
struct graph_shape {
  // Paths long: the breadth-first search goes more than 4 log2(n) levels
  // deep (grids).
  bool long_paths = false;
  // Paths very long: more than 4 sqrt(n) levels (grids of a few rows), where
  // cost scaling takes a third to a quarter of the network simplex's time.
  bool very_long_paths = false;
  // One node in many_supplied or more with a supply.
  bool many_supplied = false;
  bool few_arcs = false;  // below small_arcs
  bool dense = false;     // dense_arcs a node or more
};

template <typename Number>
graph_shape shape_of(const network_problem<Number>& problem) {
  graph_shape shape;
  const std::size_t nodes = problem.supply.size();
  if (nodes == 0) return shape;
  const double depth = path_depth(problem.from, problem.to, nodes);
  const double n = static_cast<double>(nodes);
  shape.long_paths = depth > 4 * std::log2(n + 1);
  shape.very_long_paths = depth > 4 * std::sqrt(n);
  const auto supplied =
      static_cast<std::size_t>(std::count_if(problem.supply.begin(), problem.supply.end(),
                                             [](const Number& supply) { return supply != 0; }));
  shape.many_supplied = supplied * many_supplied >= nodes;
  shape.few_arcs = problem.arcs() < small_arcs;
  shape.dense = problem.arcs() >= dense_arcs * nodes;
  return shape;
}

// The pivot rule of the network simplex method for the graph's shape.
template <typename Method>
typename Method::PivotRule pivot_rule(const graph_shape& shape) {
  if (shape.long_paths) return shape.few_arcs ? Method::FIRST_ELIGIBLE : Method::BLOCK_SEARCH;
  return shape.many_supplied ? Method::ALTERING_LIST : Method::BLOCK_SEARCH;
}

// The network simplex method with the rule for the graph's shape, flows in
// integers of type Flow and costs in Cost; done_reading is called once the engine holds its
// own copy of the problem's numbers.
template <typename Flow, typename Cost = Flow, typename Number, typename Done>
network_outcome simplex(const graph& g, const network_problem<Number>& problem,
                        const graph_shape& shape, const Done& done_reading,
                        std::vector<Number>& flow, std::vector<Number>& potential) {
  using method = lemon::NetworkSimplex<graph, Flow, Cost>;
  method engine(g);
  give_numbers<method, Flow, Cost>(engine, g, problem);
  done_reading();
  return answer_of(engine, engine.run(pivot_rule<method>(shape)), g, flow, potential);
}

// A signed integer of bits bits whose overflow throws.
template <unsigned bits>
using checked_integer = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<
    bits, bits, boost::multiprecision::signed_magnitude, boost::multiprecision::checked, void>>;

template <unsigned bits>
network_outcome run_checked(const network_problem<wide_integer>& problem,
                            std::vector<wide_integer>& flow, std::vector<wide_integer>& potential) {
  try {
    if (bounds_cross(problem)) return network_outcome::infeasible;
    const auto g = make_graph(problem);
    return simplex<checked_integer<bits>>(
        *g, problem, shape_of(problem), [] {}, flow, potential);
  } catch (const std::overflow_error&) {
    return network_outcome::overflow;
  } catch (const std::range_error&) {
    return network_outcome::overflow;
  }
}

// Whether the cost scaling method's sums stay within 64 bits: it multiplies
// the costs by 16 (n + 1), and its potentials reach some n times that; an
// eighth of the range is left for the rest.
bool fits_cost_scaling(const network_problem<long long>& problem) {
  int128 largest_cost = 0;
  for (long long cost : problem.cost) largest_cost = std::max(largest_cost, magnitude(cost));
  const double nodes = static_cast<double>(problem.supply.size()) + 2;
  return nodes * nodes * (static_cast<double>(largest_cost) + 1) * 16 * 8 <
         static_cast<double>(std::numeric_limits<long long>::max() / 8);
}

// The network simplex method or cost scaling on the caller's thread, or both
// raced on threads of their own: one engine on one core, the one the shape
// favours; on graphs where many nodes have a supply, or dense ones, the
// network simplex method alone, cost scaling taking 3 to 4 times as long
// there and twice the memory.
template <typename Flow, typename Cost>
network_outcome solve_64(const network_problem<long long>& problem, unsigned threads,
                         std::vector<long long>& flow, std::vector<long long>& potential) {
  const std::shared_ptr<const graph> g = make_graph(problem);
  const graph_shape shape = shape_of(problem);
  const bool scaling = problem.arcs() >= race_arcs && fits_cost_scaling(problem);
  const auto no_reading = [] {};
  if (!scaling || shape.many_supplied || shape.dense) {
    return simplex<Flow, Cost>(*g, problem, shape, no_reading, flow, potential);
  }
  if (threads < 2) {
    return shape.very_long_paths
               ? cost_scaling(*g, problem, std::is_same_v<Flow, int>, no_reading, flow, potential)
               : simplex<Flow, Cost>(*g, problem, shape, no_reading, flow, potential);
  }
  // The entrants read problem until they call done_reading, which race
  // waits for; the graph they share goes with the last of them.
  std::vector<entrant> entrants;
  entrants.emplace_back([g, &problem, shape](const std::function<void()>& done_reading) {
    engine_answer answer;
    answer.outcome =
        simplex<Flow, Cost>(*g, problem, shape, done_reading, answer.flow, answer.potential);
    return answer;
  });
  entrants.emplace_back([g, &problem](const std::function<void()>& done_reading) {
    engine_answer answer;
    answer.outcome = cost_scaling(*g, problem, std::is_same_v<Flow, int>, done_reading, answer.flow,
                                  answer.potential);
    return answer;
  });
  engine_answer answer = race(std::move(entrants));
  flow = std::move(answer.flow);
  potential = std::move(answer.potential);
  return answer.outcome;
}

// The network simplex method in checked integers of bits bits.
network_outcome solve_wide(const network_problem<wide_integer>& problem, int bits,
                           std::vector<wide_integer>& flow, std::vector<wide_integer>& potential) {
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

network_outcome solve_network(const network_problem<long long>& problem,
                              std::vector<long long>& flow, std::vector<long long>& potential,
                              int threads) {
  if (bounds_cross(problem)) return network_outcome::infeasible;
  const unsigned cores =
      threads > 0 ? static_cast<unsigned>(threads) : std::thread::hardware_concurrency();
  // Flows in 32 bits where they fit, costs too where theirs do: fewer bytes
  // to sweep, and less memory.
  network_outcome outcome;
  if (fits<int>(problem)) {
    outcome = solve_64<int, int>(problem, cores, flow, potential);
  } else if (fits<int, long long>(problem)) {
    outcome = solve_64<int, long long>(problem, cores, flow, potential);
  } else {
    outcome = solve_64<long long, long long>(problem, cores, flow, potential);
  }
  if (outcome == network_outcome::optimal) make_canonical(problem, flow, potential);
  return outcome;
}

network_outcome solve_network(const network_problem<wide_integer>& problem, int bits,
                              std::vector<wide_integer>& flow,
                              std::vector<wide_integer>& potential) {
  const network_outcome outcome = solve_wide(problem, bits, flow, potential);
  if (outcome == network_outcome::optimal) make_canonical(problem, flow, potential);
  return outcome;
}

}  // namespace flow
