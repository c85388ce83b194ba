// The exact check of flow -r's answers: the graph read by flow's reader into
// exact decimals, the listing taken apart line by line, everything compared
// in scaled 128-bit integers.
#include "tests/support/network_answer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "flow/input/graph_reader.h"
#include "formats/listing_text.h"
#include "platform/text_file.h"

namespace test_network_answer {

namespace {

namespace text = formats::listing_text;
__extension__ using int128 = __int128;

// Every scaled number of the file, and each |bound| x |cost| summed over the
// arcs, stays below 2^62, as in the method's integers; then no sum or product
// the check forms leaves 128 bits. A listed number is refused from 2^100 on.
constexpr int128 data_limit = int128{1} << 62;
constexpr int128 listed_limit = int128{1} << 100;
// Most partial costs kept for one state of the search without -p.
constexpr std::size_t most_costs = 256;

int128 magnitude(int128 v) { return v < 0 ? -v : v; }

// v / 10^places, written with places decimals.
std::string to_text(int128 v, int places) {
  std::string digits;
  for (int128 rest = magnitude(v); rest != 0 || static_cast<int>(digits.size()) <= places;
       rest /= 10) {
    if (places > 0 && static_cast<int>(digits.size()) == places) digits.push_back('.');
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
  }
  if (v < 0) digits.push_back('-');
  return {digits.rbegin(), digits.rend()};
}

answer_check wrong(std::string fault) { return {verdict::wrong, std::move(fault)}; }

// The network method's side of the reading, whose run gave status 0: its
// limits, and supplies already found to sum to zero.
class accepted_rules : public flow::reading_rules {
 public:
  accepted_rules() : reading_rules(flow::layout_limits{LLONG_MAX, true, false, true}) {}
  int check_supplies(const flow::graph_model&) override { return 0; }
};

// The k-th number of column times 10^places; false from data_limit on.
bool scaled(const flow::decimal_column& column, std::size_t k, int places, int128& value) {
  value = column.mantissa(k);
  for (long long shift = column.exponent(k) + static_cast<long long>(places);
       shift > 0 && value != 0; --shift) {
    value *= 10;
    if (magnitude(value) >= data_limit) return false;
  }
  return magnitude(value) < data_limit;
}

// The graph in integers: flows scaled by 10^flow_places, costs by
// 10^cost_places, lower bounds 0 where the file gives none.
struct network {
  std::size_t nodes = 0;
  int flow_places = 0, cost_places = 0;
  std::vector<std::int32_t> from, to;
  std::vector<int128> supply, lower, upper, cost;
};

bool make_network(const flow::graph_model& file, network& net) {
  net.nodes = static_cast<std::size_t>(file.nodes);
  net.flow_places = std::max({file.supply.places(), file.upper.places(), file.lower.places()});
  net.cost_places = file.cost.places();
  net.from = file.from;
  net.to = file.to;
  const std::size_t arcs = file.arcs();
  net.supply.resize(net.nodes);
  net.lower.assign(arcs, 0);
  net.upper.resize(arcs);
  net.cost.resize(arcs);
  for (std::size_t k = 0; k < net.nodes; ++k) {
    if (!scaled(file.supply, k, net.flow_places, net.supply[k])) return false;
  }
  int128 total = 0;
  for (std::size_t k = 0; k < arcs; ++k) {
    if (!scaled(file.upper, k, net.flow_places, net.upper[k]) ||
        !scaled(file.cost, k, net.cost_places, net.cost[k]) ||
        (!file.lower.empty() && !scaled(file.lower, k, net.flow_places, net.lower[k]))) {
      return false;
    }
    total += std::max(magnitude(net.lower[k]), magnitude(net.upper[k])) * magnitude(net.cost[k]);
    if (total >= data_limit) return false;
  }
  return !file.supply.inexact() && !file.upper.inexact() && !file.lower.inexact() &&
         !file.cost.inexact();
}

// "-ddd.ddd" with exactly decimals digits after the point, as an integer
// scaled by 10^places (places <= decimals): the digits beyond places must be
// zeros, and a zero has no sign.
bool read_fixed(std::string_view s, int decimals, int places, int128& value) {
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  const std::size_t point = s.find('.');
  if (point == 0 || point == std::string_view::npos ||
      s.size() - point - 1 != static_cast<std::size_t>(decimals)) {
    return false;
  }
  if (point > 1 && s[0] == '0') return false;
  value = 0;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (k == point) continue;
    if (s[k] < '0' || s[k] > '9') return false;
    const bool beyond = k > point + static_cast<std::size_t>(places);
    if (beyond && s[k] != '0') return false;
    if (!beyond) value = value * 10 + (s[k] - '0');
    if (value >= listed_limit) return false;
  }
  if (negative && value == 0) return false;
  if (negative) value = -value;
  return true;
}

// Whether line is prefix, a number, middle, a number, then the rest; the
// numbers are plain decimal integers from 1.
bool read_pair(std::string_view line, std::string_view prefix, std::string_view middle,
               std::string_view before_rest, long long& i, long long& j, std::string_view& rest) {
  auto number = [&](long long& n) {
    std::size_t k = 0;
    n = 0;
    while (k < line.size() && k < 12 && line[k] >= '0' && line[k] <= '9') {
      n = n * 10 + (line[k++] - '0');
    }
    line.remove_prefix(k);
    return k > 0 && k < 12 && n >= 1;
  };
  auto literal = [&](std::string_view part) {
    if (line.substr(0, part.size()) != part) return false;
    line.remove_prefix(part.size());
    return true;
  };
  if (!literal(prefix) || !number(i) || !literal(middle) || !number(j) || !literal(before_rest)) {
    return false;
  }
  rest = line;
  return true;
}

struct listed_arc {
  std::size_t from, to;  // from 0
  int128 flow;           // scaled by 10^flow_places
};

// The search for a reading of the flow lines onto the arcs, arc by arc: for
// each count of lines read so far, the partial costs that some reading
// reaches (with -p one of them: there the cost of any reading that meets
// complementary slackness is the same, the sum of reduced cost x bound and of
// potential x supply). Each arc either carries the next line's flow or none,
// within its bounds and, when slack is set, at the bound its reduced cost
// names.
struct reading_search {
  const network& net;
  const std::vector<listed_arc>& lines;
  const std::vector<int128>* reduced = nullptr;  // with slack: one an arc
  bool one_cost = false;
  bool overflowed = false;  // some state had more than most_costs

