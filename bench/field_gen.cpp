// field_gen: DIMACS min-cost-flow files of the standard generated families.
//
// The families of the usual experimental comparisons of min-cost-flow codes,
// each sized to come near a number of arcs asked for, with a fixed seed so
// that a family, a size and a seed always give the same file. Debian's GLPK
// ships its NETGEN and GRIDGEN routines disabled, so the two generators here
// are written after those generators' published designs (see netgen() and
// gridgen() below); their files are of the same kind, not the same bytes.
//
//   netgen-8      NETGEN form, n = ARCS / 8 nodes, 8 arcs a node, sqrt(n)
//                 pure sources and as many pure sinks, costs 1 to 10,000,
//                 capacities 1 to 1,000 on every arc, total supply
//                 1,000 sqrt(n), 30% of the skeleton at the highest cost.
//   netgen-sr     as netgen-8 with n^1.5 = ARCS: about sqrt(n) arcs a node.
//   netgen-lo-8   as netgen-8 with low costs, 1 to 10.
//   netgen-lo-sr  as netgen-sr with low costs, 1 to 10.
//   gridgen-8     GRIDGEN form, n = ARCS / 8 nodes on a grid sqrt(n) wide,
//                 8 arcs a node, sqrt(n) sources and sinks, total flow about
//                 1,000 sqrt(n), costs 1 to 10,000, capacities 1 to 1,000.
//   gridgen-sr    as gridgen-8 with n^1.5 = ARCS: about sqrt(n) arcs a node.
//   grid-long     a grid of 16 rows and ARCS / 48 columns: an arc to the
//                 right along each row and one each way between neighbours
//                 in a column, costs and capacities 1 to 10,000; a source
//                 joined to every node of the first column and a sink from
//                 every node of the last (cost 0, capacity 10^6, which never
//                 binds). The source's supply is the maximum flow to the sink
//                 (LEMON's Preflow), so the problem is feasible, and only
//                 just.
//   grid-wide     as grid-long with ARCS / 48 rows and 16 columns.
//   grid-long-inf grid-long with one unit of supply more than the maximum
//                 flow: infeasible, and a solver learns it only at the end.
//   transport     ARCS / 21 sources and as many sinks, each source joined to
//                 20 random sinks and one more; see transportation().
//   assign        ARCS / 11 persons and as many jobs, 11 arcs each; see
//                 assignment().
//
//     field_gen FAMILY ARCS [SEED] > FILE          SEED 1 unless given
//     field_gen netgen SEED NODES SOURCES SINKS ARCS MINCOST MAXCOST SUPPLY
//                      HIGHCOST% MINCAP MAXCAP > FILE
//     field_gen gridgen SEED NODES WIDTH DEGREE > FILE
//
// The file's first comment lines give the parameters used. Lower bounds are
// 0, no capacity is 0, nodes and arcs come in a fixed order (arcs grouped by
// tail for the two forms). 4 x 10^6 arcs take a few seconds.
#include <lemon/preflow.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// One arc of the problem, nodes numbered from 1.
struct Arc {
  int tail, head;
  long long capacity, cost;
};

struct Problem {
  std::vector<long long> supply;  // supply[0] unused, nodes from 1
  std::vector<Arc> arcs;
  std::vector<std::string> comments;
};

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "field_gen: %s\n", message.c_str());
  std::exit(1);
}

// Uniform integers from one seeded engine; the mapping by remainder is the
// same on every standard library, unlike std::uniform_int_distribution's.
class Random {
 public:
  explicit Random(int seed) : engine_(static_cast<unsigned long long>(seed)) {}
  long long between(long long low, long long high) {
    return low +
           static_cast<long long>(engine_() % static_cast<unsigned long long>(high - low + 1));
  }
  template <typename T>
  void shuffle(std::vector<T>& items) {
    for (std::size_t k = items.size(); k > 1; --k)
      std::swap(items[k - 1],
                items[static_cast<std::size_t>(between(0, static_cast<long long>(k) - 1))]);
  }

 private:
  std::mt19937_64 engine_;
};

// The NETGEN form's parameters.
struct NetgenParameters {
  int seed, nodes, sources, sinks;
  long long arcs, min_cost, max_cost, supply;
  int high_cost_percent;
  long long min_capacity, max_capacity;
};

