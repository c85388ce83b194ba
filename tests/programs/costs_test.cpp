// The costs of -c, run as real processes: every block's "Costo" is the sum of
// cost times flow recomputed from its printed matrix, the closing line names
// the first cheapest block, velda3's count of distinct flows is the count of
// different matrices it printed, and the cheapest block of velda2's whole
// enumeration (and of marbin2's, where the optimum is a tree strictly inside
// the bounds) costs what flow's optimum costs on the same graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/integer_listing.h"
#include "tests/support/process.h"

using test_process::input;
using test_process::run_options;

namespace {

constexpr int nodes = 5;

struct arc {
  int from, to, cost, upper;  // lower bound 0
};

struct graph {
  std::vector<int> supply;
  std::vector<arc> arcs;
};

using test_listing::listing;
using test_listing::matrix;

// The graph as velda2's GRAFO.DAT (n_count false) or as the lettered file of
// velda3 and marbin2 (n_count true).
std::string lettered(const graph& g, bool n_count) {
  std::ostringstream text;
  if (n_count) text << g.supply.size() << "\n";
  for (int s : g.supply) text << s << "\n";
  for (const arc& a : g.arcs) {
    text << static_cast<char>('A' + a.from) << " " << static_cast<char>('A' + a.to) << " " << a.cost
         << " 0 " << a.upper << "\n";
  }
  return text.str();
}

// The graph in flow's numeric layout: nodes from 1, "i j cost capacity".
std::string numeric(const graph& g) {
  std::ostringstream text;
  text << g.supply.size() << "\n";
  for (int s : g.supply) text << s << "\n";
  for (const arc& a : g.arcs) {
    text << a.from + 1 << " " << a.to + 1 << " " << a.cost << " " << a.upper << "\n";
  }
  return text.str();
}

// A listing of -c read back: every block whole and with its cost line.
listing read_listing(const std::string& out, int n) {
  listing l = test_listing::read_listing(out, n);
  EXPECT_EQ(l.fault, "");
  for (const test_listing::block& b : l.blocks) EXPECT_TRUE(b.costed) << "block " << b.number;
  return l;
}

// The checks every listing of -c must pass: each cost recomputed from its
// matrix and the graph's costs, the closing line on the first cheapest block
// (or "none" when nothing was listed), and the distinct flows when counted.
void check_costs(const listing& l, const graph& g, bool distinct_counted) {
  std::map<std::pair<int, int>, long long> cost;
  for (const arc& a : g.arcs) cost[{a.from, a.to}] = a.cost;  // the later record holds
  long first_cheapest = 0;
  long long lowest = 0;
  std::set<matrix> flows;
  for (std::size_t b = 0; b < l.blocks.size(); ++b) {
    const matrix& flow = l.blocks[b].flow;
    flows.insert(flow);
    long long sum = 0;
    for (std::size_t i = 0; i < flow.size(); ++i) {
      for (std::size_t j = 0; j < flow.size(); ++j) {
        auto it = cost.find({static_cast<int>(i), static_cast<int>(j)});
        if (it != cost.end()) sum += it->second * flow[i][j];
      }
    }
    EXPECT_EQ(l.blocks[b].cost, sum) << "block " << b + 1;
    if (b == 0 || sum < lowest) {
      lowest = sum;
      first_cheapest = static_cast<long>(b) + 1;
    }
  }
  if (l.blocks.empty()) {
    EXPECT_TRUE(l.none);
    EXPECT_FALSE(l.summary);
  } else {
    EXPECT_FALSE(l.none);
    EXPECT_TRUE(l.summary);
    EXPECT_EQ(l.cheapest, first_cheapest);
    EXPECT_EQ(l.cheapest_cost, lowest);
  }
  if (distinct_counted) {
    EXPECT_EQ(l.distinct, static_cast<long>(flows.size()));
  } else {
    EXPECT_EQ(l.distinct, -1);
  }
}

// flow's optimum: whether it found one, its cost, and its arcs' flows when
// every one of them is whole.
struct optimum {
  bool found = false;
  bool integral = true;
  long long cost = 0;
  std::map<std::pair<int, int>, long long> flows;  // nodes from 0
};

// True when the arcs, taken both ways, join every node.
bool connected(const graph& g) {
  std::vector<bool> reached(g.supply.size(), false);
  reached[0] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (const arc& a : g.arcs) {
      auto from = static_cast<std::size_t>(a.from);
      auto to = static_cast<std::size_t>(a.to);
      if (reached[from] != reached[to]) {
        reached[from] = reached[to] = true;
        grew = true;
      }
    }
  }
  return std::find(reached.begin(), reached.end(), false) == reached.end();
}

