// The two-phase simplex engine on the dense tableau.
//
// A call covers m constraint rows and v variable columns: rows 0 to m - 1 are
// the equations and row m the cost row; columns 0 to v - 1 the variables and
// column v the right-hand side. base[i] is the column of the variable in the
// basis of row i, whose value is the cell of row i in column v; the cost-row
// cell of column j is the reduced cost of variable j and the one of column v
// minus the objective value.
//
// Arithmetic on cells is evaluated in long double (80-bit extended on x86)
// and rounded to double once, when the cell is stored:
//   pivot     T[i][j] - T[r][j] * T[i][c] / T[r][c]   (product, division,
//             subtraction in that order); the pivot row T[r][j] / T[r][c]
//   pricing   T[m][j] - c * T[i][j]
//   ratios    T[i][v] / T[i][e], compared in long double
// A cell is taken as zero only where it passes through the engine's round_z.
//
// Everything the engine keeps from one call to the next is in one
// simplex_engine, which the run creates and hands to every call.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

#include "flow/dense/row_pass.h"
#include "flow/dense/types.h"

namespace flow {

// The run's figures for a reader on another thread (the status line): the
// pivot count and the objective cell (the cost row's right-hand side) of the
// tableau, stored after each pivot of simplex and check. Relaxed: a reader
// sees recent values, not always the two of one pivot.
struct pivot_figures {
  std::atomic<std::int32_t> pivots{0};
  std::atomic<double> objective{0};
};

// The state of the engine for one run of the dense method.
struct simplex_engine {
  // With the zero tolerance the run was given (-e).
  explicit simplex_engine(double tolerance) : eps(tolerance) {}

  // Flushes *value to 0.0 when its magnitude is below eps; gives it as it
  // then is. The cell keeps the zero for every later computation.
  double round_z(double* value) const {
    if (std::fabs(*value) < eps) *value = 0.0;
    return *value;
  }

  // The zero tolerance of the engine's round_z: the run's, or for a while
  // the one of refine's second look.
  double eps;
  // Pivot operations of both phases and of the test between them, counted
  // modulo 2^32.
  std::int32_t pivot_count = 0;
  // Calls of simplex that came back to a state and took the smallest-index
  // rule for their ties (see simplex), counted modulo 2^32 like pivot_count.
  std::int32_t tie_rule_switches = 0;
  pivot_figures latest_pivot;
  row_passes passes;  // the threads and lists of the pivots
};

// Outcome of simplex.
enum class simplex_outcome {
  optimal,    // no reduced cost below zero
  unbounded,  // the entering column has no cell above zero
  cycling,    // a basis came back with the objective where it was, under
              // both tie rules
};

// Outcome of check.
enum class check_outcome {
  basis_found,        // phase I reached zero; no artificial variable left in the basis
  no_basic_solution,  // the phase-I objective is not zero, or an artificial variable
                      // cannot leave the basis
};

// One pivot step on cell (r, c) over rows 0 to rows - 1 and columns 0 to
// cols - 1, and one more in the engine's pivot_count. Only the rows with a nonzero cell in
// column c and the columns with a nonzero cell in row r change; on a large
// tableau the rows are shared among a pool of threads (row_pass.h). The result
// is the same cell for cell.
void pivot(simplex_engine& engine, double** tableau, int r, int c, int rows, int cols);

// Simplex iterations from the basis in base: first negative reduced cost
// enters, the minimum ratio leaves (the lower row on a tie), pivot. Gives
// optimal, unbounded or cycling (below); tableau and base are updated in place. Each pivot and
// the next ratio test's flushes and ratios are one pass over the rows.
//
// A degenerate tableau can make these rules cycle: a run of pivots that
// leave the objective cell as it is, bit for bit, comes back to a basis it
// has had. When a basis comes back so, the rest of the call takes a tie of
// ratios to the row whose basic column is the lowest (with the entering
// rule, the smallest-index rule, which in exact arithmetic cannot cycle);
// a run that ends without a basis coming back is not touched. A basis that
// comes back with the objective cell as it was but other cells changed by
// rounding is in exact terms the same state: 64 such returns count as one
// that comes back whole. When a basis comes back under that rule too
// (rounding), the result is cycling.
simplex_outcome simplex(simplex_engine& engine, double** tableau, std::int32_t* base, int m, int v);

// The exit code of a run whose simplex call ends with outcome: 0 for
// optimal, exit_unbounded, exit_cycling.
int exit_code_of(simplex_outcome outcome);

// After phase I (N phase-I columns): no_basic_solution when the phase-I
// objective is not zero, or when an artificial variable in the basis has no
// nonzero cell among the arc and slack columns to leave by; otherwise every
// artificial variable is pivoted out of the basis and the result is
// basis_found.
check_outcome check(simplex_engine& engine, double** tableau, std::int32_t* base, int m, int N);

// Sets up phase II in place: the arc costs in the cost row, zero for the
// slacks and the right-hand side, and the right-hand side moved from column
// N to column a = p + q.
void set_up_phase2(double** tableau, const double* costi, int m, int p, int a, int N);

}  // namespace flow
