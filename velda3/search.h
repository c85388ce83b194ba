// The search of velda3: candidate basic solutions of the loaded graph, walked
// once per pass with a step per bound range that shrinks as the pass number
// grows.
//
// Flows are fixed node by node, for node n first its total outflow, then its
// row right of the diagonal, then its column below it; the last entry of each
// row and column part takes the exact rest. Every store into x goes through
// imposta, which keeps in_base and base_arc and polls the stop key. x, in_base
// and base_arc are single copies that are never restored when a deeper call
// returns: the pruning by base_arc sees whatever the latest deeper attempt left
// in the entries the branch has not reached yet, and the listing depends on it.
// All numbers are 16-bit and their sums wrap.
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace velda3 {

extern std::int16_t pass;       // number of the pass under way, from 1
extern std::int16_t f_tot_max;  // sum of the positive supplies
// 1 when the value imposta last stored in x[i][j] is not extreme, else 0;
// 0 for an entry never stored.
extern std::int8_t in_base[integer::MAX_NODI][integer::MAX_NODI];
// Moves by +1 when an entry goes from an extreme value to one that is not,
// by -1 the other way; starts at 0 with x all zero.
extern std::int16_t base_arc;

// Decides node n and the nodes after it; at the last node tests its balance
// and isolation and prints the flow.
void calcola(std::int16_t n);
// Shares the outflow fl still to place from node row over x[row][h] to
// x[row][nnodi - 1]; then goes on to the column of row.
void distrib_row(std::int16_t fl, std::int16_t row, std::int16_t h);
// Shares the inflow fl that node col still needs over x[h][col] to
// x[nnodi - 1][col]; then goes on to node col + 1.
void distrib_col(std::int16_t fl, std::int16_t col, std::int16_t h);
// Stores val into x[i][j], keeps in_base and base_arc, polls the stop key.
void imposta(std::int16_t i, std::int16_t j, std::int16_t val);
// 1 when val is one of the bounds of (i, j) and not f_tot_max, else 0.
std::int16_t is_estremo(std::int16_t val, std::int16_t i, std::int16_t j);
// 1 when no entry of row n or column n is in the base, else 0.
std::int16_t is_isolato(std::int16_t n);
// Sets rows and columns n to nnodi - 1 of x to 0, through imposta.
void azzera_sub_mat(std::int16_t n);
// The step of this pass over the range from min to max: the range divided by
// pass, rounded half up, and 1 where that gives 0.
std::int16_t var_step(std::int16_t min, std::int16_t max);
// var_step at pass p.
inline std::int16_t step_at_pass(std::int16_t min, std::int16_t max, int p) {
  // Divided and rounded in floating point, then cut toward zero.
  double exact = static_cast<double>(max - min) / p + 0.5;
  auto r = static_cast<std::int16_t>(static_cast<int>(exact));
  return r == 0 ? std::int16_t{1} : r;
}

#ifdef VELDA3_COUNT_STORES
// Calls of imposta so far (benchmark builds only).
extern unsigned long long stores;
#endif

}  // namespace velda3