// A network in NETGEN's manner: nodes 1 .. sources are pure sources (no arc
// enters them), the last `sinks` nodes pure sinks (none leaves them), the
// others transshipment nodes. The total supply is split among the sources;
// each source's flow runs along a chain of its own share of the
// transshipment nodes (shuffled), and from the chain to the sinks dealt to
// that source, so the problem is feasible: every arc of these chains (the
// skeleton) has a capacity at least the flow it carries there, and the given
// percentage of them the highest cost, which pushes the optimum off them.
// The other arcs join a tail (taken in turn, so the out-degrees are even)
// to a random head, cost and capacity uniform. Arcs come grouped by tail.
Problem netgen(const NetgenParameters& q) {
  int transshipment = q.nodes - q.sources - q.sinks;
  if (q.sources < 1 || q.sinks < 1 || transshipment < 0 || q.supply < q.sinks ||
      q.min_cost > q.max_cost || q.min_capacity < 1 || q.min_capacity > q.max_capacity ||
      q.arcs < q.nodes)
    fail("NETGEN parameters out of range");
  Random random(q.seed);
  Problem p;
  p.supply.assign(static_cast<std::size_t>(q.nodes) + 1, 0);

  // Sink j belongs to source j mod sources; a source has at least one unit
  // for each of its sinks, and the rest of the supply goes at random.
  std::vector<std::vector<int>> sinks_of(static_cast<std::size_t>(q.sources));
  for (int j = 0; j < q.sinks; ++j)
    sinks_of[static_cast<std::size_t>(j % q.sources)].push_back(q.nodes - q.sinks + 1 + j);
  std::vector<long long> share(static_cast<std::size_t>(q.sources), 0);
  long long rest = q.supply;
  for (int i = 0; i < q.sources; ++i) {
    share[static_cast<std::size_t>(i)] =
        static_cast<long long>(sinks_of[static_cast<std::size_t>(i)].size());
    rest -= share[static_cast<std::size_t>(i)];
  }
  for (long long left = rest; left > 0;) {
    long long amount = std::min(left, random.between(1, std::max(1LL, 2 * rest / q.sources)));
    share[static_cast<std::size_t>(random.between(0, q.sources - 1))] += amount;
    left -= amount;
  }

  std::vector<int> middle(static_cast<std::size_t>(transshipment));
  for (int k = 0; k < transshipment; ++k) middle[static_cast<std::size_t>(k)] = q.sources + 1 + k;
  random.shuffle(middle);
  auto skeleton = [&](int tail, int head, long long flow) {
    long long cost = random.between(1, 100) <= q.high_cost_percent
                         ? q.max_cost
                         : random.between(q.min_cost, q.max_cost);
    p.arcs.push_back(
        {tail, head, std::max(flow, random.between(q.min_capacity, q.max_capacity)), cost});
  };
  for (int i = 0; i < q.sources; ++i) {
    long long flow = share[static_cast<std::size_t>(i)];
    int source = i + 1;
    p.supply[static_cast<std::size_t>(source)] = flow;
    // This source's chain: the transshipment nodes i, i + sources, ...
    std::vector<int> chain{source};
    for (std::size_t k = static_cast<std::size_t>(i); k < middle.size();
         k += static_cast<std::size_t>(q.sources))
      chain.push_back(middle[k]);
    for (std::size_t k = 1; k < chain.size(); ++k) skeleton(chain[k - 1], chain[k], flow);
    // Its sinks, each fed from a random node of the chain, the last one all
    // that is left.
    const std::vector<int>& mine = sinks_of[static_cast<std::size_t>(i)];
    long long left = flow;
    for (std::size_t k = 0; k < mine.size(); ++k) {
      long long amount =
          k + 1 == mine.size()
              ? left
              : random.between(1, left - static_cast<long long>(mine.size() - k - 1));
      left -= amount;
      p.supply[static_cast<std::size_t>(mine[k])] -= amount;
      skeleton(chain[static_cast<std::size_t>(
                   random.between(0, static_cast<long long>(chain.size()) - 1))],
               mine[k], flow);
    }
  }
  // The other arcs.
  int tails = q.nodes - q.sinks;
  for (long long k = 0; static_cast<long long>(p.arcs.size()) < q.arcs; ++k) {
    int tail = 1 + static_cast<int>(k % tails);
    int head = static_cast<int>(random.between(q.sources + 1, q.nodes));
    if (head == tail) continue;
    p.arcs.push_back({tail, head, random.between(q.min_capacity, q.max_capacity),
                      random.between(q.min_cost, q.max_cost)});
  }
  std::stable_sort(p.arcs.begin(), p.arcs.end(),
                   [](const Arc& a, const Arc& b) { return a.tail < b.tail; });
  p.comments.push_back(
      "NETGEN form: seed " + std::to_string(q.seed) + ", " + std::to_string(q.nodes) + " nodes, " +
      std::to_string(q.sources) + " sources, " + std::to_string(q.sinks) + " sinks, " +
      std::to_string(q.arcs) + " arcs, costs " + std::to_string(q.min_cost) + " to " +
      std::to_string(q.max_cost) + ", supply " + std::to_string(q.supply) + ", " +
      std::to_string(q.high_cost_percent) + "% skeleton arcs at the highest cost, capacities " +
      std::to_string(q.min_capacity) + " to " + std::to_string(q.max_capacity));
  return p;
}

