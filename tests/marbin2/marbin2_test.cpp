// marbin2's walk and tree test, against an enumeration of their own: every set
// of nnodi - 1 candidate pairs that touches every node, in the walk's order,
// with the flows of the spanning trees among them worked out from the cuts of
// the tree rather than leaf by leaf.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#include "marbin2/search.h"
#include "marbin2/tree.h"
#include "platform/console.h"
#include "tests/support/capture.h"
#include "tests/support/integer_listing.h"

using namespace integer;
using namespace marbin2;
namespace console = platform::console;

// The walk under test: the program's, or with MARBIN2_PLAIN_WALK the plain one
// (plain_walk_test.cpp), each with suites of its own name.
#if defined(MARBIN2_PLAIN_WALK)
#define MARBIN2_SUITE(name) Marbin2Plain##name
namespace walk = marbin2::plain;
#else
#define MARBIN2_SUITE(name) Marbin2##name
namespace walk = marbin2;
#endif

namespace {

using matrix = std::vector<std::vector<int>>;

struct arc {
  int from, to, cost, lower, upper;
};

struct graph {
  int nodes;
  std::vector<int> supply;
  std::vector<arc> arcs;
};

std::string graph_text(const graph& g) {
  std::ostringstream text;
  text << g.nodes << "\n";
  for (int s : g.supply) text << s << "\n";
  for (const arc& a : g.arcs) {
    text << static_cast<char>('A' + a.from) << " " << static_cast<char>('A' + a.to) << " " << a.cost
         << " " << a.lower << " " << a.upper << "\n";
  }
  return text.str();
}

// Loads g. The loader refuses a count below 1, which the walk must still
// take as no set at all: its records are loaded under a count of 1, and the
// count is then set.
void load(const graph& g) {
  graph loaded = g;
  if (g.nodes < 1) loaded = {1, {0}, g.arcs};
  platform::text_file fp(graph_text(loaded));
  ASSERT_EQ(load_graph(fp, graph_layout::with_count).code, 0);
  if (g.nodes < 1) nnodi = static_cast<std::int16_t>(g.nodes);
  walk::prepare_walk();
  count = 0;
  sets_tested = 0;
  console::force_mode(console::mode::stream, false);
}

using test_capture::captured_stdout;

// The blocks of a listing: numbered from 1, each nodes by nodes, every entry
// followed by a tab, every matrix line by a line feed, an empty line after,
// and nothing else.
std::vector<matrix> parse_listing(const std::string& text, int nodes) {
  test_listing::listing read = test_listing::read_listing(text, nodes);
  EXPECT_EQ(read.fault, "");
  EXPECT_EQ(read.other_lines, 0) << "unexpected text in the listing";
  EXPECT_TRUE(read.blocks.empty() || read.header == "Spanning tree N. ");
  std::vector<matrix> trees;
  for (test_listing::block& b : read.blocks) trees.push_back(std::move(b.flow));
  return trees;
}

struct search_result {
  std::uint64_t sets;
  std::vector<matrix> trees;
};

search_result run_search(const graph& g) {
  load(g);
  std::string text = captured_stdout([] { walk::calcola(0); });
  // The walk leaves x empty again.
  for (int i = 0; i < MAX_NODI; ++i) {
    for (int j = 0; j < MAX_NODI; ++j) EXPECT_EQ(x[i][j], 0) << i << "," << j;
  }
  EXPECT_EQ(base_arc, 0);
  return {sets_tested, parse_listing(text, g.nodes > 0 ? g.nodes : 0)};
}

// What the walk should do, found without it: the sets in its order, the
// spanning trees among them and their flows.
search_result expected_search(const graph& g) {
  int n = g.nodes;
  search_result result{0, {}};
  if (n < 1) return result;
  // The later record of a pair holds.
  std::vector<std::vector<int>> upper(n, std::vector<int>(n, 0));
  for (const arc& a : g.arcs) {
    if (a.from < n && a.to < n) upper[a.from][a.to] = a.upper;
  }
  std::vector<std::pair<int, int>> pairs;  // every pair i < j, row-major
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) pairs.push_back({i, j});
  }
  std::vector<int> chosen;
  auto take_set = [&] {
    std::vector<int> touched(n, 0);
    for (int p : chosen) touched[pairs[p].first] = touched[pairs[p].second] = 1;
    if (std::count(touched.begin(), touched.end(), 1) != n) return;
    ++result.sets;
    // A spanning tree when the pairs join every node into one piece.
    std::vector<int> piece(n);
    std::iota(piece.begin(), piece.end(), 0);
    auto root = [&](int v) {
      while (piece[v] != v) v = piece[v];
      return v;
    };
    for (int p : chosen) {
      int u = root(pairs[p].first), v = root(pairs[p].second);
      if (u == v) return;
      piece[u] = v;
    }
    // The flow on {u, v} from u to v is the supply of u's side without it.
    matrix flows(n, std::vector<int>(n, 0));
    for (int p : chosen) {
      auto [u, v] = pairs[p];
      std::vector<int> side(n, 0);
      side[u] = 1;
      for (bool grew = true; grew;) {
        grew = false;
        for (int q : chosen) {
          if (q == p) continue;
          auto [s, t] = pairs[q];
          if (side[s] != side[t]) {
            side[s] = side[t] = 1;
            grew = true;
          }
        }
      }
      int across = 0;
      for (int w = 0; w < n; ++w) across += side[w] * g.supply[w];
      if (across > 0 && across < upper[u][v]) {
        flows[u][v] = across;
      } else if (across < 0 && -across < upper[v][u]) {
        flows[v][u] = -across;
      } else {
        return;
      }
    }
    result.trees.push_back(flows);
  };
  // Leaving a pair out comes before taking it; only candidate pairs are taken.
  auto walk = [&](auto& self, std::size_t p) -> void {
    if (static_cast<int>(chosen.size()) == n - 1) {
      take_set();
      return;
    }
    if (p == pairs.size()) return;
    self(self, p + 1);
    auto [i, j] = pairs[p];
    if (upper[i][j] > 0 || upper[j][i] > 0) {
      chosen.push_back(static_cast<int>(p));
      self(self, p + 1);
      chosen.pop_back();
    }
  };
  walk(walk, 0);
  return result;
}

