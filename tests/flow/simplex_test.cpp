// The simplex engine: the pivot against a plain dense one, and the rules
// that decide which pivots are taken.
#include "flow/dense/simplex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "flow/dense/row_pass.h"
#include "flow/shared/tolerance.h"
#include "test_model.h"

namespace flow {

namespace {

// A tableau as a vector of rows, with the row pointers the engine takes.
struct table {
  std::vector<std::vector<double>> cells;
  std::vector<double*> rows;

  table(int row_count, int col_count) : cells(row_count, std::vector<double>(col_count)) {
    for (auto& row : cells) rows.push_back(row.data());
  }
  explicit table(std::vector<std::vector<double>> values) : cells(std::move(values)) {
    for (auto& row : cells) rows.push_back(row.data());
  }
  double** data() { return rows.data(); }
};

// Every cell, dense, in the order and precision of the rule: product,
// division, subtraction, one rounding; then the pivot column, the pivot row.
void dense_pivot(std::vector<std::vector<double>>& t, int r, int c) {
  const auto rows = static_cast<int>(t.size());
  const auto cols = static_cast<int>(t[0].size());
  for (int i = 0; i < rows; ++i) {
    if (i == r) continue;
    for (int j = 0; j < cols; ++j) {
      if (j == c) continue;
      t[i][j] = static_cast<double>(t[i][j] - static_cast<wide>(t[r][j]) * t[i][c] / t[r][c]);
    }
  }
  for (int i = 0; i < rows; ++i) {
    if (i != r) t[i][c] = 0.0;
  }
  const wide divisor = t[r][c];
  for (int j = 0; j < cols; ++j) {
    if (j != c) t[r][j] = static_cast<double>(t[r][j] / divisor);
  }
  t[r][c] = 1.0;
}

// Random sparse cells of the kinds a flow tableau holds: 0, +-1, tenths,
// thirds and odd fractions.
double random_cell(std::mt19937& gen) {
  static const double kinds[] = {1, -1, 0.1, -0.1, 1.0 / 3, 2.5, -7, 0.7, 1e-9, 3.25};
  std::uniform_int_distribution<int> pick(0, 29);
  int k = pick(gen);
  return k < 10 ? kinds[k] : 0.0;
}

}  // namespace

TEST(FlowSimplex, PivotMatchesTheDenseRuleCellForCell) {
  std::mt19937 gen(7);
  // Pivot cells: 1, a power of two, and ones whose division rounds.
  const double pivots[] = {1.0, -1.0, 0.5, -4.0, 0.1, 1.0 / 3, -0.7};
  // One thread; three, sharing every pivot however small; three, each
  // working only its own rows, so that every one of them takes part.
  for (int threads : {1, 3, -3}) {
    simplex_engine engine(default_eps);
    engine.passes.set_parallelism(threads != 1 ? 0 : 1L << 40, std::abs(threads), threads < 0);
    for (int round = 0; round < 40; ++round) {
      const int rows = 5 + round % 17;
      const int cols = 8 + round % 23;
      table fast(rows, cols);
      for (auto& row : fast.cells) {
        for (double& cell : row) cell = random_cell(gen);
      }
      const int r = round % rows;
      const int c = (round * 7) % cols;
      fast.cells[r][c] = pivots[round % 7];
      std::vector<std::vector<double>> slow = fast.cells;
      for (int step = 0; step < 3; ++step) {
        const std::int32_t before = engine.pivot_count;
        const int pr = (r + step) % rows;
        const int pc = (c + 2 * step) % cols;
        if (fast.cells[pr][pc] == 0) fast.cells[pr][pc] = slow[pr][pc] = 0.1;
        pivot(engine, fast.data(), pr, pc, rows, cols);
        dense_pivot(slow, pr, pc);
        EXPECT_EQ(engine.pivot_count, before + 1);
        for (int i = 0; i < rows; ++i) {
          for (int j = 0; j < cols; ++j) {
            // == takes the two zeros as equal: only a zero's sign may differ.
            ASSERT_EQ(fast.cells[i][j], slow[i][j])
                << "threads " << threads << " round " << round << " cell " << i << "," << j;
          }
        }
      }
    }
  }
}

TEST(FlowSimplex, PivotLeavesRowsAndColumnsOutsideTheRangeAlone) {
  simplex_engine engine(default_eps);
  table t({{2, 4, 9}, {1, 3, 9}, {9, 9, 9}});
  pivot(engine, t.data(), 0, 0, 2, 2);
  EXPECT_EQ(t.cells[0][0], 1.0);
  EXPECT_EQ(t.cells[0][1], 2.0);
  EXPECT_EQ(t.cells[1][1], 1.0);
  EXPECT_EQ(t.cells[0][2], 9.0);
  EXPECT_EQ(t.cells[2][0], 9.0);
}

TEST(FlowSimplex, TheFirstNegativeReducedCostEnters) {
  simplex_engine engine(default_eps);
  // Column 1 has the most negative cost, but column 0 comes first: three
  // pivots, where entering column 1 first would reach the optimum in one.
  table t({
      {1, 1, 1, 0, 4},
      {1, 0, 0, 1, 3},
      {-1, -5, 0, 0, 0},
  });
  std::int32_t base[] = {2, 3};
  const std::int32_t before = engine.pivot_count;
  ASSERT_EQ(simplex(engine, t.data(), base, 2, 4), simplex_outcome::optimal);
  EXPECT_EQ(engine.pivot_count - before, 3);
  EXPECT_EQ(base[0], 1);
  EXPECT_EQ(base[1], 3);
  EXPECT_EQ(t.cells[2][4], 20.0);  // minus the objective, -5 x 4
}

TEST(FlowSimplex, TheScanForTheEnteringColumnFlushesOnlyTheCostsBeforeIt) {
  simplex_engine engine(default_eps);
  // Column 7 is basic; the entering column has no positive cell, so the run
  // ends at the first scan and the cost row shows what it flushed.
  const double nan = std::nan("");
  struct scan_case {
    int entering;  // the first negative cost, at an even and at an odd place
    std::vector<double> cost;
  };
  const scan_case cases[] = {
      {4, {1e-9, -0.0, nan, 1e-9, -2, 1e-9, 5e-10, 0, 0}},
      {5, {1e-9, -0.0, nan, 1e-9, -1e-9, -2, 1e-9, 0, 0}},
  };
  for (const scan_case& c : cases) {
    std::vector<double> row(9, 0.0);
    row[static_cast<std::size_t>(c.entering)] = -1;
    row[7] = 1;
    row[8] = 3;
    table t({row, c.cost});
    std::int32_t base[] = {7};
    ASSERT_EQ(simplex(engine, t.data(), base, 1, 8), simplex_outcome::unbounded);
    const std::vector<double>& cost = t.cells[1];
    for (int j = 0; j < 8; ++j) {
      const double was = c.cost[static_cast<std::size_t>(j)];
      const double now = cost[static_cast<std::size_t>(j)];
      if (std::isnan(was)) {
        EXPECT_TRUE(std::isnan(now)) << "column " << j;
      } else if (j < c.entering && std::fabs(was) < engine.eps) {
        EXPECT_EQ(now, 0.0) << "column " << j;
        EXPECT_FALSE(std::signbit(now)) << "column " << j;
      } else {
        EXPECT_EQ(now, was) << "column " << j;  // the entering column and those after it
      }
    }
  }
}

TEST(FlowSimplex, TheLowerRowKeepsATie) {
  simplex_engine engine(default_eps);
  // Rows 0 and 1 both give the ratio 2 in column 0.
  table t({
      {1, 1, 0, 2},
      {2, 0, 1, 4},
      {-1, 0, 0, 0},
  });
  std::int32_t base[] = {1, 2};
  ASSERT_EQ(simplex(engine, t.data(), base, 2, 3), simplex_outcome::optimal);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(base[1], 2);
}

TEST(FlowSimplex, ABasisThatComesBackTurnsTiesToTheLowerBasicColumn) {
  // Every right-hand side but the last is zero: each pivot on rows 0 and 1
  // leaves the objective as it is. Taking the lower row on ties, the rules
  // go round eight bases for ever (in exact arithmetic too): row 0 wins the
  // ties with row 1, whose basic column is the lower. The run comes back to
  // a state, and from then on a tie goes to the row of the lower basic
  // column, which reaches the optimum, an objective of -1/8.
  for (int threads : {1, 3}) {
    simplex_engine engine(default_eps);
    engine.passes.set_parallelism(threads != 1 ? 0 : 1L << 40, threads);
    table t({
        {-10, 0, 0, 10, -1, 1, 1, -1, 0, 0},
        {1, 1, -1, -1, 0, 0, -0.125, 0.125, 0, 0},
        {1, 0, 1, 1, 1, 0, 1, 1, 1, 1},
        {-0.5, 0, 16, 6.5, 0, 0, 0.25, -0.5, 0, 0},
    });
    std::int32_t base[] = {5, 1, 8};
    ASSERT_EQ(simplex(engine, t.data(), base, 3, 9), simplex_outcome::optimal)
        << "threads " << threads;
    EXPECT_EQ(engine.tie_rule_switches, 1) << "threads " << threads;
    EXPECT_EQ(t.cells[3][9], 0.125) << "threads " << threads;
    for (int j = 0; j < 9; ++j)
      EXPECT_GE(t.cells[3][j], 0.0) << "threads " << threads << " column " << j;
  }
}

TEST(FlowSimplex, ANotANumberRatioOnlyHoldsThePlaceItTook) {
  // The rule is a scan in row order with a strict comparison: a NaN ratio
  // met first keeps the place, one met later never takes it. Column 0
  // enters; the row that leaves holds it in the basis.
  struct ratio_case {
    double rhs[6];
    int leaves;
  };
  const ratio_case cases[] = {
      {{NAN, 4, 3, 1, 2, 5}, 0},  // NaN first: no smaller ratio displaces it
      {{5, NAN, 3, 1, 2, 4}, 3},  // NaN later: the minimum of the others
      {{5, 4, 3, 2, 1, NAN}, 4},
  };
  for (int threads : {1, 3, -3}) {
    simplex_engine engine(default_eps);
    engine.passes.set_parallelism(threads != 1 ? 0 : 1L << 40, std::abs(threads), threads < 0);
    for (const ratio_case& rc : cases) {
      table t(7, 8);
      for (int i = 0; i < 6; ++i) {
        t.cells[i][0] = 1;
        t.cells[i][1 + i] = 1;
        t.cells[i][7] = rc.rhs[i];
      }
      t.cells[6][0] = -1;
      std::int32_t base[] = {1, 2, 3, 4, 5, 6};
      ASSERT_EQ(simplex(engine, t.data(), base, 6, 7), simplex_outcome::optimal)
          << "threads " << threads;
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(base[i], i == rc.leaves ? 0 : 1 + i) << "threads " << threads << " row " << i;
      }
    }
  }
}