// NETGEN with n nodes and about `degree` arcs a node, sqrt(n) sources and
// sinks, capacities 1 to 1,000 on every arc, costs 1 to max_cost, total
// supply 1,000 sqrt(n), 30% of the skeleton at the highest cost.
Problem netgen_family(int nodes, long long degree, long long max_cost, int seed) {
  int ends = std::max(1, static_cast<int>(std::lround(std::sqrt(nodes))));
  return netgen({seed, nodes, ends, ends, nodes * degree, 1, max_cost, 1000LL * ends, 30, 1, 1000});
}

// A network in GRIDGEN's manner: n nodes on a grid `width` wide, an arc each
// way between neighbours in a row and in a column, and random arcs from
// every node in turn to random nodes until the nodes have `degree` arcs out
// on average. `width` sources and as many sinks at random nodes, each
// source sending its share of the total flow to a sink of its own along a
// path of the grid (its row, then its column); every grid arc's capacity is
// at least the flow these paths put on it, so the problem is feasible.
// Each source sends 500 to 1,500 units (1,000 on average); costs 1 to
// 10,000 and capacities 1 to 1,000, uniform.
Problem gridgen(int nodes, int width, long long degree, int seed) {
  int rows = std::max(2, (nodes + width - 1) / width);
  nodes = rows * width;
  Random random(seed);
  Problem p;
  p.supply.assign(static_cast<std::size_t>(nodes) + 1, 0);
  auto node = [width](int r, int c) { return r * width + c + 1; };
  // The grid arcs, four a node: right, left, down, up (index 4 v + k).
  std::vector<long long> routed(4 * static_cast<std::size_t>(nodes) + 4, 0);
  std::vector<int> ends(static_cast<std::size_t>(nodes));
  for (int k = 0; k < nodes; ++k) ends[static_cast<std::size_t>(k)] = k;
  random.shuffle(ends);
  long long total = 0;
  for (int k = 0; k < width; ++k) {
    int from = ends[static_cast<std::size_t>(k)], to = ends[static_cast<std::size_t>(width + k)];
    long long amount = random.between(500, 1500);
    total += amount;
    p.supply[static_cast<std::size_t>(from) + 1] += amount;
    p.supply[static_cast<std::size_t>(to) + 1] -= amount;
    int r = from / width, c = from % width;
    while (c != to % width) {
      int step = c < to % width ? 0 : 1;
      routed[4 * static_cast<std::size_t>(r * width + c) + static_cast<std::size_t>(step)] +=
          amount;
      c += step == 0 ? 1 : -1;
    }
    while (r != to / width) {
      int step = r < to / width ? 2 : 3;
      routed[4 * static_cast<std::size_t>(r * width + c) + static_cast<std::size_t>(step)] +=
          amount;
      r += step == 2 ? 1 : -1;
    }
  }
  auto grid_arc = [&](int v, int k, int head) {
    long long capacity =
        std::max(routed[4 * static_cast<std::size_t>(v) + static_cast<std::size_t>(k)],
                 random.between(1, 1000));
    p.arcs.push_back({v + 1, head, capacity, random.between(1, 10000)});
  };
  long long arcs = degree * nodes;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < width; ++c) {
      int v = r * width + c;
      if (c + 1 < width) grid_arc(v, 0, node(r, c + 1));
      if (c > 0) grid_arc(v, 1, node(r, c - 1));
      if (r + 1 < rows) grid_arc(v, 2, node(r + 1, c));
      if (r > 0) grid_arc(v, 3, node(r - 1, c));
    }
  for (long long k = 0; static_cast<long long>(p.arcs.size()) < arcs; ++k) {
    int tail = 1 + static_cast<int>(k % nodes);
    int head = static_cast<int>(random.between(1, nodes));
    if (head != tail)
      p.arcs.push_back({tail, head, random.between(1, 1000), random.between(1, 10000)});
  }
  std::stable_sort(p.arcs.begin(), p.arcs.end(),
                   [](const Arc& a, const Arc& b) { return a.tail < b.tail; });
  p.comments.push_back("GRIDGEN form: seed " + std::to_string(seed) + ", " + std::to_string(rows) +
                       " x " + std::to_string(width) + " nodes, " + std::to_string(width) +
                       " sources and sinks, " + std::to_string(degree) +
                       " arcs a node, total flow " + std::to_string(total) +
                       ", costs 1 to 10000, capacities 1 to 1000");
  return p;
}

