// Maximum flows from a source to a sink, exact in the numbers given, and the
// same flow for the same graph on every run: Dinic's method for any integer
// type, LEMON's preflow for 64-bit ones. The canonical answer takes the
// flows, the proof of an infeasible problem the nodes the source still
// reaches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace flow {

// Dinic's method: levels by breadth-first search from the source, then
// blocking flows along arcs one level deeper, each arc tried in the order it
// was added.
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

  // After run: whether node is reached from the source along arcs with room
  // left (the last search of levels found no path to the sink).
  bool reached(std::size_t node) const { return level_[node] >= 0; }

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

// The same by LEMON's preflow (push and relabel, highest label first), in
// 64-bit integers: far fewer passes over the graph than Dinic's method on
// long paths. Every sum of capacities out of the source must fit 64 bits.
class preflow_max_flow {
 public:
  explicit preflow_max_flow(std::size_t nodes) : nodes_(nodes) {}

  void add(std::size_t from, std::size_t to, long long capacity) {
    from_.push_back(static_cast<std::int32_t>(from));
    to_.push_back(static_cast<std::int32_t>(to));
    capacity_.push_back(capacity);
  }

  long long run(std::size_t source, std::size_t sink);

  long long flow(std::size_t k) const { return flow_[k]; }

  // After run: whether node is reached from the source along arcs with room
  // left, the same nodes for every maximum flow.
  bool reached(std::size_t node);

 private:
  std::size_t nodes_;
  std::size_t source_ = 0;
  std::vector<std::int32_t> from_, to_;
  std::vector<long long> capacity_, flow_;
  std::vector<bool> reached_;
};

}  // namespace flow
