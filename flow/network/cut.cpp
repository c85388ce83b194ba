// The proof of a problem without a feasible flow: the maximum flow that finds
// the cut, the cut's sums, and its lines.
#include "flow/network/cut.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "formats/listing_text.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;
namespace text = formats::listing_text;

namespace {

// The residual graph of a maximum flow: each edge k beside its reverse edge
// k ^ 1, the edges leaving node v at first[v] to first[v + 1] of order.
template <typename Sum>
class residual_graph {
 public:
  explicit residual_graph(std::size_t nodes) : nodes_(nodes) {}

  void add_edge(std::int32_t tail, std::int32_t head, Sum capacity) {
    head_.push_back(head);
    residual_.push_back(capacity);
    head_.push_back(tail);
    residual_.push_back(0);
  }

  // Orders the edges by their tails; no edge is added after.
  void close() {
    first_.assign(nodes_ + 1, 0);
    for (std::size_t k = 0; k < head_.size(); ++k) ++first_[tail(k) + 1];
    for (std::size_t v = 0; v < nodes_; ++v) first_[v + 1] += first_[v];
    order_.resize(head_.size());
    std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
    for (std::size_t k = 0; k < head_.size(); ++k) order_[next[tail(k)]++] = k;
  }

  // Dinic's method: shortest augmenting paths, a level graph at a time.
  void maximum_flow(std::int32_t source, std::int32_t sink) {
    std::vector<std::size_t> current(nodes_);
    std::vector<std::size_t> path;  // the edges from the source
    while (levels_from(source), level_[static_cast<std::size_t>(sink)] >= 0) {
      std::copy(first_.begin(), first_.end() - 1, current.begin());
      auto v = static_cast<std::size_t>(source);
      for (;;) {
        if (v == static_cast<std::size_t>(sink)) {
          Sum step = residual_[path[0]];
          for (std::size_t k : path) step = std::min(step, residual_[k]);
          for (std::size_t k : path) {
            residual_[k] -= step;
            residual_[k ^ 1] += step;
          }
          // On from the tail of the first edge the step filled.
          std::size_t full = 0;
          while (residual_[path[full]] > 0) ++full;
          v = tail(path[full]);
          path.resize(full);
          continue;
        }
        std::size_t& at = current[v];
        while (at < first_[v + 1] &&
               !(residual_[order_[at]] > 0 && level_[head(order_[at])] == level_[v] + 1)) {
          ++at;
        }
        if (at < first_[v + 1]) {
          path.push_back(order_[at]);
          v = head(order_[at]);
          continue;
        }
        // A dead end: no path of the level graph goes on from v.
        level_[v] = -1;
        if (path.empty()) break;
        v = tail(path.back());
        path.pop_back();
        ++current[v];
      }
    }
  }

  // Whether each node is reached from source along edges with room left
  // (after maximum_flow: the level of the last search).
  bool reached(std::int32_t node) const { return level_[static_cast<std::size_t>(node)] >= 0; }

 private:
  std::size_t head(std::size_t k) const { return static_cast<std::size_t>(head_[k]); }
  std::size_t tail(std::size_t k) const { return static_cast<std::size_t>(head_[k ^ 1]); }

  // The breadth-first levels of the nodes from source; -1 for those it
  // does not reach.
  void levels_from(std::int32_t source) {
    level_.assign(nodes_, -1);
    std::vector<std::size_t> queue{static_cast<std::size_t>(source)};
    level_[queue[0]] = 0;
    for (std::size_t at = 0; at < queue.size(); ++at) {
      const std::size_t v = queue[at];
      for (std::size_t e = first_[v]; e < first_[v + 1]; ++e) {
        const std::size_t k = order_[e];
        if (residual_[k] > 0 && level_[head(k)] < 0) {
          level_[head(k)] = level_[v] + 1;
          queue.push_back(head(k));
        }
      }
    }
  }

  std::size_t nodes_;
  std::vector<std::int32_t> head_;
  std::vector<Sum> residual_;
  std::vector<std::size_t> first_, order_;
  std::vector<std::int64_t> level_;
};

// value / 10^places with decimals (at least places) digits after the point.
std::string fixed_point(int128 value, int places, int decimals) {
  std::string digits;
  __extension__ unsigned __int128 rest = magnitude(value);
  for (; rest != 0; rest /= 10) digits.push_back(static_cast<char>('0' + rest % 10));
  while (digits.size() < static_cast<std::size_t>(places) + 1) digits.push_back('0');
  std::string out = value < 0 ? "-" : "";
  out.append(digits.rbegin(), digits.rend() - places);
  out.push_back('.');
  out.append(digits.rend() - places, digits.rend());
  out.append(static_cast<std::size_t>(decimals - places), '0');
  return out;
}

// A supply or a bound of the problem, as the listing writes a flow.
std::string amount_text(int128 value, const scales& s) {
  return fixed_point(value, s.flow_places, s.flow_decimals());
}
std::string amount_text(const wide_integer& value, const scales& s) {
  std::string digits = (value < 0 ? wide_integer(-value) : value).str();
  const auto places = static_cast<std::size_t>(s.flow_places);
  if (digits.size() < places + 1) digits.insert(0, places + 1 - digits.size(), '0');
  std::string out = value < 0 ? "-" : "";
  out.append(digits, 0, digits.size() - places);
  out.push_back('.');
  out.append(digits, digits.size() - places, places);
  out.append(static_cast<std::size_t>(s.flow_decimals() - s.flow_places), '0');
  return out;
}

template <typename Number>
void print_cut(const infeasibility<Number>& found, const scales& s) {
  static constexpr std::string_view opening = text::literal_part(text::cut_nodes, 0);
  std::string line(opening);
  for (std::size_t k = 0; k < found.nodes.size(); ++k) {
    if (k > 0) line.push_back(' ');
    line += std::to_string(found.nodes[k] + 1);
  }
  line.push_back('\n');
  console::put_raw(line);
  console::flush();
  std::fprintf(stderr, text::cut_reason, amount_text(found.supply, s).c_str(),
               amount_text(found.capacity, s).c_str());
  std::fputc('\n', stderr);
}

}  // namespace

