// The update of one tableau row by a pivot:
//
//   T[i][j] = T[i][j] - T[r][j] * T[i][c] / T[r][c]
//
// evaluated in wide (product, division, subtraction, each rounded to wide)
// and rounded to double once, at the store. Only the columns where the pivot
// row is nonzero are visited.
//
// On x86-64 processors with AVX2 and FMA, half of the cells are computed
// four at a time in double-double arithmetic while the x87 unit works on the
// other half beside the vector units. The vector form carries the quotient
// and the difference with about 100 bits, and keeps the double so found only
// when the exact value lies far enough inside its rounding interval that the
// three roundings to 64 bits (each off by at most 2^-64 of its result)
// cannot move it out. The other cells -- ties and near-ties, results that
// cancel to nearly nothing, values outside a safe range -- are computed in
// wide, one by one. Either way the stored double is the one the wide
// expression gives, bit for bit.
#pragma once

#include <cstddef>

#include "flow/dense/types.h"

namespace flow {

// The pivot row as the rows below it need it.
struct pivot_data {
  const int* cols;       // columns other than c where the pivot row is nonzero
  const double* values;  // the pivot row's cells in those columns
  std::size_t count;
  double divisor;     // the pivot cell
  bool power_of_two;  // the divisor is +-2^k: dividing is exact scaling
  bool vector_safe;   // divisor and values in the range of the fast path
};

// Appends the columns j in [from, to) where row[j] is nonzero to cols, and
// the cells to values, from position count on; gives the new count. Up to
// three entries past the new count may be written: the lists need room for
// to - from + 3 entries from count.
std::size_t list_cells(const double* row, int from, int to, int* cols, double* values,
                       std::size_t count);

// Fills in divisor, power_of_two and vector_safe from the other fields.
void prepare_pivot_row(pivot_data& row, double divisor);

// The choice of path of one thread's updates (update_by_pivot). A vector lane
// left to wide costs more than the whole cell costs in wide, so where many are
// left -- on small tableaus, whose cells are mostly short fractions that
// cancel -- wide is faster; where a few are, the vector form lists them and
// computes them after the others (no branch to mispredict); where almost none
// are, it computes each at once (no list to write). The share is measured over
// 1,024 vector lanes at a time; above one in eight, the next 32,768 cells
// go to wide before the vector form is tried again; above one in 64, the lanes
// left are listed.
struct path_choice {
  unsigned lanes = 0;          // vector lanes since the last measure
  unsigned left = 0;           // of them, the ones left to wide
  std::size_t wide_cells = 0;  // cells still to go to wide
  bool listed = false;         // the lanes left are listed
};

// Updates row[cols[x]] for every x; factor is the row's cell in the pivot
// column. The thread takes the vector form or wide, and in the vector form
// redoes the lanes left to wide at once or after the row, as the share of
// vector lanes that wide had to redo in its last rows says (choice, the
// thread's own); pivots on a power of two always go to wide, which then only
// scales.
void update_by_pivot(double* row, double factor, const pivot_data& pivot, path_choice& choice);

// The pivot row's own update: row[cols[x]] = values[x] / divisor in wide,
// rounded once to double; where the values are in the vector form's range,
// the same doubles come four at a time from the vector divider.
void divide_pivot_row(double* row, const pivot_data& pivot);

// The same by the vector form whenever the values are in its range (tests);
// gives whether it was. With listed, the lanes the vector form leaves to
// wide are listed and computed after the others.
bool update_by_pivot_vector(double* row, double factor, const pivot_data& pivot,
                            bool listed = false);

// The same, every cell in wide one by one (the reference for the fast path).
void update_by_pivot_wide(double* row, double factor, const pivot_data& pivot);

// Whether update_by_pivot takes the vector path on this processor.
bool vector_update_available();

}  // namespace flow
