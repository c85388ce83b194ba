// marbin2's tree test: the flows of a set of node pairs solved leaf by leaf.
//
// On a spanning tree the supplies fix the flow of every edge: a leaf's whole
// residual balance has to cross its only edge, after which the leaf and its
// edge are taken away and the balance handed to the neighbour. A positive
// residual r goes from the leaf to its neighbour, a negative one the other
// way; it is accepted only when it is not 0 and stays strictly below the
// upper bound of the arc in that direction (lower bounds and costs play no
// part). A set with a cycle comes to a point where pairs remain but no node
// has exactly one, and is rejected there.
//
// The plain walk's test (plain_tree.cpp) solves over tmp, a copy of x, with
// trova_nodo_testa (plain_tree.h). The program's (tree.cpp) takes the same
// leaves in the same order over bit sets copied from vicini (vicini.h).
#pragma once

#include <cstdint>

#include "common/graph.h"

extern std::int16_t sol[MAX_NODI][MAX_NODI];  // flows of the set under test

// Number of sets handed to verifica since the program started.
extern std::uint64_t insiemi;

// Solves the flows of the set in x by taking off the lowest-numbered leaf
// again and again, and lists sol when every flow is accepted. Leaves x and
// base_arc as they are.
void verifica();

// Lists sol as the next numbered block.
void stampa_albero();

// The flow of a leaf's edge: from the leaf to its neighbour for a positive
// residual r, the other way for a negative one.
struct flusso {
  std::int16_t da, a, valore;
};

// The flow that carries residual r of leaf foglia to vicino, in *out; false
// when it is 0 or reaches the upper bound of the arc in its direction.
inline bool flusso_foglia(int foglia, int vicino, std::int16_t r, flusso* out) {
  if (r > 0 && k[foglia][vicino][1] > r) {
    *out = {static_cast<std::int16_t>(foglia), static_cast<std::int16_t>(vicino), r};
    return true;
  }
  if (r < 0 && k[vicino][foglia][1] > -r) {
    *out = {static_cast<std::int16_t>(vicino), static_cast<std::int16_t>(foglia),
            static_cast<std::int16_t>(-r)};
    return true;
  }
  return false;
}
