// marbin2's walk over the sets of node pairs that could be the edges of a
// spanning tree.
//
// The graph is taken as undirected: a pair {i, j} is a candidate when arc i->j
// or arc j->i has an upper bound above 0. The walk decides x[i][j] for every
// i < j in row-major order, leaving a pair out before taking it, and hands to
// verifica every set of exactly nnodi - 1 pairs that touches every node.
// verifica (tree.h) tells the spanning trees among them apart and lists those
// whose flows respect the bounds.
//
// The walk comes in two libraries that hand the same sets to verifica in the
// same order, each with its own tree test. The plain walk (marbin2_plain:
// plain_search.cpp, plain_tree.cpp, in namespace marbin2::plain) cuts only a
// branch that holds nnodi pairs and a finished row whose node no pair
// touches; it is the reference of the tests and the baseline of the
// benchmark. The program's walk (marbin2_search: search.cpp, tree.cpp) also
// cuts, right after each store, every branch that can no longer reach such a
// set: too few candidate pairs left, a node whose last candidate pair has
// been left out untouched, more untouched nodes than the pairs still to
// choose can cover. It passes over the pairs that are no candidates, which
// stay 0, and a branch whose set is already complete goes to verifica at once
// instead of storing its trailing zeros. Both poll the stop key on every
// store they make.
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace marbin2 {

// Candidate matrix, symmetric, 0 or 1.
extern std::int16_t a[integer::MAX_NODI][integer::MAX_NODI];
extern std::int16_t base_arc;  // number of pairs chosen in x

// --- the program's walk (search.cpp); the plain walk's below, in plain

// Builds a from the upper bounds of the first nnodi nodes (and the tables of
// the cuts), and sets the walk's bookkeeping for an all-zero x.
void prepare_walk();

// Completes row n of x and the rows after it; at the last row hands a full
// set that touches every node to verifica.
void calcola(std::int16_t n);

// Decides x[row][h] (0, then 1 for a candidate pair) and the rest of the row
// after it; leaves x[row][h] at 0 on return.
void distrib_row(std::int16_t row, std::int16_t h);

// Sets x[i][j] to val (0 or 1), keeps base_arc up to date and polls the
// keyboard: ESC ends the program with code 5, other keys are dropped.
void imposta(std::int16_t i, std::int16_t j, std::int16_t val);

// 1 when node n belongs to no chosen pair, else 0. Inline: both walks call it
// on every finished row.
inline std::int16_t is_isolato(std::int16_t n) {
  using integer::x;
  for (int i = 0; i < n; ++i) {
    if (x[i][n] != 0) return 0;
  }
  for (int i = n + 1; i < integer::nnodi; ++i) {
    if (x[n][i] != 0) return 0;
  }
  return 1;
}

// The plain walk: the same entry points, without the cuts.
namespace plain {
void prepare_walk();
void calcola(std::int16_t n);
void distrib_row(std::int16_t row, std::int16_t h);
void imposta(std::int16_t i, std::int16_t j, std::int16_t val);
}  // namespace plain

// --- shared by both walks (walk.cpp)

// Sets a from the upper bounds of the first nnodi nodes and base_arc to 0.
void build_candidates();

}  // namespace marbin2