graph complete(int n, std::vector<int> supply) {
  graph g{n, std::move(supply), {}};
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      g.arcs.push_back({i, j, 1, 0, 100});
      g.arcs.push_back({j, i, 1, 0, 100});
    }
  }
  return g;
}

TEST(MARBIN2_SUITE(Search), SetsThatReachTheTreeTest) {
  struct test_case {
    const char* name;
    graph g;
    std::uint64_t sets;
    std::size_t trees;
  };
  test_case cases[] = {
      // Every set of three pairs touching four nodes is a tree; only the
      // paths from A to D through B and C carry flow on every arc.
      {"four nodes, all six pairs", complete(4, {3, 0, 0, -3}), 16, 2},
      // 125 trees and the 10 triangles with a separate pair; the paths from A
      // to E through the other three.
      {"five nodes, all ten pairs", complete(5, {4, 0, 0, 0, -4}), 135, 6},
      // Zero supplies leave every tree arc at 0: all rejected.
      {"five nodes, no flow", complete(5, {0, 0, 0, 0, 0}), 135, 0},
      // A node with no candidate pair: no set touches it.
      {"isolated node",
       {4, {1, -1, 0, 0}, {{0, 1, 0, 0, 5}, {1, 2, 0, 0, 5}, {0, 2, 0, 0, 5}}},
       0,
       0},
      // A pair only through an arc of bound 0 or below is no candidate.
      {"dead arcs",
       {3, {2, -1, -1}, {{0, 1, 0, 0, 5}, {1, 2, 0, 0, 0}, {2, 1, 0, 0, -3}, {0, 2, 0, 0, 9}}},
       1,
       1},
      {"one node", {1, {0}, {{0, 0, 0, 0, 5}}}, 0, 0},
      {"no nodes", {0, {}, {{0, 1, 0, 0, 5}}}, 0, 0},
      {"negative count", {-3, {}, {{0, 1, 0, 0, 5}, {1, 2, 0, 0, 5}}}, 0, 0},
  };
  for (const test_case& t : cases) {
    SCOPED_TRACE(t.name);
    search_result got = run_search(t.g);
    EXPECT_EQ(got.sets, t.sets);
    EXPECT_EQ(got.trees.size(), t.trees);
  }
}

TEST(MARBIN2_SUITE(Search), ListsWhatTheIndependentEnumerationFinds) {
  std::mt19937 random(4242);
  std::size_t trees = 0;
  std::uint64_t sets = 0;
  for (int round = 0; round < 120; ++round) {
    int n = 2 + round % 7;
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " nodes");
    graph g{n, std::vector<int>(n, 0), {}};
    // Supplies from a flow on a random spanning tree, so that trees are
    // listed; then arcs at random, both ways, with self-loops, dead arcs,
    // repeated records, and costs and lower bounds that must not matter.
    for (int v = 1; v < n; ++v) {
      int u = static_cast<int>(random() % v);
      int flow = 1 + static_cast<int>(random() % 4);
      bool forward = random() % 2 == 0;
      int from = forward ? u : v, to = forward ? v : u;
      g.supply[from] += flow;
      g.supply[to] -= flow;
      g.arcs.push_back({from, to, 0, 0, flow + 1 + static_cast<int>(random() % 3)});
    }
    int extra = static_cast<int>(random() % (n * n));
    for (int e = 0; e < extra; ++e) {
      int from = static_cast<int>(random() % n), to = static_cast<int>(random() % n);
      int upper = static_cast<int>(random() % 12) - 2;
      g.arcs.push_back(
          {from, to, static_cast<int>(random() % 19) - 9, static_cast<int>(random() % 4), upper});
    }
    std::shuffle(g.arcs.begin(), g.arcs.end(), random);
    search_result want = expected_search(g);
    search_result got = run_search(g);
    EXPECT_EQ(got.sets, want.sets);
    EXPECT_EQ(got.trees, want.trees);
    trees += want.trees.size();
    sets += want.sets;
  }
  // The table is rich enough for the comparison to mean something.
  EXPECT_GT(trees, 200u);
  EXPECT_GT(sets, 2000u);
}