TEST(FlowSimplex, AColumnWithoutAPositiveCellIsUnbounded) {
  simplex_engine engine(default_eps);
  // The only positive cell of the entering column is below eps.
  table t({
      {-1, 1, 1},
      {1e-9, 0, 1},
      {-1, 0, 0},
  });
  std::int32_t base[] = {1, 1};
  EXPECT_EQ(simplex(engine, t.data(), base, 2, 2), simplex_outcome::unbounded);
  EXPECT_EQ(t.cells[1][0], 0.0);  // flushed where the scan passed
}

TEST(FlowSimplex, ARoundingResidueInTheRightHandSideDoesNotTurnTheRowRound) {
  simplex_engine engine(default_eps);
  // Turned round for -2e-16, the row would hold -1 in its own basic column
  // and column 0 would find no positive cell: a false "unbounded".
  table t({
      {1, 1, -2e-16},
      {-1, 0, 0},
  });
  std::int32_t base[] = {1};
  ASSERT_EQ(simplex(engine, t.data(), base, 1, 2), simplex_outcome::optimal);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(t.cells[0][1], 1.0);
  EXPECT_EQ(t.cells[0][2], 0.0);
}

TEST(FlowSimplex, ANegativeRightHandSideTurnsItsRowRound) {
  simplex_engine engine(default_eps);
  table t({
      {-1, 1, -3},
      {1, 0, 0},
  });
  std::int32_t base[] = {1};
  ASSERT_EQ(simplex(engine, t.data(), base, 1, 2), simplex_outcome::optimal);
  EXPECT_EQ(t.cells[0][0], 1.0);
  EXPECT_EQ(t.cells[0][1], -1.0);
  EXPECT_EQ(t.cells[0][2], 3.0);
}

