// The program against an independent solver: on tables of small graphs the
// optimal cost of flow must be the minimum found by successive shortest
// paths with every capacity kept, and every listed flow must balance the
// nodes and keep within its capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow_graph.h"

namespace {

using flow_graph::arc;
using flow_graph::connected;
using flow_graph::graph;
using flow_graph::min_cost;
using flow_graph::positive_supply;

struct run_result {
  int status = -1;
  std::string output;
};

run_result run_result_of(const test_process::result& run) { return {run.status, run.out}; }

run_result run_flow(const graph& g) { return run_result_of(flow_graph::run_flow(flow_file(g))); }

run_result run_flow_on(const char* path) { return run_result_of(flow_graph::run_flow_on(path)); }

// A random graph of 2 to 7 nodes: supplies summing to zero, distinct
// ordered pairs (loops included), costs below zero only on arcs whose
// capacity is below the total supply, or on any arc when cycles of negative
// cost are wanted.
graph random_graph(std::mt19937& gen, bool negative_anywhere) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  graph g;
  const int n = uniform(2, 7);
  g.supply.assign(n, 0);
  for (int k = uniform(1, 3); k > 0; --k) {
    int from = uniform(0, n - 1), to = uniform(0, n - 1);
    long amount = uniform(0, 6);
    g.supply[from] += amount;
    g.supply[to] -= amount;
  }
  const long total = positive_supply(g);
  const int arcs = uniform(n - 1, n * (n - 1));
  std::map<std::pair<int, int>, bool> used;
  for (int k = 0; k < arcs * 2 && static_cast<int>(g.arcs.size()) < arcs; ++k) {
    arc a{uniform(0, n - 1), uniform(0, n - 1), 0, 0};
    if (a.from == a.to && uniform(0, 3) != 0) continue;
    if (used[{a.from, a.to}]) continue;
    used[{a.from, a.to}] = true;
    a.capacity = uniform(0, 2) == 0 ? total + uniform(0, 3) : uniform(0, static_cast<int>(total));
    bool bounded = a.capacity < total;
    a.cost = negative_anywhere || (bounded && a.from != a.to) ? uniform(-3, 9) : uniform(0, 9);
    g.arcs.push_back(a);
  }
  return g;
}

// The listing of a run is a flow of the expected cost: it balances every
// node, keeps every arc within 0 and its capacity, and its cost is the sum
// of cost times flow.
void expect_optimal_listing(const graph& g, long expected_cost, const run_result& run,
                            double unit = 1.0) {
  const flow_graph::double_listing listed =
      flow_graph::read_double_listing(run.output, static_cast<int>(g.supply.size()));
  EXPECT_FALSE(std::isnan(listed.cost)) << "no cost line";
  EXPECT_NEAR(listed.cost, static_cast<double>(expected_cost) * unit * unit, 1e-6);
  std::map<std::pair<int, int>, double> capacities;
  double recomputed = 0;
  for (const arc& a : g.arcs) {
    capacities[{a.from, a.to}] += static_cast<double>(a.capacity) * unit;
    auto found = listed.flows.find({a.from, a.to});
    recomputed +=
        static_cast<double>(a.cost) * unit * (found == listed.flows.end() ? 0.0 : found->second);
  }
  std::vector<double> supplies;
  for (long s : g.supply) supplies.push_back(static_cast<double>(s) * unit);
  flow_graph::expect_feasible_flows(listed, supplies, capacities, 1e-9, 1e-6);
  EXPECT_NEAR(recomputed, listed.cost, 1e-6);
}

// Runs flow on `count` graphs of the generator and compares each with the
// independent minimum; gives the counts of solved and refused graphs.
std::pair<int, int> compare_with_minimum(unsigned seed, int count, bool negative_anywhere) {
  std::mt19937 gen(seed);
  int solved = 0, refused = 0;
  for (int k = 0; k < count; ++k) {
    graph g = random_graph(gen, negative_anywhere);
    long expected_cost = 0;
    bool feasible = min_cost(g, expected_cost);
    run_result run = run_flow(g);
    SCOPED_TRACE("graph " + std::to_string(k) + ":\n" + run.output);
    if (!feasible || !connected(g)) {
      // No flow, or equations dependent beyond the one left out.
      EXPECT_EQ(run.status, 7);
      ++refused;
      continue;
    }
    EXPECT_EQ(run.status, 0);
    if (run.status != 0) continue;
    ++solved;
    expect_optimal_listing(g, expected_cost, run);
  }
  return {solved, refused};
}