// flow's optimum by the network method (-r), or by the dense one.
optimum flow_optimum(const graph& g, bool network = true) {
  run_options options;
  options.files["grafo.txt"] = numeric(g);
  options.args = {"grafo.txt"};
  if (network) options.args.push_back("-r");
  test_process::result r = test_process::run(FLOW_PATH, options);
  EXPECT_FALSE(r.timed_out);
  optimum o;
  if (r.status != 0 || r.out.find("Risultato:") == std::string::npos) return o;
  std::istringstream in(r.out);
  std::string line;
  while (std::getline(in, line)) {
    int i = 0;
    int j = 0;
    double v = 0;
    if (std::sscanf(line.c_str(), "Arco (%d,%d)\t= %lf", &i, &j, &v) == 3) {
      auto whole = std::llround(v);
      if (std::fabs(v - static_cast<double>(whole)) > 1e-6) o.integral = false;
      o.flows[{i - 1, j - 1}] = whole;
    } else if (std::sscanf(line.c_str(), "Costo: %lf", &v) == 1) {
      o.found = true;
      o.cost = std::llround(v);
      if (std::fabs(v - static_cast<double>(o.cost)) > 1e-6) o.integral = false;
    }
  }
  return o;
}

// flow's optimum, its two methods compared where the dense one solves the
// graph: it finds no basis on a graph whose arcs leave a node apart.
optimum checked_optimum(const graph& g) {
  optimum o = flow_optimum(g);
  if (connected(g)) {
    optimum dense = flow_optimum(g, false);
    EXPECT_EQ(dense.found, o.found);
    if (dense.found && o.found) {
      EXPECT_EQ(dense.cost, o.cost);
    }
  }
  return o;
}

listing run_velda2(const graph& g, std::vector<std::string> args = {"-c"}) {
  run_options options;
  options.files["GRAFO.DAT"] = lettered(g, false);
  options.args = std::move(args);
  test_process::result r = test_process::run(VELDA2_PATH, options);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
  return read_listing(r.out, nodes);
}

listing run_lettered(const char* program, const graph& g) {
  run_options options;
  options.files["grafo.txt"] = lettered(g, true);
  options.args = {"grafo.txt", "-c"};
  test_process::result r = test_process::run(program, options);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
  return read_listing(r.out, static_cast<int>(g.supply.size()));
}

// The flow is a tree solution strictly inside the bounds: exactly n - 1 arcs
// carry flow, each below its capacity, and they join every node.
bool strict_tree(const optimum& o, const graph& g) {
  std::map<std::pair<int, int>, int> upper;
  for (const arc& a : g.arcs) upper[{a.from, a.to}] = a.upper;
  std::vector<int> part(g.supply.size());
  for (std::size_t i = 0; i < part.size(); ++i) part[i] = static_cast<int>(i);
  auto root = [&](int v) {
    while (part[static_cast<std::size_t>(v)] != v) v = part[static_cast<std::size_t>(v)];
    return v;
  };
  int carrying = 0;
  for (const auto& [ends, v] : o.flows) {
    if (v == 0) continue;
    if (v < 0 || v >= upper[ends]) return false;
    int a = root(ends.first);
    int b = root(ends.second);
    if (a == b) return false;  // a cycle, or both ways of one pair
    part[static_cast<std::size_t>(a)] = b;
    ++carrying;
  }
  return carrying == static_cast<int>(g.supply.size()) - 1;
}