  bool fits(std::size_t k, int128 x) const {
    if (x < net.lower[k] || x > net.upper[k]) return false;
    if (reduced == nullptr) return true;
    const int128 r = (*reduced)[k];
    return r == 0 || (r < 0 ? x == net.upper[k] : x == net.lower[k]);
  }

  void add(std::vector<int128>& into, int128 value) {
    if (std::find(into.begin(), into.end(), value) != into.end()) return;
    if (one_cost && !into.empty()) return;
    if (into.size() == most_costs) {
      overflowed = true;
      return;
    }
    into.push_back(value);
  }

  // The costs of the readings of every line onto all the arcs.
  std::vector<int128> costs() {
    std::vector<std::vector<int128>> state(lines.size() + 1), next(lines.size() + 1);
    state[0].push_back(0);
    for (std::size_t k = 0; k < net.from.size(); ++k) {
      for (auto& v : next) v.clear();
      for (std::size_t i = 0; i <= lines.size(); ++i) {
        for (const int128 partial : state[i]) {
          if (fits(k, 0)) add(next[i], partial);
          if (i < lines.size() && lines[i].from == static_cast<std::size_t>(net.from[k]) &&
              lines[i].to == static_cast<std::size_t>(net.to[k]) && fits(k, lines[i].flow)) {
            add(next[i + 1], partial + net.cost[k] * lines[i].flow);
          }
        }
      }
      state.swap(next);
    }
    return state[lines.size()];
  }
};

// The last node of each node's connected part, the arcs taken without their
// direction.
std::vector<std::size_t> last_of_parts(const network& net) {
  std::vector<std::size_t> up(net.nodes);
  std::iota(up.begin(), up.end(), std::size_t{0});
  auto root = [&](std::size_t k) {
    while (up[k] != k) k = up[k];
    return k;
  };
  for (std::size_t k = 0; k < net.from.size(); ++k) {
    const std::size_t a = root(static_cast<std::size_t>(net.from[k]));
    const std::size_t b = root(static_cast<std::size_t>(net.to[k]));
    if (a != b) up[std::min(a, b)] = std::max(a, b);
  }
  std::vector<std::size_t> last(net.nodes);
  for (std::size_t k = 0; k < net.nodes; ++k) last[k] = root(k);
  return last;
}

std::vector<std::string_view> split_lines(std::string_view listing) {
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = listing.find('\n')) != std::string_view::npos;) {
    lines.push_back(listing.substr(0, end));
    listing.remove_prefix(end + 1);
  }
  return lines;
}

