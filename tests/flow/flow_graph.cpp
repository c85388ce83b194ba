// Graphs for the tests of flow: the independent minimum, the writers, the run,
// the decimal text and the listings read back.
#include "flow_graph.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <queue>
#include <sstream>
#include <utility>

namespace flow_graph {

namespace {

constexpr long unreached = std::numeric_limits<long>::max() / 4;

// The residual network of the successive shortest paths. Edge e and its
// reverse are e and e ^ 1; every residual cost reduced by the potentials
// stays at or above zero from one round to the next.
class residual_network {
 public:
  explicit residual_network(int nodes)
      : out_(static_cast<std::size_t>(nodes)),
        potential_(out_.size(), 0),
        distance_(out_.size()),
        level_(out_.size()),
        next_(out_.size()) {}

  // An edge whose cost is at or above zero, as all potentials start at zero;
  // gives its number.
  std::size_t add(int from, int to, long capacity, long cost) {
    const std::size_t edge = to_.size();
    out_[static_cast<std::size_t>(from)].push_back(static_cast<int>(to_.size()));
    to_.push_back(to);
    room_.push_back(capacity);
    capacity_.push_back(capacity);
    cost_.push_back(cost);
    out_[static_cast<std::size_t>(to)].push_back(static_cast<int>(to_.size()));
    to_.push_back(from);
    room_.push_back(0);
    capacity_.push_back(0);
    cost_.push_back(-cost);
    return edge;
  }

  // The flow that an edge carries.
  long flow(std::size_t edge) const { return capacity_[edge] - room_[edge]; }

  // Sends up to wanted from source to sink along shortest paths; gives what
  // it sent.
  long send(int source, int sink, long wanted) {
    long sent = 0;
    while (sent < wanted && shortest_paths(source, sink)) {
      while (sent < wanted && level_paths(source, sink)) {
        std::fill(next_.begin(), next_.end(), 0);
        while (sent < wanted) {
          const long pushed = augment(source, sink, wanted - sent);
          if (pushed == 0) break;
          sent += pushed;
        }
      }
    }
    return sent;
  }

  // Cost times flow over the edges added.
  long cost() const {
    long total = 0;
    for (std::size_t e = 0; e < to_.size(); e += 2) total += flow(e) * cost_[e];
    return total;
  }

 private:
  long reduced(std::size_t from, int e) const {
    const auto k = static_cast<std::size_t>(e);
    return cost_[k] + potential_[from] - potential_[static_cast<std::size_t>(to_[k])];
  }

  // Dijkstra on the reduced costs, up to the sink; false when the sink is
  // not reached. The potentials then gain each node's distance, or the
  // sink's for a node no nearer: every edge with room stays at a reduced cost
  // at or above zero, and every edge of a shortest path to the sink is left
  // at zero.
  bool shortest_paths(int source, int sink) {
    std::fill(distance_.begin(), distance_.end(), unreached);
    using entry = std::pair<long, std::size_t>;
    std::priority_queue<entry, std::vector<entry>, std::greater<>> queue;
    distance_[static_cast<std::size_t>(source)] = 0;
    queue.push({0, static_cast<std::size_t>(source)});
    while (!queue.empty()) {
      auto [d, u] = queue.top();
      queue.pop();
      if (d != distance_[u]) continue;
      if (u == static_cast<std::size_t>(sink)) break;
      for (int e : out_[u]) {
        if (room_[static_cast<std::size_t>(e)] == 0) continue;
        const auto v = static_cast<std::size_t>(to_[static_cast<std::size_t>(e)]);
        const long through = d + reduced(u, e);
        if (through < distance_[v]) {
          distance_[v] = through;
          queue.push({through, v});
        }
      }
    }
    const long to_sink = distance_[static_cast<std::size_t>(sink)];
    if (to_sink == unreached) return false;
    for (std::size_t v = 0; v < out_.size(); ++v) potential_[v] += std::min(distance_[v], to_sink);
    return true;
  }