// A five-node graph: each ordered pair off the diagonal an arc now and then,
// the supplies those of a flow within the bounds, or, now and then, any.
// With spread, every node a supply of its own and the capacities above
// them, so that the optimum is often a tree strictly inside the bounds.
graph generated(std::mt19937& random, bool spread = false) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<>(low, high)(random); };
  graph g;
  g.supply.assign(nodes, 0);
  for (int i = 0; i < nodes; ++i) {
    for (int j = 0; j < nodes; ++j) {
      if (i == j || pick(0, 99) >= 40) continue;
      arc a = {i, j, spread ? pick(0, 9) : pick(-3, 9), spread ? pick(3, 4) : pick(1, 3)};
      int v = pick(0, a.upper);
      g.supply[static_cast<std::size_t>(i)] += v;
      g.supply[static_cast<std::size_t>(j)] -= v;
      g.arcs.push_back(a);
    }
  }
  if (spread) {
    g.supply =
        pick(0, 1) == 0 ? std::vector<int>{2, 1, -1, -1, -1} : std::vector<int>{1, 1, 1, -1, -2};
    std::shuffle(g.supply.begin(), g.supply.end(), random);
  } else if (pick(0, 9) == 0) {
    int s = pick(1, 3);
    g.supply.assign(nodes, 0);
    g.supply[static_cast<std::size_t>(pick(0, 1))] = s;
    g.supply[static_cast<std::size_t>(pick(2, 4))] = -s;
  }
  return g;
}

TEST(Costs, CheapestOfVelda2IsFlowsOptimumOnHandWrittenGraphs) {
  struct named_graph {
    const char* name;
    graph g;
  };
  const std::vector<named_graph> table = {
      {"worked example",
       {{2, 0, 0, -2, 0},
        {{0, 1, 3, 2}, {0, 2, 1, 2}, {1, 2, -2, 2}, {1, 3, 7, 1}, {2, 3, 12, 3}}}},
      {"transport, two sources and three sinks",
       {{3, 2, -1, -2, -2},
        {{0, 2, 4, 3}, {0, 3, 6, 3}, {0, 4, 9, 3}, {1, 2, 5, 2}, {1, 3, 3, 2}, {1, 4, 2, 2}}}},
      {"the cheap way is the long one",
       {{2, 0, 0, 0, -2}, {{0, 4, 20, 2}, {0, 1, 1, 1}, {1, 2, 1, 1}, {2, 3, 1, 1}, {3, 4, 1, 2}}}},
      {"a profitable cycle and no supplies",
       {{0, 0, 0, 0, 0}, {{0, 1, -5, 2}, {1, 2, 1, 2}, {2, 0, 1, 1}, {3, 4, 2, 1}, {4, 3, 2, 1}}}},
      {"both ways of a pair",
       {{1, -1, 2, 0, -2},
        {{0, 1, 2, 3}, {1, 0, -1, 3}, {1, 2, 4, 3}, {2, 4, 1, 3}, {0, 4, 9, 1}}}},
      {"infeasible: too little capacity", {{3, 0, 0, 0, -3}, {{0, 4, 1, 2}}}},
  };
  for (const named_graph& c : table) {
    SCOPED_TRACE(c.name);
    listing l = run_velda2(c.g);
    check_costs(l, c.g, false);
    optimum o = checked_optimum(c.g);
    EXPECT_EQ(o.found, !l.blocks.empty());
    if (o.found && l.summary) {
      EXPECT_TRUE(o.integral);
      EXPECT_EQ(l.cheapest_cost, o.cost);
    }
  }
}

// On generated graphs, in four groups that run side by side: velda2's and
// marbin2's listings pass the checks of check_costs, velda2's cheapest is
// flow's integral optimum, and so is marbin2's where that optimum is a tree
// strictly inside the bounds.
class GeneratedGraphs : public testing::TestWithParam<int> {};