TEST(FlowSimplex, CheckPivotsArtificialsOutOnAnyNonzeroCell) {
  simplex_engine engine(default_eps);
  // m = 1, N = 2: column 0 is an arc, column 1 the artificial of row 0.
  table negative({{-0.5, 1, 0}, {0, 0, 0}});
  std::int32_t base[] = {1};
  ASSERT_EQ(check(engine, negative.data(), base, 1, 2), check_outcome::basis_found);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(negative.cells[0][1], -2.0);

  table tiny({{1e-9, 1, 0}, {0, 0, 0}});
  base[0] = 1;
  EXPECT_EQ(check(engine, tiny.data(), base, 1, 2), check_outcome::no_basic_solution);
  EXPECT_EQ(tiny.cells[0][0], 0.0);

  table infeasible({{1, 1, 0}, {0, 0, -1e-6}});
  base[0] = 1;
  EXPECT_EQ(check(engine, infeasible.data(), base, 1, 2), check_outcome::no_basic_solution);
}

TEST(FlowSimplex, ExampleRunsThroughBothPhases) {
  simplex_engine engine(default_eps);
  loaded_model model = load_model("3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n");
  ASSERT_EQ(model.result.code, 0);
  double** t = model.blocks.tableau;
  std::int32_t* base = model.blocks.base;
  const std::int32_t before = engine.pivot_count;
  ASSERT_EQ(simplex(engine, t, base, model.m, model.N), simplex_outcome::optimal);
  EXPECT_EQ(engine.pivot_count - before, 3);
  EXPECT_EQ(base[0], 2);
  EXPECT_EQ(base[1], 1);
  EXPECT_EQ(base[2], 0);
  ASSERT_EQ(check(engine, t, base, model.m, model.N), check_outcome::basis_found);
  set_up_phase2(t, model.blocks.costi, model.m, model.p, model.a, model.N);
  EXPECT_EQ(t[3][0], 1.0);
  EXPECT_EQ(t[3][2], 3.0);
  EXPECT_EQ(t[3][4], 0.0);
  EXPECT_EQ(t[2][4], 3.0);  // the right-hand side moved from column 7
  ASSERT_EQ(simplex(engine, t, base, model.m, model.a), simplex_outcome::optimal);
  EXPECT_EQ(engine.pivot_count - before, 3);
  EXPECT_EQ(t[3][4], -9.0);
}

