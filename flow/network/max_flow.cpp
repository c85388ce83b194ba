// LEMON's preflow behind preflow_max_flow, and the nodes its flow leaves
// within the source's reach.
#define LEMON_ONLY_TEMPLATES
#include "flow/network/max_flow.h"

#include <lemon/preflow.h>
#include <lemon/smart_graph.h>

namespace flow {

// Nodes and arcs go into the graph in index order, so LEMON's ids equal this class's own indices,
// and arc k of add is arc id k when capacities go in and flows come out.
long long preflow_max_flow::run(std::size_t source, std::size_t sink) {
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
  source_ = source;
  // Drops the search made for an earlier flow; the next call of reached searches again from
  // source_ over the new flow_.
  reached_.clear();
  return preflow.flowValue();
}

bool preflow_max_flow::reached(std::size_t node) {
  // An empty reached_ means no search since the last run, so the first call pays for it and later
  // ones only look up.
  if (reached_.empty()) {
    // A breadth-first search of the residual graph: forward where an arc has
    // room, backward where it carries flow.
    std::vector<std::size_t> start(nodes_ + 1, 0), half(2 * from_.size());
    // Counts, then prefix sums, give each node v the slots start[v] to start[v + 1] of half. With
    // three nodes and arcs 0-1 and 0-2, start goes from 0,2,1,1 to 0,2,3,4.
    for (std::size_t k = 0; k < from_.size(); ++k) {
      ++start[static_cast<std::size_t>(from_[k]) + 1];
      ++start[static_cast<std::size_t>(to_[k]) + 1];
    }
    for (std::size_t v = 0; v < nodes_; ++v) start[v + 1] += start[v];
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t k = 0; k < from_.size(); ++k) {
      // Even entries are arcs seen from their tail, odd ones from their head: 7 is arc 3 taken
      // backward.
      half[next[static_cast<std::size_t>(from_[k])]++] = 2 * k;
      half[next[static_cast<std::size_t>(to_[k])]++] = 2 * k + 1;
    }
    reached_.assign(nodes_, false);
    std::vector<std::size_t> queue{source_};
    reached_[source_] = true;
    // Goes by index because push_back may reallocate the queue during the loop.
    for (std::size_t at = 0; at < queue.size(); ++at) {
      const std::size_t v = queue[at];
      for (std::size_t j = start[v]; j < start[v + 1]; ++j) {
        const std::size_t k = half[j] / 2;
        const bool forward = half[j] % 2 == 0;
        const bool room = forward ? flow_[k] < capacity_[k] : flow_[k] > 0;
        const auto w = static_cast<std::size_t>(forward ? to_[k] : from_[k]);
        if (room && !reached_[w]) {
          reached_[w] = true;
          queue.push_back(w);
        }
      }
    }
  }
  return reached_[node];
}

}  // namespace flow
