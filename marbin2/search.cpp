// marbin2's walk with the cuts that skip the branches reaching no set.
// Entries of x above the diagonal are decided depth first in row-major order:
// (0,1), (0,2), ..., (0,n-1), (1,2), ..., (n-2,n-1). Every store goes through
// imposta, which polls the stop key.
#include "marbin2/search.h"

#include <cstring>

#include "common/errore.h"
#include "marbin2/neighbours.h"
#include "marbin2/run.h"
#include "marbin2/tree.h"
#include "platform/console.h"

namespace marbin2 {

using namespace integer;

namespace {

// What the cuts know of the candidate pairs, worked out once before the walk.
std::int16_t candidates_after[MAX_NODI]
                             [MAX_NODI];  // candidate pairs after (i, j) in the walk's order
bool last_of_i[MAX_NODI][MAX_NODI];       // (i, j) is node i's last candidate pair
bool last_of_j[MAX_NODI][MAX_NODI];       // (i, j) is node j's last candidate pair
std::int16_t next_candidate[MAX_NODI]
                           [MAX_NODI + 1];  // first candidate column from j on in row i, or nnodi
bool no_set_reachable;                      // no set can reach verifica at all

std::int16_t untouched;  // nodes below nnodi that no chosen pair touches

}  // namespace

std::uint16_t neighbours[MAX_NODI];

void prepare_walk() {
  build_candidates();
  std::memset(candidates_after, 0, sizeof candidates_after);
  std::memset(last_of_i, 0, sizeof last_of_i);
  std::memset(last_of_j, 0, sizeof last_of_j);
  std::memset(neighbours, 0, sizeof neighbours);
  untouched = nnodi > 0 ? nnodi : 0;
  // Backwards over the walk's order: the first time a node is met is its last
  // candidate pair.
  int following = 0;
  bool seen[MAX_NODI] = {};
  for (int i = nnodi - 2; i >= 0; --i) {
    for (int j = nnodi - 1; j > i; --j) {
      candidates_after[i][j] = static_cast<std::int16_t>(following);
      if (a[i][j] == 0) continue;
      ++following;
      last_of_i[i][j] = !seen[i];
      last_of_j[i][j] = !seen[j];
      seen[i] = true;
      seen[j] = true;
    }
  }
  for (int i = 0; i < nnodi - 1; ++i) {
    next_candidate[i][nnodi] = nnodi;
    for (int j = nnodi - 1; j > i; --j)
      next_candidate[i][j] = a[i][j] ? j : next_candidate[i][j + 1];
  }
  // No set at all: fewer than two nodes, too few candidate pairs, or a node
  // without any.
  no_set_reachable = nnodi < 2 || following < nnodi - 1;
  for (int n = 0; n < nnodi; ++n) {
    if (!seen[n]) no_set_reachable = true;
  }
}

void calcola(std::int16_t n) {
  if (n == 0 && no_set_reachable) {
    // The plain walk would still store at least once with two nodes or
    // more, and so answer a key already waiting.
    if (nnodi >= 2) stop_key_test();
    return;
  }
  if (n == nnodi - 1) {
    if (base_arc == nnodi - 1 && is_isolato(n) == 0) verifica();
    return;
  }
  distrib_row(n, static_cast<std::int16_t>(n + 1));
}

void distrib_row(std::int16_t row, std::int16_t h) {
  h = next_candidate[row][h];
  if (h == nnodi) {
    if (is_isolato(row) == 0) calcola(static_cast<std::int16_t>(row + 1));
    return;
  }
  for (std::int16_t val = 0; val <= a[row][h]; ++val) {
    imposta(row, h, val);
    int missing = nnodi - 1 - base_arc;  // pairs still to choose
    if (missing < 0) continue;
    if (missing == 0) {
      // Every later pair stays out: the set is complete here.
      if (untouched == 0) verifica();
      continue;
    }
    if (missing > candidates_after[row][h] || 2 * missing < untouched) continue;
    if (val == 0 && ((last_of_i[row][h] && neighbours[row] == 0) ||
                     (last_of_j[row][h] && neighbours[h] == 0))) {
      continue;
    }
    distrib_row(row, static_cast<std::int16_t>(h + 1));
  }
  imposta(row, h, 0);
}

void imposta(std::int16_t i, std::int16_t j, std::int16_t val) {
  if (x[i][j] == 0 && val == 1) {
    ++base_arc;
    if (neighbours[i] == 0) --untouched;
    if (neighbours[j] == 0) --untouched;
    neighbours[i] = static_cast<std::uint16_t>(neighbours[i] | 1u << j);
    neighbours[j] = static_cast<std::uint16_t>(neighbours[j] | 1u << i);
  } else if (x[i][j] == 1 && val == 0) {
    --base_arc;
    neighbours[i] = static_cast<std::uint16_t>(neighbours[i] & ~(1u << j));
    neighbours[j] = static_cast<std::uint16_t>(neighbours[j] & ~(1u << i));
    if (neighbours[i] == 0) ++untouched;
    if (neighbours[j] == 0) ++untouched;
  }
  x[i][j] = val;
  stop_key_test();
}

int run(int argc, char** argv) { return run_walk(argc, argv, prepare_walk, calcola); }

}  // namespace marbin2