TEST_P(GeneratedGraphs, CheapestIsFlowsOptimum) {
  std::mt19937 random(static_cast<unsigned>(20261225 + GetParam()));
  int compared = 0;
  int trees = 0;
  int infeasible = 0;
  for (int t = 0; t < 75; ++t) {
    graph g = generated(random, t % 2 == 1);
    SCOPED_TRACE(lettered(g, false));
    listing all = run_velda2(g);
    check_costs(all, g, false);
    listing tree_list = run_lettered(MARBIN2_PATH, g);
    check_costs(tree_list, g, false);
    optimum o = checked_optimum(g);
    if (!o.found) {
      // No flow within the bounds: velda2 lists none.
      EXPECT_TRUE(all.none);
      ++infeasible;
      continue;
    }
    if (!o.integral) continue;
    ++compared;
    EXPECT_EQ(all.cheapest_cost, o.cost);
    if (strict_tree(o, g)) {
      ++trees;
      EXPECT_TRUE(tree_list.summary);
      EXPECT_EQ(tree_list.cheapest_cost, o.cost);
    }
  }
  // The comparisons took place.
  EXPECT_GE(compared, 40);
  EXPECT_GE(trees, 3);
  EXPECT_GE(infeasible, 1);
}

INSTANTIATE_TEST_SUITE_P(Costs, GeneratedGraphs, testing::Range(0, 4));

// velda3 repeats flows from pass to pass: the count of distinct ones is the
// count of different matrices listed, beside the costs' checks.
TEST(Costs, Velda3CountsDistinctFlows) {
  std::mt19937 random(7);
  int repeated = 0;
  for (int t = 0; t < 40; ++t) {
    graph g = generated(random);
    SCOPED_TRACE(lettered(g, true));
    listing l = run_lettered(VELDA3_PATH, g);
    check_costs(l, g, true);
    if (l.distinct >= 0 && l.distinct < static_cast<long>(l.blocks.size())) ++repeated;
  }
  EXPECT_GE(repeated, 5);
}

// ESC stops velda3 while it lists: the closing line then names the cheapest
// block listed so far, and the stop is still status 5.
TEST(Costs, Velda3StoppedNamesTheCheapestSoFar) {
  // Six nodes and wide ranges: a run far longer than the keys before ESC
  // take to be read.
  graph g;
  g.supply = {4, 0, 0, 0, 0, -4};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      if (i != j && (6 * i + j) % 4 != 0)
        g.arcs.push_back({i, j, (i * 7 + j * 3) % 11 - 2, 4 + (3 * i + 5 * j) % 5});
    }
  }
  run_options options;
  options.files["grafo.txt"] = lettered(g, true);
  options.args = {"grafo.txt", "-c", "5"};
  options.in = input::bytes;
  options.stdin_bytes = std::string(30, 'x') + "\x1b";
  test_process::result r = test_process::run(VELDA3_PATH, options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 5);
  EXPECT_NE(r.out.find("\nInterrotto dall'utente.\n"), std::string::npos);
  listing l = read_listing(r.out, 6);
  check_costs(l, g, true);
  if (!l.blocks.empty()) {
    EXPECT_TRUE(l.so_far);
  }
}

// Without -c nothing is added: the same run of velda2 with the option lists
// the same blocks, each one line longer.
TEST(Costs, Velda2WithoutTheOptionHasNoCostLines) {
  graph g = {{2, 0, 0, -2, 0},
             {{0, 1, 3, 2}, {0, 2, 1, 2}, {1, 2, -2, 2}, {1, 3, 7, 1}, {2, 3, 12, 3}}};
  run_options options;
  options.files["GRAFO.DAT"] = lettered(g, false);
  test_process::result plain = test_process::run(VELDA2_PATH, options);
  options.args = {"-c"};
  test_process::result costed = test_process::run(VELDA2_PATH, options);
  EXPECT_EQ(plain.out.find("Costo"), std::string::npos);
  std::string stripped;
  std::istringstream in(costed.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Costo: ", 0) == 0 || line.rfind("Soluzione di costo minimo", 0) == 0) continue;
    stripped += line + "\n";
  }
  EXPECT_EQ(stripped, plain.out);
}

}  // namespace