TEST(MARBIN2_SUITE(Search), CostsAndLowerBoundsChangeNothing) {
  graph plain = complete(5, {3, -1, 2, -5, 1});
  graph other = plain;
  for (arc& a : other.arcs) {
    a.cost = -7 + a.from * 3;
    a.lower = 50 + a.to;
  }
  search_result first = run_search(plain);
  search_result second = run_search(other);
  EXPECT_FALSE(first.trees.empty());
  EXPECT_EQ(first.trees, second.trees);
}

// Chooses the pairs of the set through imposta, runs verifica on it and
// clears the set again; gives whether a block was listed, and sol.
std::pair<bool, matrix> test_set(const graph& g, const std::vector<std::pair<int, int>>& set) {
  load(g);
  for (auto [i, j] : set)
    walk::imposta(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), 1);
  std::string text = captured_stdout([] { walk::verifica(); });
  for (auto [i, j] : set)
    walk::imposta(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), 0);
  matrix flows(g.nodes, std::vector<int>(g.nodes));
  for (int i = 0; i < g.nodes; ++i) {
    for (int j = 0; j < g.nodes; ++j) flows[i][j] = sol[i][j];
  }
  EXPECT_EQ(count, text.empty() ? 0 : 1);
  EXPECT_EQ(sets_tested, 1u);
  return {!text.empty(), flows};
}

TEST(MARBIN2_SUITE(Tree), FlowsMustLieStrictlyInsideTheBoundInTheirDirection) {
  struct test_case {
    const char* name;
    graph g;
    std::vector<std::pair<int, int>> set;
    bool listed;
    matrix flows;  // when listed
  };
  test_case cases[] = {
      {"A to B below the bound", {2, {3, -3}, {{0, 1, 0, 0, 4}}}, {{0, 1}}, true, {{0, 3}, {0, 0}}},
      {"A to B at the bound", {2, {3, -3}, {{0, 1, 0, 0, 3}}}, {{0, 1}}, false, {}},
      {"only B to A, flow A to B", {2, {3, -3}, {{1, 0, 0, 0, 4}}}, {{0, 1}}, false, {}},
      {"B to A", {2, {-3, 3}, {{1, 0, 0, 0, 4}}}, {{0, 1}}, true, {{0, 0}, {3, 0}}},
      {"both ways, the one the flow takes",
       {2, {-2, 2}, {{0, 1, 0, 0, 1}, {1, 0, 0, 0, 3}}},
       {{0, 1}},
       true,
       {{0, 0}, {2, 0}}},
      {"flow 0", {2, {0, 0}, {{0, 1, 0, 0, 4}}}, {{0, 1}}, false, {}},
      {"lower bound above the flow",
       {2, {1, -1}, {{0, 1, 0, 5, 2}}},
       {{0, 1}},
       true,
       {{0, 1}, {0, 0}}},
      // The example of three nodes: only the path A-B-C carries its flows.
      {"path A-B-C",
       {3, {3, 0, -3}, {{0, 1, 2, 0, 5}, {1, 2, 1, 0, 5}, {0, 2, 6, 1, 2}}},
       {{0, 1}, {1, 2}},
       true,
       {{0, 3, 0}, {0, 0, 3}, {0, 0, 0}}},
      {"A-C over its bound",
       {3, {3, 0, -3}, {{0, 1, 2, 0, 5}, {1, 2, 1, 0, 5}, {0, 2, 6, 1, 2}}},
       {{0, 2}, {1, 2}},
       false,
       {}},
      {"leaf B with nothing to send",
       {3, {3, 0, -3}, {{0, 1, 2, 0, 5}, {1, 2, 1, 0, 5}, {0, 2, 6, 1, 2}}},
       {{0, 1}, {0, 2}},
       false,
       {}},
      // A balance handed on: C receives 2 from A and 1 from B, sends 3 to D.
      {"star into a path",
       {4, {2, 1, 0, -3}, {{0, 2, 0, 0, 3}, {1, 2, 0, 0, 2}, {2, 3, 0, 0, 4}}},
       {{0, 2}, {1, 2}, {2, 3}},
       true,
       {{0, 0, 2, 0}, {0, 0, 1, 0}, {0, 0, 0, 3}, {0, 0, 0, 0}}},
      // A triangle and a separate pair: the pair solves, then no leaf is left.
      {"triangle plus pair",
       {5, {0, 0, 0, 2, -2}, {{0, 1, 0, 0, 9}, {0, 2, 0, 0, 9}, {1, 2, 0, 0, 9}, {3, 4, 0, 0, 9}}},
       {{0, 1}, {0, 2}, {1, 2}, {3, 4}},
       false,
       {}},
  };
  for (const test_case& t : cases) {
    SCOPED_TRACE(t.name);
    auto [listed, flows] = test_set(t.g, t.set);
    EXPECT_EQ(listed, t.listed);
    if (t.listed) {
      EXPECT_EQ(flows, t.flows);
    }
  }
}

}  // namespace
