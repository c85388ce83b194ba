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
// The plain walk's test (plain_tree.cpp, plain::verifica) solves over tmp, a
// copy of x, with trova_nodo_testa (plain_tree.h). The program's (tree.cpp)
// takes the same leaves in the same order over bit sets copied from
// neighbours (neighbours.h).
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace marbin2 {

// Flows of the set under test.
extern std::int16_t sol[integer::MAX_NODI][integer::MAX_NODI];

// Number of sets handed to verifica since the program started.
extern std::uint64_t sets_tested;

// Solves the flows of the set in x by taking off the lowest-numbered leaf
// again and again, and lists sol when every flow is accepted. Leaves x and
// base_arc as they are.
void verifica();
namespace plain {
void verifica();
}  // namespace plain

// Lists sol as the next numbered block.
void print_tree();

// The flow of a leaf's edge: from the leaf to its neighbour for a positive
// residual r, the other way for a negative one.
struct edge_flow {
  std::int16_t from, to, value;
};

// The flow that carries residual r of leaf to its neighbour other, in *out;
// false when it is 0 or reaches the upper bound of the arc in its direction.
inline bool leaf_flow(int leaf, int other, std::int16_t r, edge_flow* out) {
  using integer::k;
  if (r > 0 && k[leaf][other][1] > r) {
    *out = {static_cast<std::int16_t>(leaf), static_cast<std::int16_t>(other), r};
    return true;
  }
  if (r < 0 && k[other][leaf][1] > -r) {
    *out = {static_cast<std::int16_t>(other), static_cast<std::int16_t>(leaf),
            static_cast<std::int16_t>(-r)};
    return true;
  }
  return false;
}

}  // namespace marbin2
