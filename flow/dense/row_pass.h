// The passes over the rows that make the pivots of the simplex engine.
//
// One pass per simplex step: it makes the pivot on every row and, while the
// rows are at hand, the next ratio test's work on each of them: the row's
// cell in the next entering column passes through round_z, and a positive
// one makes the row a candidate with ratio T[i][rhs] / T[i][e] (in wide).
// Each participant of a pass -- the calling thread alone, or the threads of
// a pool on a large pivot -- keeps the best candidate of its rows (minimum
// ratio, the lower row on a tie) and lists that row's nonzero cells as the
// next pivot row would need them, while they are still in its cache. The
// caller then only compares the participants' candidates. A pivot changes a
// row other than the pivot row only where the pivot row and the pivot column
// are both nonzero: x - 0 * y / d is x again (up to the sign of a zero), so
// the other cells and the rows with a zero in the pivot column are left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "flow/dense/row_update.h"

namespace flow {

// What the passes of one engine keep from pass to pass: the pool of threads
// (started at the first shared pivot, ended with the object), each
// participant's candidate, listed pivot row and choice of path, the pass
// numbers and the settings of the threads. One object a run, so that nothing
// of a run is left for the next.
class row_passes {
 public:
  row_passes();
  ~row_passes();

  row_passes(const row_passes&) = delete;
  row_passes& operator=(const row_passes&) = delete;

  // Tuning of the pivot's threads (tests): the number of updated cells from
  // which a pivot is shared, and the number of threads taking part (1: the
  // caller alone; 0: one per usable processor, at most 16, and at most the
  // limit below). With own_shares, every thread works its own share of each
  // shared pass and takes none of the others', so that every thread's rows
  // and candidates surely take part. The pool is started at the first shared
  // pivot, with the number of threads set then.
  void set_parallelism(long min_cells, int threads, bool own_shares = false);

  // Threads of a shared pass at most, from the program's option and
  // environment; 0: no limit but the processors and 16.
  void limit_threads(int most);

  // The choice of path of the calling thread's updates (row_update.h), which
  // its own rows of every pass use too.
  path_choice& caller_path();

  struct state;  // row_pass.cpp

 private:
  friend class row_steps;
  friend void pivot_rows(row_passes& passes, double** tableau, int r, int c, int rows, int cols);

  std::unique_ptr<state> state_;
};

// The steps of one simplex call on rows 0 to rows - 1 (the cost row apart)
// and columns 0 to rhs (the last one the right-hand side); a view's cell
// whose magnitude is below zero_below is flushed to 0.
class row_steps {
 public:
  row_steps(row_passes& passes, double** tableau, int rows, int rhs, double zero_below);

  // The ratio-test views of every row on column e, without a pivot.
  void views(int e);

  // The leaving row of the last views: the first candidate, then the one of
  // minimum ratio, the lower row on a tie; `rows` when no row is a candidate.
  // With tie_keys (one per row), a tie goes to the row of the lower key
  // instead, from a scan of the flushed cells of the views.
  int leaving(const std::int32_t* tie_keys = nullptr);

  // The leaving row's cells off the entering column, as leaving() found them.
  const pivot_data& pivot_row() const { return pivot_; }

  // The pivot on (r, c), r the row leaving() gave and c the column of the
  // last views, and the views of the next entering column. The calling
  // thread runs next(context) once the other threads have started on the
  // rows: it gives the next entering column, or -1 when there is none.
  void step(int r, int c, int (*next)(void*), void* context);

 private:
  row_passes::state& passes_;
  double** tableau_;
  int rows_, rhs_;
  double zero_below_;
  int entering_ = -1;         // column of the last views
  pivot_data pivot_{};        // the leaving row's cells, when leaving() found it
  std::size_t changing_ = 0;  // rows whose cell in column entering_ is nonzero
  double* column_;            // each row's cell in column entering_, flushed
};

// One pivot on (r, c) over rows 0 to rows - 1 and columns 0 to cols - 1, with
// no ratio test after it (the pivots of check).
void pivot_rows(row_passes& passes, double** tableau, int r, int c, int rows, int cols);

// Updated cells from which a pivot is shared among threads: below it, handing
// out the work costs more than it saves.
constexpr long parallel_threshold = 16 * 1024;

}  // namespace flow
