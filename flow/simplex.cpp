// The rules of the simplex method in the order it runs them: entering
// column, leaving row, pivot; the test after phase I; the set-up of phase II.
#include "flow/simplex.h"

#include <cstdint>

#include "flow/row_pass.h"
#include "flow/row_update.h"
#include "flow/tolerance.h"

std::int32_t pivot_count = 0;

namespace {

// Entering column: the first negative reduced cost, v when there is none.
int entering_column(double* cost, int v) {
  int e = 0;
  while (e < v && !(round_z(&cost[e]) < 0)) ++e;
  return e;
}

// Counted modulo 2^32, so that a run past 2^31 pivots does not overflow.
void count_pivot() {
  pivot_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(pivot_count) + 1u);
}

}  // namespace

void pivot(double** tableau, int r, int c, int rows, int cols) {
  pivot_rows(tableau, r, c, rows, cols);
  count_pivot();
}

simplex_outcome simplex(double** tableau, std::int32_t* base, int m, int v) {
  double* cost = tableau[m];
  // Sign normalisation: every right-hand side at or above zero. A residue
  // below eps is flushed first, so that a row is never turned round for it.
  for (int i = 0; i < m; ++i) {
    double* row = tableau[i];
    if (round_z(&row[v]) < 0) {
      for (int j = 0; j <= v; ++j) row[j] = -row[j];
    }
  }
  // Pricing: the cost row becomes the reduced costs of the basis.
  for (int i = 0; i < m; ++i) {
    const wide c = cost[base[i]];
    const double* row = tableau[i];
    for (int j = 0; j <= v; ++j) cost[j] = static_cast<double>(cost[j] - c * row[j]);
  }

  // Each step: the entering column (the first negative reduced cost), the
  // leaving row (the ratio test on it over every row), the pivot. The pass
  // that makes a pivot also does the next ratio test's work on each row, so
  // a row is visited once per step; while the rows change, the calling
  // thread updates the cost row, whose reduced costs give the next entering
  // column.
  row_steps steps(tableau, m, v);
  int e = entering_column(cost, v);
  if (e < v) steps.views(e);
  struct cost_row {
    double* cost;
    int v;
    int e;
    const pivot_data* pivot;
  } next{cost, v, e, nullptr};
  for (;;) {
    if (e == v) {
      // At the optimum the scan for a first candidate passes over the
      // right-hand sides, flushing them up to the first positive one.
      int i = 0;
      while (i < m && !(round_z(&tableau[i][v]) > 0)) ++i;
      return simplex_outcome::optimal;
    }
    const int r = steps.leaving();
    if (r == m) return simplex_outcome::unbounded;
    base[r] = e;
    next.e = e;
    next.pivot = &steps.pivot_row();
    steps.step(r, e, [](void* context) {
      auto& row = *static_cast<cost_row*>(context);
      if (row.cost[row.e] != 0) {
        update_by_pivot(row.cost, row.cost[row.e], *row.pivot);
        row.cost[row.e] = 0.0;
      }
      row.e = entering_column(row.cost, row.v);
      return row.e < row.v ? row.e : -1;
    }, &next);
    count_pivot();
    e = next.e;
  }
}

check_outcome check(double** tableau, std::int32_t* base, int m, int N) {
  if (round_z(&tableau[m][N]) != 0) return check_outcome::no_basic_solution;
  const int a = N - m;  // arc and slack columns
  for (;;) {
    // The first row whose variable in the basis is artificial.
    int i = 0;
    while (i < m && base[i] < a) ++i;
    if (i == m) return check_outcome::basis_found;
    // Its first nonzero cell among the arc and slack columns: any will do
    // as the pivot, negative or positive.
    int j = 0;
    while (j < a && round_z(&tableau[i][j]) == 0) ++j;
    if (j == a) return check_outcome::no_basic_solution;
    pivot(tableau, i, j, m + 1, N + 1);
    base[i] = j;
  }
}

void set_up_phase2(double** tableau, const double* costi, int m, int p, int a, int N) {
  double* cost = tableau[m];
  for (int j = 0; j <= a; ++j) cost[j] = j < p ? costi[j] : 0.0;
  for (int i = 0; i < m; ++i) tableau[i][a] = tableau[i][N];
}