// A grid of `rows` x `columns` with a source before its first column and a
// sink after its last; the supply is the maximum flow plus `extra`.
Problem long_grid(int rows, int columns, long long extra, int seed) {
  Random random(seed);
  auto uniform = [&random](long long low, long long high) { return random.between(low, high); };
  int source = rows * columns + 1, sink = source + 1;
  auto node = [columns](int r, int c) { return r * columns + c + 1; };
  Problem p;
  p.supply.assign(static_cast<std::size_t>(sink) + 1, 0);
  const long long open = 1000000;
  for (int r = 0; r < rows; ++r) p.arcs.push_back({source, node(r, 0), open, 0});
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) {
      if (c + 1 < columns)
        p.arcs.push_back({node(r, c), node(r, c + 1), uniform(1, 10000), uniform(1, 10000)});
      if (r + 1 < rows) {
        p.arcs.push_back({node(r, c), node(r + 1, c), uniform(1, 10000), uniform(1, 10000)});
        p.arcs.push_back({node(r + 1, c), node(r, c), uniform(1, 10000), uniform(1, 10000)});
      }
    }
  for (int r = 0; r < rows; ++r) p.arcs.push_back({node(r, columns - 1), sink, open, 0});

  // The maximum flow from the source to the sink.
  lemon::SmartDigraph graph;
  graph.reserveNode(sink + 1);
  graph.reserveArc(static_cast<int>(p.arcs.size()));
  std::vector<lemon::SmartDigraph::Node> nodes;
  for (int i = 0; i <= sink; ++i) nodes.push_back(graph.addNode());
  lemon::SmartDigraph::ArcMap<long long> capacity(graph);
  for (const Arc& a : p.arcs) capacity[graph.addArc(nodes[a.tail], nodes[a.head])] = a.capacity;
  lemon::Preflow<lemon::SmartDigraph, lemon::SmartDigraph::ArcMap<long long>> preflow(
      graph, capacity, nodes[source], nodes[sink]);
  preflow.runMinCut();
  long long most = preflow.flowValue();
  p.supply[source] = most + extra;
  p.supply[sink] = -(most + extra);
  p.comments.push_back("grid of " + std::to_string(rows) + " rows and " + std::to_string(columns) +
                       " columns, maximum flow " + std::to_string(most) + ", supply " +
                       std::to_string(most + extra) + ", seed " + std::to_string(seed));
  return p;
}

