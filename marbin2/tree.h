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
// The plain build (MARBIN2_LITERAL_SEARCH) solves over tmp, a copy of x, with
// trova_nodo_testa. The default build takes the same leaves in the same order
// over bit sets copied from vicini, the pairs that imposta keeps beside x: it
// relies on every pair having been chosen through imposta.
#pragma once

#include <cstdint>

#include "common/graph.h"

extern std::int16_t tmp[MAX_NODI][MAX_NODI];  // pairs of the set not yet solved
extern std::int16_t sol[MAX_NODI][MAX_NODI];  // flows of the set under test

// Number of sets handed to verifica since the program started.
extern std::uint64_t insiemi;

// Solves the flows of the set in x by taking off the lowest-numbered leaf
// again and again, and lists sol when every flow is accepted. Leaves x and
// base_arc as they are.
void verifica();

// Gives 1 when some node has exactly one pair left in tmp, with *testa the
// lowest-numbered such node and *vicino the other end of its pair; else 0.
int trova_nodo_testa(std::int16_t* testa, std::int16_t* vicino);
