// The search for a cycle of negative cost, and the capacity rows it decides.
#include "flow/dense/negative_cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_model.h"

namespace flow {

namespace {

struct arc {
  std::int32_t o, d;  // node indexes
  double cost;
};

bool search(int n, const std::vector<arc>& arcs) {
  pair_costs table;
  reset_pair_costs(table, n);
  for (const arc& a : arcs) add_arc(table, a.o, a.d, a.cost);
  return has_negative_cycle(table);
}

}  // namespace

TEST(FlowNegativeCycle, CyclesOfTheGraphTheRowsSee) {
  struct row {
    const char* what;
    int n;
    std::vector<arc> arcs;
    bool negative;
  };
  const row rows[] = {
      {"no arc below zero", 3, {{0, 1, 1}, {1, 2, 0}, {2, 0, 0}}, false},
      {"negative costs on a path", 3, {{0, 1, -5}, {1, 2, -5}, {0, 2, 3}}, false},
      {"a cycle of cost zero", 3, {{0, 1, -2}, {1, 2, 1}, {2, 0, 1}}, false},
      {"zero but for the rounding of 0.1 + 0.2",
       3,
       {{0, 1, -0.1}, {1, 2, -0.2}, {2, 0, 0.3}},
       false},
      {"a two-arc cycle", 2, {{0, 1, -1}, {1, 0, -1}}, true},
      {"a long cycle, one unit below zero",
       6,
       {{0, 1, 7}, {1, 2, -3}, {2, 3, 2}, {3, 4, -9}, {4, 5, 1}, {5, 0, 1}},
       true},
      {"cheapest of parallel arcs closes it", 2, {{0, 1, 5}, {0, 1, -4}, {1, 0, 3}}, true},
      {"a loop below zero", 3, {{1, 1, -0.5}}, true},
      {"a loop of cost zero", 3, {{1, 1, 0}, {0, 1, -1}}, false},
      // Node 3 of 3 has no row, nor have the numbers beyond it: 1 -> 7 and
      // 3 -> 1 close a cycle through the row-less node.
      {"endpoints beyond n count as node n", 3, {{0, 6, -2}, {2, 0, 1}}, true},
      {"an arc between two numbers beyond n is a loop", 3, {{5, 9, -1}}, true},
      {"small costs are not rounded away", 2, {{0, 1, -3e-9}, {1, 0, 1e-9}}, true},
      {"a tiny cycle beside large costs", 3, {{0, 1, 1e6}, {1, 2, -1e-9}, {2, 1, 0}}, false},
  };
  for (const row& r : rows) {
    EXPECT_EQ(search(r.n, r.arcs), r.negative) << r.what;
  }
}

TEST(FlowNegativeCycle, EveryArcGetsItsRowWhenACycleCostsLessThanZero) {
  struct row {
    const char* text;
    long long q;
    bool negative;
  };
  const row rows[] = {
      // S+ = 0: without the cycle neither arc would be bounded.
      {"2\n0\n0\n1 2 -1 5\n2 1 -1 5\n", 2, true},
      // Negative costs without a cycle: the capacity of 10 >= S+ = 4 goes.
      {"3\n4\n0\n-4\n1 2 -1 3\n2 3 -1 10\n1 3 -3 10\n", 1, false},
      {"2\n1\n-1\n1 2 0 10\n2 1 -10 0.9\n2 1 -10 0.9\n", 3, true},
      {"3\n1\n0\n-1\n1 2 1 9\n2 3 1 9\n1 1 -1 9\n", 3, true},  // a loop
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    loaded_model model = load_model(r.text);
    ASSERT_EQ(model.result.code, 0) << model.result.error.reason;
    EXPECT_EQ(model.counts.negative_cycle, r.negative);
    EXPECT_EQ(model.counts.q, r.q);
    // The tableau got the rows that the counts gave: the last capacity row
    // holds its arc's capacity.
    const int last = model.m - 1;
    EXPECT_EQ(model.blocks.tableau[last][model.p + r.q - 1], 0.1);
  }
}

}  // namespace flow