// Checks the lines of -p from lines[at] on.
answer_check check_potentials(const network& net, const std::vector<std::string_view>& lines,
                              std::size_t at, const std::vector<listed_arc>& flows, int128 cost) {
  const int decimals = std::max(3, net.cost_places);
  if (at + 2 > lines.size() || !lines[at].empty() || lines[at + 1] != text::potentials) {
    return wrong("no potentials after the cost");
  }
  at += 2;
  std::vector<int128> y(net.nodes);
  for (std::size_t k = 0; k < net.nodes; ++k, ++at) {
    const std::string prefix = std::string(text::literal_part(text::potential, 0)) +
                               std::to_string(k + 1) +
                               std::string(text::literal_part(text::potential, 1));
    if (at >= lines.size() || lines[at].substr(0, prefix.size()) != prefix ||
        !read_fixed(lines[at].substr(prefix.size()), decimals, net.cost_places, y[k])) {
      return wrong("potential of node " + std::to_string(k + 1) + " missing or malformed");
    }
  }
  const std::vector<std::size_t> last = last_of_parts(net);
  for (std::size_t k = 0; k < net.nodes; ++k) {
    if (last[k] == k && y[k] != 0) {
      return wrong("node " + std::to_string(k + 1) + ", last of its part, at potential " +
                   to_text(y[k], net.cost_places));
    }
  }
  if (at + 2 > lines.size() || !lines[at].empty() || lines[at + 1] != text::nonzero_reduced_cost) {
    return wrong("no reduced costs after the potentials");
  }
  at += 2;
  std::vector<int128> reduced(net.from.size());
  for (std::size_t k = 0; k < net.from.size(); ++k) {
    const auto o = static_cast<std::size_t>(net.from[k]);
    const auto d = static_cast<std::size_t>(net.to[k]);
    reduced[k] = net.cost[k] - y[o] + y[d];
    if (reduced[k] == 0) continue;
    const std::string where = "arc " + std::to_string(k + 1) + " (" + std::to_string(o + 1) + "," +
                              std::to_string(d + 1) + ")";
    long long i = 0, j = 0;
    std::string_view rest;
    int128 value = 0;
    if (at >= lines.size() ||
        !read_pair(lines[at], text::literal_part(text::reduced_cost, 0),
                   text::literal_part(text::reduced_cost, 1),
                   text::literal_part(text::reduced_cost, 2), i, j, rest) ||
        static_cast<std::size_t>(i) != o + 1 || static_cast<std::size_t>(j) != d + 1) {
      return wrong(where + ": no line of its reduced cost " + to_text(reduced[k], net.cost_places));
    }
    const std::size_t comma = rest.find(text::literal_part(text::reduced_cost, 3));
    if (comma == std::string_view::npos ||
        !read_fixed(rest.substr(0, comma), decimals, net.cost_places, value) ||
        value != reduced[k]) {
      return wrong(where + ": reduced cost \"" + std::string(rest) + "\", not " +
                   to_text(reduced[k], net.cost_places));
    }
    // Where complementary slackness holds, a positive reduced cost keeps the
    // arc at its lower bound, which is zero where the file gives none.
    const char* bound = reduced[k] < 0      ? text::at_capacity
                        : net.lower[k] == 0 ? text::at_zero
                                            : text::at_lower_bound;
    if (rest.substr(comma + text::literal_part(text::reduced_cost, 3).size()) != bound) {
      return wrong(where + ": sits at \"" + std::string(rest.substr(comma)) + "\"");
    }
    ++at;
  }
  if (at != lines.size()) return wrong("a line past the reduced costs");
  reading_search search{net, flows, &reduced, true};
  const std::vector<int128> costs = search.costs();
  if (costs.empty()) return wrong("no reading of the flows meets complementary slackness");
  const int places = net.flow_places + net.cost_places;
  if (costs[0] != cost) {
    return wrong("cost " + to_text(cost, places) + ", not " + to_text(costs[0], places));
  }
  return {};
}

}  // namespace

