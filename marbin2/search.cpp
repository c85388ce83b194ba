// marbin2's walk with the cuts that skip the branches reaching no set.
// Entries of x above the diagonal are decided depth first in row-major order:
// (0,1), (0,2), ..., (0,n-1), (1,2), ..., (n-2,n-1). Every store goes through
// imposta, which polls the stop key.
#include "marbin2/search.h"

#include <cstring>

#include "common/errore.h"
#include "marbin2/tree.h"
#include "marbin2/vicini.h"
#include "platform/console.h"

namespace {

// What the cuts know of the candidate pairs, worked out once before the walk.
std::int16_t dopo[MAX_NODI][MAX_NODI];  // candidate pairs after (i, j) in the walk's order
bool ultima_di_i[MAX_NODI][MAX_NODI];   // (i, j) is node i's last candidate pair
bool ultima_di_j[MAX_NODI][MAX_NODI];   // (i, j) is node j's last candidate pair
std::int16_t salta[MAX_NODI][MAX_NODI + 1];  // first candidate column from j on in row i, or nnodi
bool ricerca_vana;                      // no set can reach verifica at all

std::int16_t scoperti;  // nodes below nnodi that no chosen pair touches

}  // namespace

std::uint16_t vicini[MAX_NODI];

void prepara_candidati() {
  costruisci_candidati();
  std::memset(dopo, 0, sizeof dopo);
  std::memset(ultima_di_i, 0, sizeof ultima_di_i);
  std::memset(ultima_di_j, 0, sizeof ultima_di_j);
  std::memset(vicini, 0, sizeof vicini);
  scoperti = nnodi > 0 ? nnodi : 0;
  // Backwards over the walk's order: the first time a node is met is its last
  // candidate pair.
  int seguono = 0;
  bool vista[MAX_NODI] = {};
  for (int i = nnodi - 2; i >= 0; --i) {
    for (int j = nnodi - 1; j > i; --j) {
      dopo[i][j] = static_cast<std::int16_t>(seguono);
      if (a[i][j] == 0) continue;
      ++seguono;
      ultima_di_i[i][j] = !vista[i];
      ultima_di_j[i][j] = !vista[j];
      vista[i] = true;
      vista[j] = true;
    }
  }
  for (int i = 0; i < nnodi - 1; ++i) {
    salta[i][nnodi] = nnodi;
    for (int j = nnodi - 1; j > i; --j) salta[i][j] = a[i][j] ? j : salta[i][j + 1];
  }
  // No set at all: fewer than two nodes, too few candidate pairs, or a node
  // without any.
  ricerca_vana = nnodi < 2 || seguono < nnodi - 1;
  for (int n = 0; n < nnodi; ++n) {
    if (!vista[n]) ricerca_vana = true;
  }
}

void calcola(std::int16_t n) {
  if (n == 0 && ricerca_vana) {
    // The plain walk would still store at least once with two nodes or
    // more, and so answer a key already waiting.
    if (nnodi >= 2) controlla_tasto();
    return;
  }
  if (n == nnodi - 1) {
    if (base_arc == nnodi - 1 && is_isolato(n) == 0) verifica();
    return;
  }
  distrib_row(n, static_cast<std::int16_t>(n + 1));
}

void distrib_row(std::int16_t row, std::int16_t h) {
  h = salta[row][h];
  if (h == nnodi) {
    if (is_isolato(row) == 0) calcola(static_cast<std::int16_t>(row + 1));
    return;
  }
  for (std::int16_t val = 0; val <= a[row][h]; ++val) {
    imposta(row, h, val);
    int manca = nnodi - 1 - base_arc;  // pairs still to choose
    if (manca < 0) continue;
    if (manca == 0) {
      // Every later pair stays out: the set is complete here.
      if (scoperti == 0) verifica();
      continue;
    }
    if (manca > dopo[row][h] || 2 * manca < scoperti) continue;
    if (val == 0 && ((ultima_di_i[row][h] && vicini[row] == 0) ||
                     (ultima_di_j[row][h] && vicini[h] == 0))) {
      continue;
    }
    distrib_row(row, static_cast<std::int16_t>(h + 1));
  }
  imposta(row, h, 0);
}

void imposta(std::int16_t i, std::int16_t j, std::int16_t val) {
  if (x[i][j] == 0 && val == 1) {
    ++base_arc;
    if (vicini[i] == 0) --scoperti;
    if (vicini[j] == 0) --scoperti;
    vicini[i] = static_cast<std::uint16_t>(vicini[i] | 1u << j);
    vicini[j] = static_cast<std::uint16_t>(vicini[j] | 1u << i);
  } else if (x[i][j] == 1 && val == 0) {
    --base_arc;
    vicini[i] = static_cast<std::uint16_t>(vicini[i] & ~(1u << j));
    vicini[j] = static_cast<std::uint16_t>(vicini[j] & ~(1u << i));
    if (vicini[i] == 0) ++scoperti;
    if (vicini[j] == 0) ++scoperti;
  }
  x[i][j] = val;
  controlla_tasto();
}