  // The levels of the edges with room at reduced cost zero, counted from the
  // source; false when they do not reach the sink.
  bool level_paths(int source, int sink) {
    std::fill(level_.begin(), level_.end(), -1);
    std::queue<std::size_t> queue;
    level_[static_cast<std::size_t>(source)] = 0;
    queue.push(static_cast<std::size_t>(source));
    const int& at_sink = level_[static_cast<std::size_t>(sink)];
    while (!queue.empty()) {
      const std::size_t u = queue.front();
      queue.pop();
      // Nodes as far as the sink or farther lead to it by no rising level.
      if (at_sink >= 0 && level_[u] >= at_sink) break;
      for (int e : out_[u]) {
        const auto v = static_cast<std::size_t>(to_[static_cast<std::size_t>(e)]);
        if (room_[static_cast<std::size_t>(e)] == 0 || reduced(u, e) != 0 || level_[v] >= 0) {
          continue;
        }
        level_[v] = level_[u] + 1;
        queue.push(v);
      }
    }
    return level_[static_cast<std::size_t>(sink)] >= 0;
  }

  // One path of rising levels from u to the sink, of at most limit; gives
  // what it sent (0 when none is left).
  long augment(int u, int sink, long limit) {
    if (u == sink) return limit;
    const auto from = static_cast<std::size_t>(u);
    for (std::size_t& k = next_[from]; k < out_[from].size(); ++k) {
      const int e = out_[from][k];
      const auto edge = static_cast<std::size_t>(e);
      const auto v = static_cast<std::size_t>(to_[edge]);
      if (room_[edge] == 0 || reduced(from, e) != 0 || level_[v] != level_[from] + 1) continue;
      const long pushed = augment(to_[edge], sink, std::min(limit, room_[edge]));
      if (pushed > 0) {
        room_[edge] -= pushed;
        room_[edge ^ 1] += pushed;
        return pushed;
      }
    }
    return 0;
  }

