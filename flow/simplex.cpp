// Pivot, simplex iterations, the test after phase I and the set-up of phase II.
#include "flow/simplex.h"

#include <cstdint>

#include "flow/row_pass.h"
#include "flow/row_update.h"
#include "flow/tolerance.h"

namespace {

// Entering column: the first negative reduced cost, v when there is none.
int entrante(double* cost, int v) {
  int e = 0;
  while (e < v && !(round_z(&cost[e]) < 0)) ++e;
  return e;
}

}  // namespace

void pivot(double** tableau, int r, int c, int rows, int cols) { pivot_rows(tableau, r, c, rows, cols); }

esito simplex(double** tableau, std::int32_t* base, int m, int v) {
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
  // ratio test on it over every row, the pivot. The pass that makes a pivot
  // also does the next ratio test's work on each row, so a row is visited
  // once per step; while the rows change, the calling thread updates the
  // cost row, whose reduced costs give the next entering column.
  row_steps steps(tableau, m, v);
  int e = entrante(cost, v);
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
      return ottimo;
    }
    const int r = steps.leaving();
    if (r == m) return illimitato;
    base[r] = e;
    next.e = e;
    next.pivot = &steps.pivot_row();
    steps.step(r, e, [](void* context) {
      auto& row = *static_cast<cost_row*>(context);
      if (row.cost[row.e] != 0) {
        aggiorna_riga(row.cost, row.cost[row.e], *row.pivot);
        row.cost[row.e] = 0.0;
      }
      row.e = entrante(row.cost, row.v);
      return row.e < row.v ? row.e : -1;
    }, &next);
    e = next.e;
  }
}

esito check(double** tableau, std::int32_t* base, int m, int N) {
  if (round_z(&tableau[m][N]) != 0) return illimitato;
  const int a = N - m;  // arc and slack columns
  for (;;) {
    int i = 0;
    while (i < m && base[i] < a) ++i;
    // Any nonzero cell will do as the pivot, negative or positive.
    int j = 0;
    while (j < a && round_z(&tableau[i][j]) == 0) ++j;
    if (i == m) return ottimo;
    if (j == a) return illimitato;
    pivot(tableau, i, j, m + 1, N + 1);
    base[i] = j;
  }
}

void prepara_fase2(double** tableau, const double* costi, int m, int p, int a, int N) {
  double* cost = tableau[m];
  for (int j = 0; j <= a; ++j) cost[j] = j < p ? costi[j] : 0.0;
  for (int i = 0; i < m; ++i) tableau[i][a] = tableau[i][N];
}
