// The plain walk's tree test: leaf elimination over a copy of the chosen
// pairs, with a scan for each leaf.
#include "marbin2/plain_tree.h"

#include "marbin2/tree.h"

namespace marbin2::plain {

using namespace integer;

std::int16_t tmp[MAX_NODI][MAX_NODI];

int trova_nodo_testa(std::int16_t* testa, std::int16_t* vicino) {
  for (std::int16_t i = 0; i < nnodi; ++i) {
    int archi = 0;
    for (std::int16_t j = 0; j < i; ++j) {
      if (tmp[j][i] == 1) {
        *testa = i;
        *vicino = j;
        ++archi;
      }
    }
    for (auto j = static_cast<std::int16_t>(i + 1); j < nnodi; ++j) {
      if (tmp[i][j] == 1) {
        *testa = i;
        *vicino = j;
        ++archi;
      }
    }
    if (archi == 1) return 1;
  }
  return 0;
}

void verifica() {
  ++sets_tested;
  std::int16_t f_tmp[MAX_NODI];
  int usati = 0;
  int failed = 0;
  for (int i = 0; i < nnodi; ++i) {
    f_tmp[i] = f[i];
    for (int j = 0; j < nnodi; ++j) {
      sol[i][j] = 0;
      tmp[i][j] = x[i][j];
    }
  }
  std::int16_t i = 0;
  std::int16_t j = 0;
  while (usati < nnodi - 1 && failed == 0) {
    if (trova_nodo_testa(&i, &j) == 0) {
      failed = 1;
      break;
    }
    // The leaf's whole residual crosses its edge, in the direction of its sign.
    std::int16_t r = f_tmp[i];
    edge_flow fl;
    if (!leaf_flow(i, j, r, &fl)) {
      failed = 1;
      break;
    }
    sol[fl.from][fl.to] = fl.value;
    f_tmp[j] = static_cast<std::int16_t>(f_tmp[j] + r);
    f_tmp[i] = 0;
    tmp[i][j] = 0;
    tmp[j][i] = 0;
    ++usati;
  }
  if (failed == 0) print_tree();
}

}  // namespace marbin2::plain