template <typename Number>
infeasibility<Number> find_infeasibility(const network_problem<Number>& problem) {
  using Sum = cut_sum<Number>;
  infeasibility<Number> found;
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  const bool lower_bounds = !problem.lower.empty();
  auto lower = [&](std::size_t k) { return lower_bounds ? Sum{problem.lower[k]} : Sum{0}; };
  for (std::size_t k = 0; k < arcs; ++k) {
    if (Sum{problem.upper[k]} < lower(k)) {
      found.kind = infeasibility_kind::inverted_arc;
      found.arc = k;
      return found;
    }
  }
  // The lower bounds moved into the supplies: what remains of each arc is a
  // capacity from zero.
  std::vector<Sum> moved(problem.supply.begin(), problem.supply.end());
  for (std::size_t k = 0; k < arcs && lower_bounds; ++k) {
    moved[static_cast<std::size_t>(problem.from[k])] -= lower(k);
    moved[static_cast<std::size_t>(problem.to[k])] += lower(k);
  }
  const auto source = static_cast<std::int32_t>(nodes);
  const auto sink = static_cast<std::int32_t>(nodes + 1);
  residual_graph<Sum> graph(nodes + 2);
  for (std::size_t k = 0; k < arcs; ++k) {
    const Sum room = Sum{problem.upper[k]} - lower(k);
    if (room > 0 && problem.from[k] != problem.to[k]) {
      graph.add_edge(problem.from[k], problem.to[k], room);
    }
  }
  for (std::size_t v = 0; v < nodes; ++v) {
    const auto node = static_cast<std::int32_t>(v);
    if (moved[v] > 0) graph.add_edge(source, node, moved[v]);
    if (moved[v] < 0) graph.add_edge(node, sink, -moved[v]);
  }
  moved = {};
  graph.close();
  graph.maximum_flow(source, sink);

  // The cut's sums from the problem itself, not from the flow.
  std::vector<bool> in_cut(nodes);
  for (std::size_t v = 0; v < nodes; ++v) {
    in_cut[v] = graph.reached(static_cast<std::int32_t>(v));
    if (!in_cut[v]) continue;
    found.nodes.push_back(static_cast<std::int32_t>(v));
    found.supply += problem.supply[v];
  }
  for (std::size_t k = 0; k < arcs; ++k) {
    const bool out = in_cut[static_cast<std::size_t>(problem.from[k])];
    const bool in = in_cut[static_cast<std::size_t>(problem.to[k])];
    if (out && !in) found.capacity += problem.upper[k];
    if (in && !out) found.capacity -= lower(k);
  }
  if (found.supply > found.capacity) {
    found.kind = infeasibility_kind::cut;
  } else {
    found = {};
  }
  return found;
}

template <typename Number>
infeasibility_kind explain_infeasible(const network_problem<Number>& problem, const scales& s) {
  infeasibility<Number> found;
  try {
    found = find_infeasibility(problem);
  } catch (const std::bad_alloc&) {
    return infeasibility_kind::none;
  } catch (const std::length_error&) {
    return infeasibility_kind::none;
  }
  switch (found.kind) {
    case infeasibility_kind::none:
      break;
    case infeasibility_kind::cut:
      print_cut(found, s);
      break;
    case infeasibility_kind::inverted_arc: {
      const std::size_t k = found.arc;
      const Number lower = problem.lower.empty() ? Number{0} : problem.lower[k];
      console::flush();
      std::fprintf(stderr, text::inverted_arc, static_cast<unsigned long long>(k + 1),
                   problem.from[k] + 1, problem.to[k] + 1,
                   amount_text(cut_sum<Number>{problem.upper[k]}, s).c_str(),
                   amount_text(cut_sum<Number>{lower}, s).c_str());
      std::fputc('\n', stderr);
      break;
    }
  }
  return found.kind;
}

template infeasibility<long long> find_infeasibility(const network_problem<long long>&);
template infeasibility_kind explain_infeasible(const network_problem<long long>&, const scales&);
template infeasibility<wide_integer> find_infeasibility(const network_problem<wide_integer>&);
template infeasibility_kind explain_infeasible(const network_problem<wide_integer>&, const scales&);

}  // namespace flow