// `count` distinct numbers from 0 .. range - 1 (all of them when fewer),
// plus `also` when it is not among them, in a random order.
std::vector<int> sample(Random& random, int range, int count, int also) {
  std::vector<int> picked;
  if (count >= range) {
    for (int k = 0; k < range; ++k) picked.push_back(k);
  } else {
    while (static_cast<int>(picked.size()) < count) {
      int k = static_cast<int>(random.between(0, range - 1));
      if (std::find(picked.begin(), picked.end(), k) == picked.end()) picked.push_back(k);
    }
  }
  if (also >= 0 && std::find(picked.begin(), picked.end(), also) == picked.end())
    picked.push_back(also);
  random.shuffle(picked);
  return picked;
}

// A transportation problem: sources 1 .. k with 1 to 50 units each, sinks
// k + 1 .. 2k sharing their total (at least one unit each); every source
// joined to 20 random sinks and to the one where a northwest-corner flow
// over the shuffled sinks starts its share (so every source reaches at
// least one sink), costs 1 to 100, capacities 1 to 40 but never below the
// corner flow on that arc, which makes the problem feasible.
Problem transportation(int k, int seed) {
  Random random(seed);
  Problem p;
  p.supply.assign(2 * static_cast<std::size_t>(k) + 1, 0);
  long long total = 0;
  for (int i = 1; i <= k; ++i)
    total += p.supply[static_cast<std::size_t>(i)] = random.between(1, 50);
  std::vector<long long> demand(static_cast<std::size_t>(k), 1);
  for (long long unit = k; unit < total; ++unit)
    ++demand[static_cast<std::size_t>(random.between(0, k - 1))];
  std::vector<int> order(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j) order[static_cast<std::size_t>(j)] = j;
  random.shuffle(order);
  std::vector<long long> need(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j)
    need[static_cast<std::size_t>(j)] =
        demand[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])];
  std::size_t at = 0;  // the corner's current sink, in `order`
  for (int i = 0; i < k; ++i) {
    // The corner flow of source i: sink order[at] onwards.
    std::vector<std::pair<int, long long>> corner;
    for (long long left = p.supply[static_cast<std::size_t>(i) + 1]; left > 0;) {
      long long amount = std::min(left, need[at]);
      corner.emplace_back(order[at], amount);
      left -= amount;
      need[at] -= amount;
      if (need[at] == 0 && at + 1 < need.size()) ++at;
    }
    std::vector<int> targets = sample(random, k, 20, -1);
    for (const auto& [sink, amount] : corner)
      if (std::find(targets.begin(), targets.end(), sink) == targets.end()) targets.push_back(sink);
    for (int sink : targets) {
      long long floor = 0;
      for (const auto& [corner_sink, amount] : corner)
        if (corner_sink == sink) floor = amount;
      p.arcs.push_back(
          {i + 1, k + 1 + sink, std::max(floor, random.between(1, 40)), random.between(1, 100)});
    }
  }
  for (int j = 0; j < k; ++j)
    p.supply[static_cast<std::size_t>(k + 1 + j)] = -demand[static_cast<std::size_t>(j)];
  p.comments.push_back("transportation: " + std::to_string(k) + " sources, " + std::to_string(k) +
                       " sinks, total supply " + std::to_string(total));
  return p;
}

// An assignment problem: persons 1 .. k and jobs k + 1 .. 2k, one unit each;
// every person joined to 10 random jobs and to its job in a random perfect
// matching (which makes it feasible), capacity 1, costs 1 to 100.
Problem assignment(int k, int seed) {
  Random random(seed);
  Problem p;
  p.supply.assign(2 * static_cast<std::size_t>(k) + 1, 0);
  std::vector<int> match(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j) match[static_cast<std::size_t>(j)] = j;
  random.shuffle(match);
  for (int i = 0; i < k; ++i) {
    p.supply[static_cast<std::size_t>(i) + 1] = 1;
    p.supply[static_cast<std::size_t>(k + i) + 1] = -1;
    for (int job : sample(random, k, 10, match[static_cast<std::size_t>(i)]))
      p.arcs.push_back({i + 1, k + 1 + job, 1, random.between(1, 100)});
  }
  p.comments.push_back("assignment: " + std::to_string(k) + " persons and jobs");
  return p;
}

// The number of nodes whose power `exponent` comes nearest to `arcs`.
int nodes_for(long long arcs, double exponent) {
  return std::max(
      4, static_cast<int>(std::lround(std::pow(static_cast<double>(arcs), 1.0 / exponent))));
}

