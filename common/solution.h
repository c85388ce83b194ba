// Solution block shared by the integer solvers.
//
// Each accepted solution is printed as a numbered block at a fixed screen row,
// over the block before it: the header with the running count, then one line
// per matrix row with every entry followed by a tab, then an empty line.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/graph.h"

namespace integer {
inline namespace MINFLOW_NODES {

// Number of solutions printed so far; stampa_risultato adds 1 before printing.
extern std::int32_t count;

// What a program's block looks like: the header is before_count, the count as
// "%ld" prints it, then after_count.
struct solution_block {
  int row;  // screen row of the header
  std::string_view before_count;
  std::string_view after_count;
  const std::int16_t (*matrix)[MAX_NODI];  // the printed matrix
};

// Prints the next numbered block of block.matrix, nnodi by nnodi.
void stampa_risultato(const solution_block& block);

}  // namespace MINFLOW_NODES
}  // namespace integer