namespace {

// The rules step by step, as plainly as they read, on a dense copy.
using dense = std::vector<std::vector<double>>;

simplex_outcome reference_simplex(dense& t, std::vector<std::int32_t>& base, int m, int v,
                                  int& pivots) {
  for (int i = 0; i < m; ++i) {
    if (round_z(&t[i][v]) < 0) {
      for (int j = 0; j <= v; ++j) t[i][j] = -t[i][j];
    }
  }
  for (int i = 0; i < m; ++i) {
    const wide c = t[m][base[i]];
    for (int j = 0; j <= v; ++j) t[m][j] = static_cast<double>(t[m][j] - c * t[i][j]);
  }
  for (;;) {
    int e = 0;
    while (e < v && !(round_z(&t[m][e]) < 0)) ++e;
    int i = 0;
    while (i < m && !(round_z(&t[i][e]) > 0)) ++i;
    if (e == v) return simplex_outcome::optimal;
    if (i == m) return simplex_outcome::unbounded;
    wide best = static_cast<wide>(t[i][v]) / t[i][e];
    for (int k = i + 1; k < m; ++k) {
      if (round_z(&t[k][e]) > 0) {
        const wide ratio = static_cast<wide>(t[k][v]) / t[k][e];
        if (best > ratio) {
          best = ratio;
          i = k;
        }
      }
    }
    // The pivot over rows 0 to m and columns 0 to v only.
    dense part(static_cast<std::size_t>(m + 1));
    for (int k = 0; k <= m; ++k) part[k].assign(t[k].begin(), t[k].begin() + v + 1);
    dense_pivot(part, i, e);
    for (int k = 0; k <= m; ++k) std::copy(part[k].begin(), part[k].end(), t[k].begin());
    ++pivots;
    base[i] = e;
  }
}

check_outcome reference_check(dense& t, std::vector<std::int32_t>& base, int m, int N,
                              int& pivots) {
  if (round_z(&t[m][N]) != 0) return check_outcome::no_basic_solution;
  const int a = N - m;
  for (;;) {
    int i = 0;
    while (i < m && base[i] < a) ++i;
    if (i == m) return check_outcome::basis_found;
    int j = 0;
    while (j < a && round_z(&t[i][j]) == 0) ++j;
    if (j == a) return check_outcome::no_basic_solution;
    dense_pivot(t, i, j);
    ++pivots;
    base[i] = j;
  }
}

// A random graph file: supplies that balance, arcs with costs and, on some,
// capacities that bind.
std::string random_flow_graph(std::mt19937& gen, int nodes, int arcs) {
  std::uniform_int_distribution<int> node(1, nodes), amount(1, 9), cost(0, 20), cap(0, 12);
  std::vector<int> supply(static_cast<std::size_t>(nodes));
  for (int k = 0; k < nodes / 2; ++k) {
    const int amount_k = amount(gen);
    supply[static_cast<std::size_t>(node(gen) - 1)] += amount_k;
    supply[static_cast<std::size_t>(node(gen) - 1)] -= amount_k;
  }
  std::string text = std::to_string(nodes) + "\n";
  for (int s : supply) text += std::to_string(s) + "\n";
  for (int k = 0; k < arcs; ++k) {
    const int from = k < nodes ? k + 1 : node(gen);
    const int to = k < nodes ? (k + 1) % nodes + 1 : node(gen);  // a ring first
    const int capacity = gen() % 3 == 0 ? cap(gen) : 1000;
    text += std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(cost(gen)) +
            " " + std::to_string(capacity) + "\n";
  }
  return text;
}

}  // namespace