Problem family(const std::string& name, long long arcs, int seed) {
  if (name == "netgen-8" || name == "netgen-lo-8") {
    int nodes = static_cast<int>(std::max(16LL, arcs / 8));
    return netgen_family(nodes, 8, name == "netgen-8" ? 10000 : 10, seed);
  }
  if (name == "netgen-sr" || name == "netgen-lo-sr") {
    int nodes = nodes_for(arcs, 1.5);
    long long degree = std::llround(static_cast<double>(arcs) / nodes);
    return netgen_family(nodes, degree, name == "netgen-sr" ? 10000 : 10, seed);
  }
  if (name == "gridgen-8" || name == "gridgen-sr") {
    int nodes =
        name == "gridgen-8" ? static_cast<int>(std::max(16LL, arcs / 8)) : nodes_for(arcs, 1.5);
    long long degree = name == "gridgen-8" ? 8 : std::llround(static_cast<double>(arcs) / nodes);
    return gridgen(nodes, std::max(2, static_cast<int>(std::lround(std::sqrt(nodes)))), degree,
                   seed);
  }
  int stretch = static_cast<int>(std::max(2LL, arcs / 48));
  if (name == "grid-long") return long_grid(16, stretch, 0, seed);
  if (name == "grid-wide") return long_grid(stretch, 16, 0, seed);
  if (name == "grid-long-inf") return long_grid(16, stretch, 1, seed);
  if (name == "transport") return transportation(static_cast<int>(std::max(4LL, arcs / 21)), seed);
  if (name == "assign") return assignment(static_cast<int>(std::max(4LL, arcs / 11)), seed);
  fail("unknown family " + name);
}

void write(const Problem& p) {
  static char buffer[1 << 20];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  for (const std::string& line : p.comments) std::printf("c %s\n", line.c_str());
  std::printf("p min %zu %zu\n", p.supply.size() - 1, p.arcs.size());
  for (std::size_t i = 1; i < p.supply.size(); ++i)
    if (p.supply[i] != 0) std::printf("n %zu %lld\n", i, p.supply[i]);
  for (const Arc& a : p.arcs)
    std::printf("a %d %d 0 %lld %lld\n", a.tail, a.head, a.capacity, a.cost);
  if (std::fflush(stdout) != 0) fail("cannot write the file");
}

long long integer(const char* text) {
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 0 || value > 2000000000LL)
    fail(std::string("not an integer from 0 to 2 x 10^9: ") + text);
  return value;
}

void usage() {
  fail(
      "usage: field_gen FAMILY ARCS [SEED]\n"
      "       field_gen netgen SEED NODES SOURCES SINKS ARCS MINCOST MAXCOST SUPPLY HIGHCOST% "
      "MINCAP MAXCAP\n"
      "       field_gen gridgen SEED NODES WIDTH DEGREE\n"
      "families: netgen-8 netgen-sr netgen-lo-8 netgen-lo-sr gridgen-8 gridgen-sr\n"
      "          grid-long grid-wide grid-long-inf transport assign");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) usage();
  std::string name = argv[1];
  std::vector<long long> values;
  for (int k = 2; k < argc; ++k) values.push_back(integer(argv[k]));
  auto number = [&](std::size_t k) { return static_cast<int>(values[k]); };
  Problem p;
  if (name == "netgen") {
    if (values.size() != 11) usage();
    p = netgen({number(0), number(1), number(2), number(3), values[4], values[5], values[6],
                values[7], number(8), values[9], values[10]});
  } else if (name == "gridgen") {
    if (values.size() != 4 || values[2] < 2 || values[1] < 2 * values[2] || values[3] < 1) usage();
    p = gridgen(number(1), number(2), values[3], number(0));
  } else {
    if (values.size() > 2) usage();
    long long arcs = values[0];
    int seed = values.size() == 2 ? number(1) : 1;
    if (arcs < 64) fail("ARCS must be at least 64");
    p = family(name, arcs, seed);
    p.comments.insert(p.comments.begin(), name + " family, " + std::to_string(arcs) +
                                              " arcs asked, seed " + std::to_string(seed));
  }
  write(p);
  return 0;
}