  std::vector<std::vector<int>> out_;  // edges leaving each node
  std::vector<int> to_;
  std::vector<long> room_;      // capacity left
  std::vector<long> capacity_;  // capacity given
  std::vector<long> cost_;
  std::vector<long> potential_;
  std::vector<long> distance_;
  std::vector<int> level_;
  std::vector<std::size_t> next_;  // the next edge each node tries in a round
};

long power_of_ten(int decimals) {
  long power = 1;
  for (int k = 0; k < decimals; ++k) power *= 10;
  return power;
}

}  // namespace

long positive_supply(const graph& g) {
  long total = 0;
  for (long s : g.supply) total += s > 0 ? s : 0;
  return total;
}

bool connected(const graph& g) {
  const auto n = static_cast<int>(g.supply.size());
  std::vector<int> group(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) group[static_cast<std::size_t>(i)] = i;
  auto find = [&](int x) {
    while (group[static_cast<std::size_t>(x)] != x) {
      x = group[static_cast<std::size_t>(x)] =
          group[static_cast<std::size_t>(group[static_cast<std::size_t>(x)])];
    }
    return x;
  };
  for (const arc& a : g.arcs) group[static_cast<std::size_t>(find(a.from))] = find(a.to);
  for (int i = 1; i < n; ++i) {
    if (find(i) != find(0)) return false;
  }
  return true;
}

std::vector<long> balanced_supplies(const graph& g) {
  std::vector<long> supply = g.supply;
  long others = 0;
  for (std::size_t i = 0; i + 1 < supply.size(); ++i) others += supply[i];
  supply.back() = -others;
  return supply;
}

bool min_cost(const graph& g, long& cost, std::vector<long>* flows) {
  const auto n = static_cast<int>(g.supply.size());
  std::vector<long> balance = balanced_supplies(g);
  residual_network network(n + 2);
  // Each arc's flow is its lower bound, plus its room when it is saturated,
  // plus (or, saturated, less) the flow of its edge.
  struct share {
    long fixed;
    std::size_t edge;
    int sign;  // 0 for a loop, which has no edge
  };
  std::vector<share> shares;
  cost = 0;
  for (const arc& a : g.arcs) {
    const auto from = static_cast<std::size_t>(a.from);
    const auto to = static_cast<std::size_t>(a.to);
    const long room = a.capacity - a.lower;
    cost += a.cost * a.lower;
    if (a.from == a.to) {
      // A loop of negative cost carries its capacity, any other its least flow.
      if (a.cost < 0) cost += a.cost * room;
      shares.push_back({a.cost < 0 ? a.capacity : a.lower, 0, 0});
      continue;
    }
    balance[from] -= a.lower;
    balance[to] += a.lower;
    if (a.cost < 0) {
      cost += a.cost * room;
      balance[from] -= room;
      balance[to] += room;
      shares.push_back({a.capacity, network.add(a.to, a.from, room, -a.cost), -1});
    } else {
      shares.push_back({a.lower, network.add(a.from, a.to, room, a.cost), 1});
    }
  }
  const int source = n, sink = n + 1;
  long needed = 0;
  for (int i = 0; i < n; ++i) {
    const long b = balance[static_cast<std::size_t>(i)];
    if (b > 0) {
      network.add(source, i, b, 0);
      needed += b;
    } else if (b < 0) {
      network.add(i, sink, -b, 0);
    }
  }
  if (network.send(source, sink, needed) < needed) return false;
  cost += network.cost();
  if (flows != nullptr) {
    flows->clear();
    for (const share& s : shares) {
      flows->push_back(s.fixed + (s.sign == 0 ? 0 : s.sign * network.flow(s.edge)));
    }
  }
  return true;
}

std::string decimal_text(long value, int decimals) {
  const long unit = power_of_ten(decimals);
  const long magnitude = value < 0 ? -value : value;
  std::string text = value < 0 ? "-" : "";
  text += std::to_string(magnitude / unit);
  long fraction = magnitude % unit;
  if (fraction == 0) return text;
  std::string digits = std::to_string(fraction);
  digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

bool parse_decimal(const std::string& text, long& digits, int& decimals) {
  std::size_t k = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++k;
  digits = 0;
  decimals = 0;
  auto read_digits = [&](bool after_point) {
    const std::size_t start = k;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) {
      if (digits > std::numeric_limits<long>::max() / 100) return false;
      digits = digits * 10 + (text[k] - '0');
      if (after_point) ++decimals;
    }
    return k > start;
  };
  if (!read_digits(false)) return false;
  if (k < text.size() && text[k] == '.') {
    ++k;
    if (!read_digits(true)) return false;
  }
  if (negative) digits = -digits;
  return k == text.size();
}

bool read_decimal(const std::string& text, int decimals, long& value) {
  long digits = 0;
  int written = 0;
  if (!parse_decimal(text, digits, written)) return false;
  for (; written > decimals; --written) {
    if (digits % 10 != 0) return false;
    digits /= 10;
  }
  value = digits * power_of_ten(decimals - written);
  return true;
}

std::string flow_file(const graph& g, const scale& units) {
  std::ostringstream file;
  file << g.supply.size() << "\n";
  for (long s : g.supply) file << decimal_text(s, units.amount_decimals) << "\n";
  for (const arc& a : g.arcs) {
    file << a.from + 1 << " " << a.to + 1 << " " << decimal_text(a.cost, units.cost_decimals) << " "
         << decimal_text(a.capacity, units.amount_decimals) << "\n";
  }
  return file.str();
}

std::string dimacs_file(const graph& g) {
  std::ostringstream file;
  file << "c a graph of the flow tests\n";
  file << "p min " << g.supply.size() << " " << g.arcs.size() << "\n";
  for (std::size_t i = 0; i < g.supply.size(); ++i) {
    if (g.supply[i] != 0) file << "n " << i + 1 << " " << g.supply[i] << "\n";
  }
  for (const arc& a : g.arcs) {
    file << "a " << a.from + 1 << " " << a.to + 1 << " " << a.lower << " " << a.capacity << " "
         << a.cost << "\n";
  }
  return file.str();
}

testing::AssertionResult read_result_arcs(std::istream& in, int nodes, int amount_decimals,
                                          std::vector<listed_arc>& arcs, int& places) {
  places = -1;
  std::string line;
  while (std::getline(in, line) && line != "Risultato:") {
  }
  while (std::getline(in, line) && !line.empty()) {
    int from = 0, to = 0, end = 0;
    if (std::sscanf(line.c_str(), "Arco (%d,%d)\t= %n", &from, &to, &end) != 2 || end == 0) {
      return testing::AssertionFailure() << "not an arc line: " << line;
    }
    if (from < 1 || to < 1 || from > nodes || to > nodes) {
      return testing::AssertionFailure() << "no such node: " << line;
    }
    const std::string text = line.substr(static_cast<std::size_t>(end));
    long digits = 0;
    int written = 0;
    long flow = 0;
    if (!parse_decimal(text, digits, written) || !read_decimal(text, amount_decimals, flow)) {
      return testing::AssertionFailure()
             << "flow " << text << " is no number of " << amount_decimals << " decimals: " << line;
    }
    if (places >= 0 && written != places) {
      return testing::AssertionFailure()
             << "flow " << text << " not written with " << places << " decimals: " << line;
    }
    places = written;
    arcs.push_back({from - 1, to - 1, flow});
  }
  return testing::AssertionSuccess();
}

std::vector<long> net_outflows(std::size_t nodes, const std::vector<listed_arc>& arcs) {
  std::vector<long> net(nodes, 0);
  for (const listed_arc& a : arcs) {
    net[static_cast<std::size_t>(a.from)] += a.flow;
    net[static_cast<std::size_t>(a.to)] -= a.flow;
  }
  return net;
}

double_listing read_double_listing(const std::string& output, int nodes) {
  double_listing listed;
  const int last = nodes - 1;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    int from, to;
    double value;
    if (std::sscanf(line.c_str(), "Arco (%d,%d)\t= %lf", &from, &to, &value) == 3) {
      listed.flows[{std::min(from - 1, last), std::min(to - 1, last)}] += value;
      ++listed.lines;
    } else if (std::sscanf(line.c_str(), "Costo: %lf", &value) == 1) {
      listed.cost = value;
    }
  }
  return listed;
}

