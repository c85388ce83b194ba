// marbin2's plain walk. Entries of x above the diagonal are decided depth
// first in row-major order: (0,1), (0,2), ..., (0,n-1), (1,2), ...,
// (n-2,n-1). Its only cuts are a branch that holds nnodi pairs and a finished
// row whose node no pair touches. Every store goes through imposta, which
// polls the stop key.
#include "common/errore.h"
#include "marbin2/run.h"
#include "marbin2/search.h"
#include "marbin2/tree.h"

namespace marbin2::plain {

using namespace integer;

void prepare_walk() { build_candidates(); }

void calcola(std::int16_t n) {
  if (n == nnodi - 1) {
    if (base_arc == nnodi - 1 && is_isolato(n) == 0) verifica();
    return;
  }
  distrib_row(n, static_cast<std::int16_t>(n + 1));
}

void distrib_row(std::int16_t row, std::int16_t h) {
  if (h == nnodi) {
    if (is_isolato(row) == 0) calcola(static_cast<std::int16_t>(row + 1));
    return;
  }
  for (std::int16_t val = 0; val <= a[row][h]; ++val) {
    imposta(row, h, val);
    if (base_arc < nnodi) distrib_row(row, static_cast<std::int16_t>(h + 1));
  }
  imposta(row, h, 0);
}

void imposta(std::int16_t i, std::int16_t j, std::int16_t val) {
  if (x[i][j] == 0 && val == 1) {
    ++base_arc;
  } else if (x[i][j] == 1 && val == 0) {
    --base_arc;
  }
  x[i][j] = val;
  stop_key_test();
}

int run(int argc, char** argv) { return run_walk(argc, argv, prepare_walk, calcola); }

}  // namespace marbin2::plain