TEST(FlowSimplex, BothPhasesMatchTheRulesStepByStep) {
  std::mt19937 gen(23);
  // None of these runs comes back to a state: the lower row keeps every tie.
  for (int threads : {1, 3, -3}) {
    simplex_engine engine(default_eps);
    engine.passes.set_parallelism(threads != 1 ? 0 : 1L << 40, std::abs(threads), threads < 0);
    for (int round = 0; round < 60; ++round) {
      const int nodes = 3 + round % 13;
      loaded_model model = load_model(random_flow_graph(gen, nodes, nodes + 3 * (round % 11)));
      ASSERT_EQ(model.result.code, 0);
      const int m = model.m, N = model.N;
      dense ref(static_cast<std::size_t>(m + 1));
      for (int i = 0; i <= m; ++i)
        ref[i].assign(model.blocks.tableau[i], model.blocks.tableau[i] + N + 1);
      std::vector<std::int32_t> ref_base(model.blocks.base, model.blocks.base + m);
      double** t = model.blocks.tableau;
      std::int32_t* base = model.blocks.base;
      const std::string where =
          "threads " + std::to_string(threads) + " round " + std::to_string(round);

      auto expect_same = [&](const char* stage) {
        for (int i = 0; i <= m; ++i) {
          EXPECT_EQ(base[i < m ? i : 0], ref_base[i < m ? i : 0]) << where << " " << stage;
          for (int j = 0; j <= N; ++j) {
            ASSERT_EQ(t[i][j], ref[i][j]) << where << " " << stage << " cell " << i << "," << j;
          }
        }
      };
      int ref_pivots = 0;
      std::int32_t before = engine.pivot_count;
      ASSERT_EQ(simplex(engine, t, base, m, N), reference_simplex(ref, ref_base, m, N, ref_pivots))
          << where;
      expect_same("phase I");
      const check_outcome checked = check(engine, t, base, m, N);
      ASSERT_EQ(checked, reference_check(ref, ref_base, m, N, ref_pivots)) << where;
      expect_same("check");
      if (checked == check_outcome::basis_found) {
        set_up_phase2(t, model.blocks.costi, m, model.p, model.a, N);
        std::vector<double*> rows;
        for (auto& row : ref) rows.push_back(row.data());
        set_up_phase2(rows.data(), model.blocks.costi, m, model.p, model.a, N);
        ASSERT_EQ(simplex(engine, t, base, m, model.a),
                  reference_simplex(ref, ref_base, m, model.a, ref_pivots))
            << where;
        expect_same("phase II");
      }
      EXPECT_EQ(engine.pivot_count - before, ref_pivots) << where;
    }
    // Tableaus of no graph: random columns beside a slack basis, where any
    // column, the first included, can enter at any step.
    for (int round = 0; round < 200; ++round) {
      const int m = 2 + round % 11, n = 2 + round % 7, v = n + m;
      dense ref(static_cast<std::size_t>(m + 1),
                std::vector<double>(static_cast<std::size_t>(v + 1)));
      std::vector<std::int32_t> ref_base(static_cast<std::size_t>(m));
      for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) ref[i][j] = random_cell(gen);
        ref[i][n + i] = 1;
        ref[i][v] = static_cast<double>(gen() % 10);
        ref_base[i] = n + i;
      }
      for (int j = 0; j < n; ++j) ref[m][j] = static_cast<double>(static_cast<int>(gen() % 11) - 5);
      table fast(ref);
      std::vector<std::int32_t> base = ref_base;
      int ref_pivots = 0;
      const std::int32_t before = engine.pivot_count;
      ASSERT_EQ(simplex(engine, fast.data(), base.data(), m, v),
                reference_simplex(ref, ref_base, m, v, ref_pivots));
      EXPECT_EQ(base, ref_base) << "round " << round;
      EXPECT_EQ(fast.cells, ref) << "round " << round;
      EXPECT_EQ(engine.pivot_count - before, ref_pivots) << "round " << round;
    }
    EXPECT_EQ(engine.tie_rule_switches, 0) << "threads " << threads;
  }
}

