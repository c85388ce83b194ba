// The canonical optimal answer: Dijkstra's method for the potentials, a
// maximum flow for the flow on the arcs of no reduced cost (LEMON's preflow
// in 64 bits, Dinic's method in wide integers, which LEMON's graph maps do
// not hold in C++20); exact in the problem's integers.
#include "flow/network/canonical.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "flow/network/max_flow.h"

namespace flow {

namespace {

template <typename Number>
const Number& lower_bound_of(const network_problem<Number>& problem, std::size_t k,
                             const Number& zero) {
  return problem.lower.empty() ? zero : problem.lower[k];
}

// label[v]: the least, over every node u, of potential[u] plus the length of
// a shortest path from u to v in the residual graph of flow, the arcs' lengths
// their reduced costs (an arc below its upper bound forward, one above its
// lower bound backward, the reduced cost's sign turned). False when a
// residual arc's length is below zero: the answer is not optimal.
template <typename Number>
bool residual_labels(const network_problem<Number>& problem, const std::vector<Number>& flow,
                     const std::vector<Number>& potential, std::vector<Number>& label) {
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  const Number zero = 0;
  // The residual arcs by the node they leave, their heads and lengths side
  // by side: the search reads them in sequence.
  std::vector<std::int32_t> start(nodes + 1, 0);
  for (std::size_t k = 0; k < arcs; ++k) {
    if (flow[k] < problem.upper[k]) ++start[static_cast<std::size_t>(problem.from[k]) + 1];
    if (lower_bound_of(problem, k, zero) < flow[k]) {
      ++start[static_cast<std::size_t>(problem.to[k]) + 1];
    }
  }
  for (std::size_t v = 0; v < nodes; ++v) start[v + 1] += start[v];
  std::vector<std::int32_t> head(static_cast<std::size_t>(start[nodes]));
  std::vector<Number> length(head.size());
  {
    std::vector<std::int32_t> next(start.begin(), start.end() - 1);
    Number reduced;
    for (std::size_t k = 0; k < arcs; ++k) {
      const auto u = static_cast<std::size_t>(problem.from[k]);
      const auto v = static_cast<std::size_t>(problem.to[k]);
      reduced = problem.cost[k] - potential[u] + potential[v];
      if (flow[k] < problem.upper[k]) {
        if (reduced < 0) return false;
        const auto j = static_cast<std::size_t>(next[u]++);
        head[j] = problem.to[k];
        length[j] = reduced;
      }
      if (lower_bound_of(problem, k, zero) < flow[k]) {
        if (reduced > 0) return false;
        const auto j = static_cast<std::size_t>(next[v]++);
        head[j] = problem.from[k];
        length[j] = -reduced;
      }
    }
  }
  label = potential;
  std::vector<bool> settled(nodes, false);
  using entry = std::pair<Number, std::int32_t>;
  std::vector<entry> heap;
  heap.reserve(nodes);
  for (std::size_t v = 0; v < nodes; ++v) heap.emplace_back(label[v], static_cast<std::int32_t>(v));
  const std::greater<entry> later;
  std::make_heap(heap.begin(), heap.end(), later);
  Number reached;
  while (!heap.empty()) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const auto v = static_cast<std::size_t>(heap.back().second);
    heap.pop_back();
    if (settled[v]) continue;
    settled[v] = true;
    for (auto j = static_cast<std::size_t>(start[v]); j < static_cast<std::size_t>(start[v + 1]);
         ++j) {
      const auto w = static_cast<std::size_t>(head[j]);
      if (settled[w]) continue;
      reached = label[v] + length[j];
      if (reached < label[w]) {
        label[w] = reached;
        heap.emplace_back(reached, head[j]);
        std::push_heap(heap.begin(), heap.end(), later);
      }
    }
  }
  return true;
}

template <typename Number>
using max_flow_of =
    std::conditional_t<std::is_same_v<Number, long long>, preflow_max_flow, max_flow<Number>>;

// The flow of every arc given the canonical potentials: at a bound where the
// reduced cost is not zero, else as the maximum flow of a graph of the arcs
// of no reduced cost sends it. False when that flow does not meet every
// supply, which an optimal answer rules out.
template <typename Number>
bool canonical_flow(const network_problem<Number>& problem, const std::vector<Number>& potential,
                    std::vector<Number>& flow) {
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  const Number zero = 0;
  std::vector<Number> left = problem.supply;  // what each node has yet to send
  std::vector<std::int32_t> free_arcs;
  Number reduced;
  for (std::size_t k = 0; k < arcs; ++k) {
    const auto u = static_cast<std::size_t>(problem.from[k]);
    const auto v = static_cast<std::size_t>(problem.to[k]);
    reduced = problem.cost[k] - potential[u] + potential[v];
    const Number& lower = lower_bound_of(problem, k, zero);
    if (reduced == 0 && lower < problem.upper[k]) free_arcs.push_back(static_cast<std::int32_t>(k));
    flow[k] = reduced < 0 ? problem.upper[k] : lower;
    left[u] -= flow[k];
    left[v] += flow[k];
  }
  // Arcs that end at a node that no other free arc reaches carry what that
  // node has left, whatever the optimum: peeled off, leaf by leaf, they
  // leave the cycles of the free arcs to the maximum flow, a small part of
  // the graph where the optimum is unique or nearly so. Each node keeps the
  // number of its free arcs not yet peeled and the xor of their indexes,
  // which is the index of its last one.
  std::vector<std::int32_t> degree(nodes, 0);
  std::vector<std::size_t> last_arc(nodes, 0);
  std::vector<bool> peeled(arcs, false);
  for (std::int32_t k : free_arcs) {
    const auto j = static_cast<std::size_t>(k);
    const auto u = static_cast<std::size_t>(problem.from[j]);
    const auto v = static_cast<std::size_t>(problem.to[j]);
    // A loop moves nothing: it stays at its lower bound.
    if (u == v) {
      peeled[j] = true;
      continue;
    }
    ++degree[u];
    ++degree[v];
    last_arc[u] ^= j;
    last_arc[v] ^= j;
  }
  std::vector<std::size_t> leaves;
  for (std::size_t v = 0; v < nodes; ++v) {
    if (degree[v] == 1) leaves.push_back(v);
  }
  Number sent;
  while (!leaves.empty()) {
    const std::size_t v = leaves.back();
    leaves.pop_back();
    if (degree[v] != 1) continue;
    const std::size_t k = last_arc[v];
    const bool out = static_cast<std::size_t>(problem.from[k]) == v;
    const auto u = static_cast<std::size_t>(out ? problem.to[k] : problem.from[k]);
    sent = out ? left[v] : -left[v];
    if (sent < 0 || problem.upper[k] - lower_bound_of(problem, k, zero) < sent) return false;
    flow[k] += sent;
    if (out) {
      left[u] += sent;
    } else {
      left[u] -= sent;
    }
    left[v] = 0;
    peeled[k] = true;
    degree[v] = 0;
    last_arc[u] ^= k;
    if (--degree[u] == 1) leaves.push_back(u);
  }
  std::vector<std::int32_t> cycle_arcs;
  for (std::int32_t k : free_arcs) {
    if (!peeled[static_cast<std::size_t>(k)]) cycle_arcs.push_back(k);
  }
  free_arcs = std::move(cycle_arcs);
  max_flow_of<Number> network(nodes + 2);
  const std::size_t source = nodes, sink = nodes + 1;
  for (std::int32_t k : free_arcs) {
    const auto j = static_cast<std::size_t>(k);
    network.add(static_cast<std::size_t>(problem.from[j]), static_cast<std::size_t>(problem.to[j]),
                problem.upper[j] - lower_bound_of(problem, j, zero));
  }
  Number supplies = 0;
  for (std::size_t v = 0; v < nodes; ++v) {
    if (left[v] > 0) {
      network.add(source, v, left[v]);
      supplies += left[v];
    } else if (left[v] < 0) {
      network.add(v, sink, -left[v]);
    }
  }
  if (network.run(source, sink) != supplies) return false;
  for (std::size_t j = 0; j < free_arcs.size(); ++j) {
    flow[static_cast<std::size_t>(free_arcs[j])] += network.flow(j);
  }
  return true;
}

}  // namespace

template <typename Number>
bool make_canonical(const network_problem<Number>& problem, std::vector<Number>& flow,
                    std::vector<Number>& potential) {
  const std::size_t nodes = problem.supply.size();
  if (flow.size() != problem.arcs() || potential.size() != nodes) return false;
  std::vector<Number> label;
  if (!residual_labels(problem, flow, potential, label)) return false;
  // The distance from the root, in the engine's sign, is label - potential.
  for (std::size_t v = 0; v < nodes; ++v) label[v] = potential[v] - label[v];
  std::vector<Number> canonical(flow.size());
  if (!canonical_flow(problem, label, canonical)) return false;
  flow = std::move(canonical);
  potential = std::move(label);
  return true;
}

template bool make_canonical(const network_problem<long long>&, std::vector<long long>&,
                             std::vector<long long>&);
template bool make_canonical(const network_problem<wide_integer>&, std::vector<wide_integer>&,
                             std::vector<wide_integer>&);

}  // namespace flow
