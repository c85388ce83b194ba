// Sums over the flow matrix x, in 16 bits (they wrap as the tables' numbers
// do), over the first nnodi rows and columns.
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace integer {
inline namespace MINFLOW_NODES {

// Outflow of node row: x[row][0] + ... + x[row][nnodi - 1].
inline std::int16_t somma_row(std::int16_t row) {
  std::int16_t sum = 0;
  for (int i = 0; i < nnodi; ++i) sum = static_cast<std::int16_t>(sum + x[row][i]);
  return sum;
}

// Inflow of node col: x[0][col] + ... + x[nnodi - 1][col].
inline std::int16_t somma_col(std::int16_t col) {
  std::int16_t sum = 0;
  for (int i = 0; i < nnodi; ++i) sum = static_cast<std::int16_t>(sum + x[i][col]);
  return sum;
}

// x[row][0] + ... + x[row][h]; 0 when h is below 0.
inline std::int16_t inizio_row(std::int16_t row, std::int16_t h) {
  std::int16_t sum = 0;
  for (int i = 0; i <= h; ++i) sum = static_cast<std::int16_t>(sum + x[row][i]);
  return sum;
}

// x[0][col] + ... + x[h][col]; 0 when h is below 0.
inline std::int16_t inizio_col(std::int16_t col, std::int16_t h) {
  std::int16_t sum = 0;
  for (int i = 0; i <= h; ++i) sum = static_cast<std::int16_t>(sum + x[i][col]);
  return sum;
}

}  // namespace MINFLOW_NODES
}  // namespace integer