namespace {

// A random tableau beside a slack basis: m rows of n columns of random
// cells, the slacks, the right-hand side; the cost row over the n columns.
struct slack_tableau {
  dense cells;
  std::vector<std::int32_t> base;
  int m, v;
};

slack_tableau random_slack_tableau(std::mt19937& gen, int m, int n) {
  slack_tableau t{dense(static_cast<std::size_t>(m + 1),
                        std::vector<double>(static_cast<std::size_t>(n + m + 1))),
                  std::vector<std::int32_t>(static_cast<std::size_t>(m)), m, n + m};
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) t.cells[i][j] = random_cell(gen);
    t.cells[i][n + i] = 1;
    t.cells[i][t.v] = static_cast<double>(gen() % 10);
    t.base[i] = n + i;
  }
  for (int j = 0; j < n; ++j) t.cells[m][j] = static_cast<double>(static_cast<int>(gen() % 11) - 5);
  return t;
}

// What an engine leaves of a run on each tableau.
struct solved {
  simplex_outcome outcome;
  slack_tableau end;
  bool operator==(const solved& other) const {
    return outcome == other.outcome && end.cells == other.end.cells && end.base == other.end.base;
  }
};

// The tableaus solved one after the other by the engine, every pivot shared
// among its threads (threads > 1); its pivot count is left in pivots.
std::vector<solved> solve_all(simplex_engine& engine, const std::vector<slack_tableau>& all,
                              int threads, std::int32_t& pivots) {
  engine.passes.set_parallelism(threads > 1 ? 0 : 1L << 40, threads, threads > 1);
  std::vector<solved> results;
  for (const slack_tableau& t : all) {
    solved s{simplex_outcome::optimal, t};
    table cells(s.end.cells);
    s.outcome = simplex(engine, cells.data(), s.end.base.data(), t.m, t.v);
    s.end.cells = cells.cells;
    results.push_back(std::move(s));
  }
  pivots = engine.pivot_count;
  return results;
}

}  // namespace

TEST(FlowSimplex, EnginesOfOneProcessKeepTheirOwnState) {
  // Two tolerances that flush different cells (tenths and thirds are zeros
  // to the larger one). Each engine alone on one thread, then both at once
  // on two threads of the process, each sharing its pivots among three
  // threads of its own: each gives the tableaus, bases and pivot count it
  // gives alone, and the program's tolerance is left as it was.
  std::mt19937 gen(41);
  std::vector<slack_tableau> all;
  for (int round = 0; round < 80; ++round) {
    all.push_back(random_slack_tableau(gen, 2 + round % 11, 2 + round % 7));
  }
  const double tolerances[2] = {default_eps, 0.5};
  std::vector<solved> alone[2], together[2];
  std::int32_t alone_pivots[2], together_pivots[2];
  for (int k = 0; k < 2; ++k) {
    simplex_engine engine(tolerances[k]);
    alone[k] = solve_all(engine, all, 1, alone_pivots[k]);
  }
  ASSERT_NE(alone[0], alone[1]) << "the tolerances must make a difference";
  {
    simplex_engine first(tolerances[0]), second(tolerances[1]);
    std::thread other([&] { together[1] = solve_all(second, all, 3, together_pivots[1]); });
    together[0] = solve_all(first, all, 3, together_pivots[0]);
    other.join();
  }
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(together_pivots[k], alone_pivots[k]) << "tolerance " << tolerances[k];
    ASSERT_EQ(together[k].size(), alone[k].size());
    for (std::size_t x = 0; x < all.size(); ++x) {
      EXPECT_TRUE(together[k][x] == alone[k][x])
          << "tolerance " << tolerances[k] << " tableau " << x;
    }
  }
  EXPECT_EQ(eps, default_eps);
}

}  // namespace flow
