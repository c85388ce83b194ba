// The tree test of marbin2's walk: leaf elimination over bit sets of the
// chosen pairs.
#include "marbin2/tree.h"

#include <bit>

#include "marbin2/neighbours.h"

namespace marbin2 {

using namespace integer;

namespace {

// True when the bit set holds exactly one node.
inline bool single_node(std::uint32_t nodes) { return nodes != 0 && (nodes & (nodes - 1)) == 0; }

}  // namespace

// The same elimination, leaf for leaf, over bit sets taken from the ones that
// imposta keeps: unsolved[n] holds the pairs of node n not yet solved and leaves
// the nodes with exactly one of them, so the lowest-numbered leaf and its
// neighbour are found without a scan. The flows are kept aside and written
// into sol only when the set is accepted.
void verifica() {
  ++sets_tested;
  std::uint32_t unsolved[MAX_NODI];
  std::uint32_t leaves = 0;
  for (int i = 0; i < nnodi; ++i) {
    unsolved[i] = neighbours[i];
    if (single_node(unsolved[i])) leaves |= 1u << i;
  }
  std::int16_t f_tmp[MAX_NODI];
  for (int i = 0; i < nnodi; ++i) f_tmp[i] = f[i];
  edge_flow flows[MAX_NODI];
  int usati = 0;
  while (usati < nnodi - 1) {
    if (leaves == 0) return;
    int i = std::countr_zero(leaves);
    int j = std::countr_zero(unsolved[i]);
    std::int16_t r = f_tmp[i];
    if (!leaf_flow(i, j, r, &flows[usati])) return;
    f_tmp[j] = static_cast<std::int16_t>(f_tmp[j] + r);
    f_tmp[i] = 0;
    unsolved[i] = 0;
    unsolved[j] &= ~(1u << i);
    leaves &= ~(1u << i);
    if (single_node(unsolved[j])) {
      leaves |= 1u << j;
    } else {
      leaves &= ~(1u << j);
    }
    ++usati;
  }
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) sol[i][j] = 0;
  }
  for (int n = 0; n < usati; ++n) sol[flows[n].from][flows[n].to] = flows[n].value;
  print_tree();
}

}  // namespace marbin2
