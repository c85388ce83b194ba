// The proof of a problem without a feasible flow: the maximum flow that finds
// the cut, the cut's sums, and its lines.
#include "flow/network/cut.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "flow/network/listing.h"
#include "flow/network/max_flow.h"
#include "formats/listing_text.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;
namespace text = formats::listing_text;

namespace {

// The nodes of a cut: those that the source still reaches once a maximum
// flow fills the network of the arcs' room (the lower bounds moved into the
// supplies) from the nodes of positive supply to those of negative supply.
// The same nodes for every maximum flow.
template <typename Network, typename Sum>
std::vector<bool> reached_nodes(Network network, const std::vector<std::int32_t>& from,
                                const std::vector<std::int32_t>& to, const std::vector<Sum>& room,
                                const std::vector<Sum>& moved) {
  const std::size_t nodes = moved.size();
  const std::size_t source = nodes, sink = nodes + 1;
  for (std::size_t k = 0; k < from.size(); ++k) {
    if (room[k] > 0 && from[k] != to[k]) {
      network.add(static_cast<std::size_t>(from[k]), static_cast<std::size_t>(to[k]), room[k]);
    }
  }
  for (std::size_t v = 0; v < nodes; ++v) {
    if (moved[v] > 0) network.add(source, v, moved[v]);
    if (moved[v] < 0) network.add(v, sink, -moved[v]);
  }
  network.run(source, sink);
  std::vector<bool> in_cut(nodes);
  for (std::size_t v = 0; v < nodes; ++v) in_cut[v] = network.reached(v);
  return in_cut;
}

// A supply or a bound of the problem, as the listing writes a flow.
std::string amount_text(int128 value, const scales& s) {
  return fixed_point(value, s.flow_places, s.flow_decimals());
}
std::string amount_text(const wide_integer& value, const scales& s) {
  return fixed_point(value, s.flow_places, s.flow_decimals());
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
  std::vector<Sum> room(arcs);
  for (std::size_t k = 0; k < arcs; ++k) room[k] = Sum{problem.upper[k]} - lower(k);
  // In 64 bits by LEMON's preflow where every capacity and the supplies'
  // total fit them, else by Dinic's method in the sums' own type.
  std::vector<bool> in_cut;
  if constexpr (std::is_same_v<Number, long long>) {
    Sum magnitudes = 0;
    for (const Sum& b : moved) magnitudes += b > 0 ? b : -b;
    const bool rooms_fit =
        std::all_of(room.begin(), room.end(), [](const Sum& r) { return r <= INT64_MAX; });
    if (magnitudes <= INT64_MAX && rooms_fit) {
      const std::vector<long long> narrow_room(room.begin(), room.end());
      const std::vector<long long> narrow_moved(moved.begin(), moved.end());
      in_cut = reached_nodes(preflow_max_flow(nodes + 2), problem.from, problem.to, narrow_room,
                             narrow_moved);
    }
  }
  if (in_cut.empty()) {
    in_cut = reached_nodes(max_flow<Sum>(nodes + 2), problem.from, problem.to, room, moved);
  }
  room = {};
  moved = {};

  // The cut's sums from the problem itself, not from the flow.
  for (std::size_t v = 0; v < nodes; ++v) {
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
