// The canonical optimal answer: Dijkstra's method for the potentials, a
// maximum flow for the flow on the arcs of no reduced cost (LEMON's preflow
// in 64 bits, Dinic's method in wide integers, which LEMON's graph maps do
// not hold in C++20); exact in the problem's integers.
#define LEMON_ONLY_TEMPLATES
#include "flow/network/canonical.h"

#include <lemon/preflow.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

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

// A maximum flow by Dinic's method: levels by breadth-first search from the
// source, then blocking flows along arcs one level deeper, each arc tried in
// the order it was added. The same graph always gives the same flow.
template <typename Number>
class max_flow {
 public:
  explicit max_flow(std::size_t nodes) : nodes_(nodes) {}

  // Adds an arc of capacity above zero; arcs are numbered from 0.
  void add(std::size_t from, std::size_t to, const Number& capacity) {
    head_.push_back(static_cast<std::int32_t>(to));
    head_.push_back(static_cast<std::int32_t>(from));
    residual_.push_back(capacity);
    residual_.push_back(Number(0));
  }

  // The flow sent from source to sink.
  Number run(std::size_t source, std::size_t sink) {
    index_arcs();
    Number sent = 0;
    std::vector<std::size_t> current(nodes_);
    while (levels(source, sink)) {
      for (std::size_t v = 0; v < nodes_; ++v) current[v] = start_[v];
      sent += blocking_flow(source, sink, current);
    }
    return sent;
  }

  // The flow of arc k after run.
  const Number& flow(std::size_t k) const { return residual_[2 * k + 1]; }

 private:
  // The half-arcs by the node they leave, in the order they were added.
  void index_arcs() {
    start_.assign(nodes_ + 1, 0);
    for (std::size_t e = 0; e < head_.size(); ++e) ++start_[tail(e) + 1];
    for (std::size_t v = 0; v < nodes_; ++v) start_[v + 1] += start_[v];
    out_.resize(head_.size());
    std::vector<std::size_t> next(start_.begin(), start_.end() - 1);
    for (std::size_t e = 0; e < head_.size(); ++e) out_[next[tail(e)]++] = e;
  }
  std::size_t tail(std::size_t e) const { return static_cast<std::size_t>(head_[e ^ 1]); }

  bool levels(std::size_t source, std::size_t sink) {
    level_.assign(nodes_, -1);
    std::vector<std::size_t> queue{source};
    level_[source] = 0;
    for (std::size_t k = 0; k < queue.size(); ++k) {
      const std::size_t v = queue[k];
      for (std::size_t j = start_[v]; j < start_[v + 1]; ++j) {
        const std::size_t e = out_[j];
        const auto w = static_cast<std::size_t>(head_[e]);
        if (level_[w] < 0 && residual_[e] > 0) {
          level_[w] = level_[v] + 1;
          queue.push_back(w);
        }
      }
    }
    return level_[sink] >= 0;
  }

  // Paths from source to sink along arcs one level deeper, found depth
  // first, each saturating one of its arcs; current[v] is the next arc of v
  // to try.
  Number blocking_flow(std::size_t source, std::size_t sink, std::vector<std::size_t>& current) {
    Number sent = 0;
    std::vector<std::size_t> path;  // half-arcs from the source
    std::size_t v = source;
    for (;;) {
      if (v == sink) {
        Number least = residual_[path[0]];
        for (std::size_t e : path) least = std::min(least, residual_[e]);
        std::size_t cut = path.size();
        for (std::size_t k = 0; k < path.size(); ++k) {
          residual_[path[k]] -= least;
          residual_[path[k] ^ 1] += least;
          if (cut == path.size() && residual_[path[k]] == 0) cut = k;
        }
        sent += least;
        path.resize(cut);
        v = path.empty() ? source : static_cast<std::size_t>(head_[path.back()]);
        continue;
      }
      bool advanced = false;
      for (; current[v] < start_[v + 1]; ++current[v]) {
        const std::size_t e = out_[current[v]];
        const auto w = static_cast<std::size_t>(head_[e]);
        if (residual_[e] > 0 && level_[w] == level_[v] + 1) {
          path.push_back(e);
          v = w;
          advanced = true;
          break;
        }
      }
      if (advanced) continue;
      if (v == source) return sent;
      // A dead end: no arc of v leads on; the arc into it is not tried again.
      level_[v] = -1;
      path.pop_back();
      v = path.empty() ? source : static_cast<std::size_t>(head_[path.back()]);
      ++current[v];
    }
  }

  std::size_t nodes_;
  std::vector<std::int32_t> head_;  // half-arc e ends at head_[e]; e ^ 1 is its reverse
  std::vector<Number> residual_;
  std::vector<std::size_t> start_, out_;
  std::vector<int> level_;
};

// The same by LEMON's preflow (push and relabel, highest label first), for
// 64-bit integers: far fewer passes over the graph than Dinic's method where
// the arcs of no reduced cost are many. Also deterministic.
class preflow_max_flow {
 public:
  explicit preflow_max_flow(std::size_t nodes) : nodes_(nodes) {}

  void add(std::size_t from, std::size_t to, long long capacity) {
    from_.push_back(static_cast<int>(from));
    to_.push_back(static_cast<int>(to));
    capacity_.push_back(capacity);
  }

  long long run(std::size_t source, std::size_t sink) {
    using graph = lemon::SmartDigraph;
    graph g;
    g.reserveNode(static_cast<int>(nodes_));
    g.reserveArc(static_cast<int>(from_.size()));
    for (std::size_t v = 0; v < nodes_; ++v) g.addNode();
    for (std::size_t k = 0; k < from_.size(); ++k) {
      g.addArc(g.nodeFromId(from_[k]), g.nodeFromId(to_[k]));
    }
    graph::ArcMap<long long> capacity(g);
    for (std::size_t k = 0; k < from_.size(); ++k) {
      capacity.set(g.arcFromId(static_cast<int>(k)), capacity_[k]);
    }
    lemon::Preflow<graph, graph::ArcMap<long long>> preflow(
        g, capacity, g.nodeFromId(static_cast<int>(source)), g.nodeFromId(static_cast<int>(sink)));
    preflow.run();
    flow_.resize(from_.size());
    for (std::size_t k = 0; k < from_.size(); ++k) {
      flow_[k] = preflow.flow(g.arcFromId(static_cast<int>(k)));
    }
    return preflow.flowValue();
  }

  long long flow(std::size_t k) const { return flow_[k]; }

 private:
  std::size_t nodes_;
  std::vector<int> from_, to_;
  std::vector<long long> capacity_, flow_;
};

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
