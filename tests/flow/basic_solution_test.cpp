// The exact solution of a basis, its check, and phase II carried on from a
// rebuilt tableau when the check fails.
#include "flow/dense/basic_solution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/dense/refine.h"
#include "flow/dense/simplex.h"
#include "flow/shared/tolerance.h"
#include "test_model.h"

namespace flow {

namespace {

const char* const example = "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";

// Both phases as the program runs them; false when one fails.
bool solve(simplex_engine& engine, loaded_model& model) {
  double** t = model.blocks.tableau;
  std::int32_t* base = model.blocks.base;
  if (simplex(engine, t, base, model.m, model.N) != simplex_outcome::optimal) return false;
  if (check(engine, t, base, model.m, model.N) != check_outcome::basis_found) return false;
  set_up_phase2(t, model.blocks.costi, model.m, model.p, model.a, model.N);
  return simplex(engine, t, base, model.m, model.a) == simplex_outcome::optimal;
}

basic_solution solution_of(const loaded_model& model, std::vector<std::int32_t> base) {
  network_data network = make_network(model.counts, model.blocks);
  return solve_basis(network, base.data(), model.m);
}

}  // namespace

TEST(FlowBasicSolution, ExampleBasisFromTheFile) {
  simplex_engine engine(default_eps);
  loaded_model model = load_model(example);
  ASSERT_EQ(model.result.code, 0);
  ASSERT_TRUE(solve(engine, model));
  std::vector<std::int32_t> base(model.blocks.base, model.blocks.base + model.m);
  basic_solution s = solution_of(model, base);
  EXPECT_EQ(s.state, basis_state::optimal);
  EXPECT_EQ(s.flows, (std::vector<long double>{3, 3, 1}));
  EXPECT_EQ(s.cost, 9);
}

TEST(FlowBasicSolution, EveryKindOfBasis) {
  // Example: arcs 0 = 1 2 (capacity 3, row 2, slack in column 3),
  // 1 = 2 3 and 2 = 1 3 (no capacity row).
  loaded_model model = load_model(example);
  ASSERT_EQ(model.result.code, 0);
  struct row {
    const char* what;
    std::vector<std::int32_t> base;
    basis_state state;
    std::vector<long double> flows;
    long double cost;
  };
  const row rows[] = {
      // Arc 0 at its capacity, the tree 2 3 and 1 3 carries the rest.
      {"the optimum", {2, 1, 0}, basis_state::optimal, {3, 3, 1}, 9},
      // The slack holds arc 0 at zero: all of it through 1 3, which costs 3
      // a unit where 1 2 3 costs 2.
      {"feasible, not optimal", {2, 1, 3}, basis_state::not_optimal, {0, 0, 4}, 12},
      // The tree 1 2, 2 3 with the slack in the basis: 4 units on an arc of
      // capacity 3.
      {"beyond a capacity", {0, 1, 3}, basis_state::infeasible, {4, 4, 0}, 8},
      // The capacity row has neither its arc nor its slack.
      {"a capacity row left bare", {1, 2, 1}, basis_state::singular, {}, 0},
      // An artificial variable (columns 4 to 6) that a phase left in.
      {"an artificial variable", {0, 1, 6}, basis_state::singular, {}, 0},
  };
  for (const row& r : rows) {
    basic_solution s = solution_of(model, r.base);
    EXPECT_EQ(s.state, r.state) << r.what;
    if (r.state == basis_state::singular) continue;
    EXPECT_EQ(s.flows, r.flows) << r.what;
    EXPECT_EQ(s.cost, r.cost) << r.what;
  }
  // Arcs 1 2 and 2 1 close a cycle and leave node 3 out of the tree.
  loaded_model cycle = load_model("3\n1\n0\n-1\n1 2 1 9\n2 1 1 9\n1 3 1 9\n");
  ASSERT_EQ(cycle.result.code, 0);
  EXPECT_EQ(solution_of(cycle, {0, 1}).state, basis_state::singular);
  EXPECT_EQ(solution_of(cycle, {2, 0}).state, basis_state::optimal);
  // Endpoints beyond n are node n, the root: 1 -> 7 is an arc into node 3.
  loaded_model beyond = load_model("3\n2\n0\n-2\n1 7 1 9\n2 3 1 9\n");
  ASSERT_EQ(beyond.result.code, 0);
  basic_solution s = solution_of(beyond, {0, 1});
  EXPECT_EQ(s.state, basis_state::optimal);
  EXPECT_EQ(s.flows, (std::vector<long double>{2, 0}));
}

TEST(FlowBasicSolution, ABasisThatFailsTheCheckIsTakenFurther) {
  // Each start is a basis of the example other than the optimum; phase II
  // goes on from the tableau rebuilt for it and reaches the optimum, its
  // pivots counted.
  const std::vector<std::int32_t> starts[] = {
      {2, 1, 3},  // not optimal
      {0, 1, 3},  // a flow beyond its capacity: phase I from that basis
      {0, 2, 3},  // 1 2 and 1 3: node 2 has nothing to send, so 2 3 must enter
      {1, 2, 1},  // singular: a row is given an artificial variable
  };
  for (const auto& start : starts) {
    simplex_engine engine(default_eps);
    loaded_model model = load_model(example);
    ASSERT_EQ(model.result.code, 0);
    std::int32_t* base = model.blocks.base;
    std::copy(start.begin(), start.end(), base);
    network_data network = make_network(model.counts, model.blocks);
    basic_solution s;
    const std::int32_t before = engine.pivot_count;
    ASSERT_EQ(refine_phase2(engine, network, model.blocks.tableau, base, model.m, model.N, s), 0);
    EXPECT_GT(engine.pivot_count, before) << start[0] << start[1] << start[2];
    EXPECT_EQ(s.state, basis_state::optimal);
    EXPECT_EQ(s.flows, (std::vector<long double>{3, 3, 1}));
    EXPECT_EQ(s.cost, 9);
    // The tableau is the method's at the optimum: its right-hand sides are
    // the basis's flows, its cost cell minus the cost.
    for (int i = 0; i < model.m; ++i) {
      if (base[i] < model.p) {
        EXPECT_NEAR(model.blocks.tableau[i][model.a], s.flows[base[i]], 1e-12);
      }
    }
    EXPECT_NEAR(model.blocks.tableau[model.m][model.a], -9, 1e-12);
  }
}

TEST(FlowBasicSolution, AnOptimalBasisTakesNoFurtherPivot) {
  simplex_engine engine(default_eps);
  loaded_model model = load_model(example);
  ASSERT_EQ(model.result.code, 0);
  ASSERT_TRUE(solve(engine, model));
  network_data network = make_network(model.counts, model.blocks);
  const std::vector<double> last_row(model.blocks.tableau[model.m],
                                     model.blocks.tableau[model.m] + model.a + 1);
  basic_solution s;
  const std::int32_t before = engine.pivot_count;
  ASSERT_EQ(
      refine_phase2(engine, network, model.blocks.tableau, model.blocks.base, model.m, model.N, s),
      0);
  EXPECT_EQ(engine.pivot_count, before);
  EXPECT_EQ(std::vector<double>(model.blocks.tableau[model.m],
                                model.blocks.tableau[model.m] + model.a + 1),
            last_row);  // the tableau is left as the method holds it
}

}  // namespace flow
