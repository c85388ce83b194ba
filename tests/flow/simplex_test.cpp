// The simplex engine: the pivot against a plain dense one, and the rules
// that decide which pivots are taken.
#include "flow/simplex.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>
#include <vector>

#include "flow/tolerance.h"
#include "test_model.h"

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

struct parallel_guard {
  ~parallel_guard() { imposta_parallelismo(soglia_parallela, 0); }
};

}  // namespace

TEST(FlowSimplex, PivotMatchesTheDenseRuleCellForCell) {
  parallel_guard guard;
  std::mt19937 gen(7);
  // Pivot cells: 1, a power of two, and ones whose division rounds.
  const double pivots[] = {1.0, -1.0, 0.5, -4.0, 0.1, 1.0 / 3, -0.7};
  for (int threads : {1, 3}) {
    // With threads, every pivot is shared, however small.
    imposta_parallelismo(threads > 1 ? 0 : 1L << 40, threads);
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
        const std::int32_t before = pivot_count;
        const int pr = (r + step) % rows;
        const int pc = (c + 2 * step) % cols;
        if (fast.cells[pr][pc] == 0) fast.cells[pr][pc] = slow[pr][pc] = 0.1;
        pivot(fast.data(), pr, pc, rows, cols);
        dense_pivot(slow, pr, pc);
        EXPECT_EQ(pivot_count, before + 1);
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
  table t({{2, 4, 9}, {1, 3, 9}, {9, 9, 9}});
  pivot(t.data(), 0, 0, 2, 2);
  EXPECT_EQ(t.cells[0][0], 1.0);
  EXPECT_EQ(t.cells[0][1], 2.0);
  EXPECT_EQ(t.cells[1][1], 1.0);
  EXPECT_EQ(t.cells[0][2], 9.0);
  EXPECT_EQ(t.cells[2][0], 9.0);
}

TEST(FlowSimplex, TheFirstNegativeReducedCostEnters) {
  // Column 1 has the most negative cost, but column 0 comes first: three
  // pivots, where entering column 1 first would reach the optimum in one.
  table t({
      {1, 1, 1, 0, 4},
      {1, 0, 0, 1, 3},
      {-1, -5, 0, 0, 0},
  });
  std::int32_t base[] = {2, 3};
  const std::int32_t before = pivot_count;
  ASSERT_EQ(simplex(t.data(), base, 2, 4), ottimo);
  EXPECT_EQ(pivot_count - before, 3);
  EXPECT_EQ(base[0], 1);
  EXPECT_EQ(base[1], 3);
  EXPECT_EQ(t.cells[2][4], 20.0);  // minus the objective, -5 x 4
}

TEST(FlowSimplex, TheLowerRowKeepsATie) {
  // Rows 0 and 1 both give the ratio 2 in column 0.
  table t({
      {1, 1, 0, 2},
      {2, 0, 1, 4},
      {-1, 0, 0, 0},
  });
  std::int32_t base[] = {1, 2};
  ASSERT_EQ(simplex(t.data(), base, 2, 3), ottimo);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(base[1], 2);
}

TEST(FlowSimplex, AColumnWithoutAPositiveCellIsUnbounded) {
  // The only positive cell of the entering column is below eps.
  table t({
      {-1, 1, 1},
      {1e-9, 0, 1},
      {-1, 0, 0},
  });
  std::int32_t base[] = {1, 1};
  EXPECT_EQ(simplex(t.data(), base, 2, 2), illimitato);
  EXPECT_EQ(t.cells[1][0], 0.0);  // flushed where the scan passed
}

TEST(FlowSimplex, ARoundingResidueInTheRightHandSideDoesNotTurnTheRowRound) {
  // Turned round for -2e-16, the row would hold -1 in its own basic column
  // and column 0 would find no positive cell: a false "unbounded".
  table t({
      {1, 1, -2e-16},
      {-1, 0, 0},
  });
  std::int32_t base[] = {1};
  ASSERT_EQ(simplex(t.data(), base, 1, 2), ottimo);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(t.cells[0][1], 1.0);
  EXPECT_EQ(t.cells[0][2], 0.0);
}

TEST(FlowSimplex, ANegativeRightHandSideTurnsItsRowRound) {
  table t({
      {-1, 1, -3},
      {1, 0, 0},
  });
  std::int32_t base[] = {1};
  ASSERT_EQ(simplex(t.data(), base, 1, 2), ottimo);
  EXPECT_EQ(t.cells[0][0], 1.0);
  EXPECT_EQ(t.cells[0][1], -1.0);
  EXPECT_EQ(t.cells[0][2], 3.0);
}

TEST(FlowSimplex, CheckPivotsArtificialsOutOnAnyNonzeroCell) {
  // m = 1, N = 2: column 0 is an arc, column 1 the artificial of row 0.
  table negative({{-0.5, 1, 0}, {0, 0, 0}});
  std::int32_t base[] = {1};
  ASSERT_EQ(check(negative.data(), base, 1, 2), ottimo);
  EXPECT_EQ(base[0], 0);
  EXPECT_EQ(negative.cells[0][1], -2.0);

  table tiny({{1e-9, 1, 0}, {0, 0, 0}});
  base[0] = 1;
  EXPECT_EQ(check(tiny.data(), base, 1, 2), illimitato);
  EXPECT_EQ(tiny.cells[0][0], 0.0);

  table infeasible({{1, 1, 0}, {0, 0, -1e-6}});
  base[0] = 1;
  EXPECT_EQ(check(infeasible.data(), base, 1, 2), illimitato);
}

TEST(FlowSimplex, ExampleRunsThroughBothPhases) {
  loaded_model model = load_model("3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n");
  ASSERT_EQ(model.result.code, 0);
  double** t = model.blocks.tableau;
  std::int32_t* base = model.blocks.base;
  const std::int32_t before = pivot_count;
  ASSERT_EQ(simplex(t, base, model.m, model.N), ottimo);
  EXPECT_EQ(pivot_count - before, 3);
  EXPECT_EQ(base[0], 2);
  EXPECT_EQ(base[1], 1);
  EXPECT_EQ(base[2], 0);
  ASSERT_EQ(check(t, base, model.m, model.N), ottimo);
  prepara_fase2(t, model.blocks.costi, model.m, model.p, model.a, model.N);
  EXPECT_EQ(t[3][0], 1.0);
  EXPECT_EQ(t[3][2], 3.0);
  EXPECT_EQ(t[3][4], 0.0);
  EXPECT_EQ(t[2][4], 3.0);  // the right-hand side moved from column 7
  ASSERT_EQ(simplex(t, base, model.m, model.a), ottimo);
  EXPECT_EQ(pivot_count - before, 3);
  EXPECT_EQ(t[3][4], -9.0);
}