void expect_feasible_flows(const double_listing& listed, const std::vector<double>& supplies,
                           const std::map<std::pair<int, int>, double>& capacities,
                           double bound_tolerance, double balance_tolerance) {
  std::vector<double> net(supplies.size(), 0.0);
  for (const auto& [ends, x] : listed.flows) {
    const auto capacity = capacities.find(ends);
    EXPECT_GE(x, -bound_tolerance) << "arc (" << ends.first + 1 << "," << ends.second + 1 << ")";
    EXPECT_LE(x, (capacity == capacities.end() ? 0.0 : capacity->second) + bound_tolerance)
        << "arc (" << ends.first + 1 << "," << ends.second + 1 << ")";
    net[static_cast<std::size_t>(ends.first)] += x;
    net[static_cast<std::size_t>(ends.second)] -= x;
  }
  for (std::size_t k = 0; k < net.size(); ++k) {
    EXPECT_NEAR(net[k], supplies[k], balance_tolerance) << "node " << k + 1;
  }
}

test_process::result run_flow(const std::string& text, const std::vector<std::string>& options) {
  test_process::run_options run;
  run.files["graph.txt"] = text;
  run.args = {"graph.txt"};
  run.args.insert(run.args.end(), options.begin(), options.end());
  run.seconds = 120;
  return test_process::run(FLOW_PROGRAM, run);
}

test_process::result run_flow_piped(const std::string& text,
                                    const std::vector<std::string>& options) {
  test_process::run_options run;
  run.args = {"/dev/stdin"};
  run.args.insert(run.args.end(), options.begin(), options.end());
  run.in = test_process::input::bytes;
  run.stdin_bytes = text;
  run.seconds = 120;
  return test_process::run(FLOW_PROGRAM, run);
}

test_process::result run_flow_on(const std::string& path, const std::vector<std::string>& options) {
  test_process::run_options run;
  run.args = {path};
  run.args.insert(run.args.end(), options.begin(), options.end());
  run.seconds = 120;
  return test_process::run(FLOW_PROGRAM, run);
}

}  // namespace flow_graph