answer_check check_network_answer(std::string_view graph, std::string_view listing,
                                  bool potentials) {
  flow::graph_model file;
  accepted_rules rules;
  platform::text_file fp{std::string(graph)};
  if (flow::read_graph(fp, file, rules).code != 0) return wrong("the graph does not read");
  if (!listing.empty() && listing.back() != '\n') return wrong("the listing ends inside a line");
  const std::vector<std::string_view> lines = split_lines(listing);

  // The header, up to "Risultato:".
  const auto result = std::find(lines.begin(), lines.end(), std::string_view(text::result));
  if (result == lines.end()) return wrong("no result");
  // A run in wide integers: numbers beyond what the checker's 128 bits hold.
  constexpr std::string_view wide_opening = text::literal_part(text::wide_note, 0);
  if (std::find_if(lines.begin(), result, [&](std::string_view line) {
        return line.starts_with(wide_opening);
      }) != result) {
    return {verdict::unchecked, "wide integers"};
  }
  char size_line[128];
  std::snprintf(size_line, sizeof size_line, text::network_size, static_cast<long long>(file.nodes),
                static_cast<long long>(file.arcs()));
  if (std::find(lines.begin(), result, std::string_view(size_line)) == result) {
    return wrong("no line \"" + std::string(size_line) + "\"");
  }
  network net;
  if (!make_network(file, net)) return {verdict::unchecked, "numbers beyond 62 bits"};
  const int flow_decimals = std::max(3, net.flow_places);

  // The flow lines, each an arc's endpoints and a nonzero flow.
  std::size_t at = static_cast<std::size_t>(result - lines.begin()) + 1;
  std::vector<listed_arc> flows;
  std::vector<int128> balance(net.nodes, 0);  // sent out minus taken in
  for (; at < lines.size() && !lines[at].empty(); ++at) {
    long long i = 0, j = 0;
    std::string_view rest;
    listed_arc arc{};
    const std::string where = "flow line " + std::to_string(flows.size() + 1);
    if (!read_pair(lines[at], text::literal_part(text::arc_flow, 0),
                   text::literal_part(text::arc_flow, 1), text::literal_part(text::arc_flow, 2), i,
                   j, rest) ||
        !read_fixed(rest, flow_decimals, net.flow_places, arc.flow)) {
      return wrong(where + " malformed: \"" + std::string(lines[at]) + "\"");
    }
    if (static_cast<std::size_t>(i) > net.nodes || static_cast<std::size_t>(j) > net.nodes) {
      return wrong(where + ": a node beyond " + std::to_string(net.nodes));
    }
    if (arc.flow == 0) return wrong(where + ": a zero flow listed");
    arc.from = static_cast<std::size_t>(i - 1);
    arc.to = static_cast<std::size_t>(j - 1);
    balance[arc.from] += arc.flow;
    balance[arc.to] -= arc.flow;
    flows.push_back(arc);
  }
  int128 cost = 0;
  const std::string cost_prefix(text::literal_part(text::cost, 0));
  if (at + 2 > lines.size() || lines[at + 1].substr(0, cost_prefix.size()) != cost_prefix ||
      !read_fixed(lines[at + 1].substr(cost_prefix.size()),
                  std::max(3, net.flow_places + net.cost_places), net.flow_places + net.cost_places,
                  cost)) {
    return wrong("no cost line after the flows");
  }
  at += 2;

  // Node n's supply is what balances the others: its own is not compared.
  for (std::size_t k = 0; k + 1 < net.nodes; ++k) {
    if (balance[k] != net.supply[k]) {
      return wrong("node " + std::to_string(k + 1) + " sends out " +
                   to_text(balance[k], net.flow_places) + ", its supply " +
                   to_text(net.supply[k], net.flow_places));
    }
  }
  for (std::size_t k = 0; k < net.from.size(); ++k) {
    if (net.lower[k] > net.upper[k]) {
      return wrong("arc " + std::to_string(k + 1) + " (" + std::to_string(net.from[k] + 1) + "," +
                   std::to_string(net.to[k] + 1) + "): no flow from " +
                   to_text(net.lower[k], net.flow_places) + " to " +
                   to_text(net.upper[k], net.flow_places));
    }
  }
  reading_search search{net, flows, nullptr, potentials};
  const std::vector<int128> costs = search.costs();
  if (costs.empty()) return wrong("no reading of the flows onto the arcs keeps them in bounds");
  if (potentials) return check_potentials(net, lines, at, flows, cost);
  if (at != lines.size()) return wrong("a line past the cost");
  if (std::find(costs.begin(), costs.end(), cost) == costs.end()) {
    if (search.overflowed) return {verdict::unchecked, "too many readings of the flows"};
    const int places = net.flow_places + net.cost_places;
    return wrong("cost " + to_text(cost, places) + ", not the sum " + to_text(costs[0], places));
  }
  return {};
}

}  // namespace test_network_answer