// A large graph: a ring through every node that no capacity binds, then
// random arcs between distinct nodes, half of them with a capacity below the
// total supply; costs 1 to 100.
graph large_graph(std::mt19937& gen, int n, int arcs) {
  auto uniform = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(gen); };
  graph g;
  g.supply.assign(n, 0);
  for (int k = 0; k < n / 3; ++k) {
    const long amount = uniform(1, 50);
    g.supply[uniform(0, n - 1)] += amount;
    g.supply[uniform(0, n - 1)] -= amount;
  }
  const long total = positive_supply(g);
  std::map<std::pair<int, int>, bool> used;
  for (int i = 0; i < n; ++i) {
    used[{i, (i + 1) % n}] = true;
    g.arcs.push_back({i, (i + 1) % n, uniform(1, 100), total});
  }
  while (static_cast<int>(g.arcs.size()) < arcs) {
    arc a{static_cast<int>(uniform(0, n - 1)), static_cast<int>(uniform(0, n - 1)), uniform(1, 100),
          total};
    if (a.from == a.to || used[{a.from, a.to}]) continue;
    used[{a.from, a.to}] = true;
    if (uniform(0, 1) == 0) a.capacity = uniform(0, total - 1);
    g.arcs.push_back(a);
  }
  return g;
}

}  // namespace

TEST(FlowOptimum, CostEqualsAnIndependentMinimum) {
  auto [solved, refused] = compare_with_minimum(2024, 250, false);
  // The table must exercise both outcomes.
  EXPECT_GT(solved, 100);
  EXPECT_GT(refused, 10);
}

// Costs below zero on arcs of any capacity and on loops: cycles of negative
// cost, which keep every capacity row.
TEST(FlowOptimum, CyclesOfNegativeCostKeepEveryCapacity) {
  auto [solved, refused] = compare_with_minimum(77, 250, true);
  EXPECT_GT(solved, 100);
  EXPECT_GT(refused, 10);
}

// Graphs of the size where tens of thousands of pivots have rounded the
// tableau's cells: the listing is still the exact optimum.
TEST(FlowOptimum, LargeGraphsListTheExactOptimum) {
  std::mt19937 gen(5);
  const std::pair<int, int> sizes[] = {{64, 700}, {96, 1100}};
  for (auto [n, arcs] : sizes) {
    graph g = large_graph(gen, n, arcs);
    long expected_cost = 0;
    ASSERT_TRUE(min_cost(g, expected_cost));
    run_result run = run_flow(g);
    SCOPED_TRACE(std::to_string(n) + " nodes:\n" + run.output);
    ASSERT_EQ(run.status, 0);
    expect_optimal_listing(g, expected_cost, run);
  }
}

// A graph of 67 nodes with its data in tenths, where the drift of the
// phase-I pivots leaves the phase-I objective above zero although a feasible
// flow exists: the run must go on from the file's numbers to the optimum.
TEST(FlowOptimum, PhaseOneDriftStillFindsTheOptimum) {
  const std::string path = std::string(FLOW_TEST_DATA) + "/tenths_drift.txt";
  std::ifstream file(path);
  ASSERT_TRUE(file);
  // The file's numbers in tenths, rounded to whole ones.
  auto tenths = [](double value) { return std::lround(value * 10); };
  graph g;
  int n = 0;
  file >> n;
  for (int k = 0; k < n; ++k) {
    double s = 0;
    file >> s;
    g.supply.push_back(tenths(s));
  }
  int from = 0, to = 0;
  double cost = 0, capacity = 0;
  while (file >> from >> to >> cost >> capacity) {
    g.arcs.push_back({from - 1, to - 1, tenths(cost), tenths(capacity)});
  }
  ASSERT_EQ(g.arcs.size(), 687u);
  long expected_cost = 0;
  ASSERT_TRUE(min_cost(g, expected_cost));
  const run_result run = run_flow_on(path.c_str());
  SCOPED_TRACE(run.output);
  ASSERT_EQ(run.status, 0);
  expect_optimal_listing(g, expected_cost, run, 0.1);
}
