// marbin2's tree test: leaf elimination over a copy of the chosen pairs.
#include "marbin2/tree.h"

#include <bit>

#include "common/solution.h"
#include "marbin2/search.h"

std::int16_t tmp[MAX_NODI][MAX_NODI];
std::int16_t sol[MAX_NODI][MAX_NODI];
std::uint64_t insiemi;

const solution_block blocco_soluzione = {3, "Spanning tree N. %ld\n\n", sol};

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

#if MARBIN2_LITERAL_SEARCH

void verifica() {
  ++insiemi;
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
    if (r > 0 && k[i][j][1] > r) {
      sol[i][j] = r;
    } else if (r < 0 && k[j][i][1] > -r) {
      sol[j][i] = static_cast<std::int16_t>(-r);
    } else {
      failed = 1;
      break;
    }
    f_tmp[j] = static_cast<std::int16_t>(f_tmp[j] + r);
    f_tmp[i] = 0;
    tmp[i][j] = 0;
    tmp[j][i] = 0;
    ++usati;
  }
  if (failed == 0) stampa_risultato();
}

#else

namespace {

// True when the bit set holds exactly one node.
inline bool una_sola(std::uint32_t nodi) { return nodi != 0 && (nodi & (nodi - 1)) == 0; }

}  // namespace

// The same elimination, leaf for leaf, over bit sets taken from the ones that
// imposta keeps: resto[n] holds the pairs of node n not yet solved and foglie
// the nodes with exactly one of them, so the lowest-numbered leaf and its
// neighbour are found without a scan. The flows are kept aside and written
// into sol only when the set is accepted.
void verifica() {
  ++insiemi;
  std::uint32_t resto[MAX_NODI];
  std::uint32_t foglie = 0;
  for (int i = 0; i < nnodi; ++i) {
    resto[i] = vicini[i];
    if (una_sola(resto[i])) foglie |= 1u << i;
  }
  std::int16_t f_tmp[MAX_NODI];
  for (int i = 0; i < nnodi; ++i) f_tmp[i] = f[i];
  struct flusso {
    std::int16_t da, a, valore;
  } flussi[MAX_NODI];
  int usati = 0;
  while (usati < nnodi - 1) {
    if (foglie == 0) return;
    int i = std::countr_zero(foglie);
    int j = std::countr_zero(resto[i]);
    std::int16_t r = f_tmp[i];
    if (r > 0 && k[i][j][1] > r) {
      flussi[usati] = {static_cast<std::int16_t>(i), static_cast<std::int16_t>(j), r};
    } else if (r < 0 && k[j][i][1] > -r) {
      flussi[usati] = {static_cast<std::int16_t>(j), static_cast<std::int16_t>(i),
                       static_cast<std::int16_t>(-r)};
    } else {
      return;
    }
    f_tmp[j] = static_cast<std::int16_t>(f_tmp[j] + r);
    f_tmp[i] = 0;
    resto[i] = 0;
    resto[j] &= ~(1u << i);
    foglie &= ~(1u << i);
    if (una_sola(resto[j])) {
      foglie |= 1u << j;
    } else {
      foglie &= ~(1u << j);
    }
    ++usati;
  }
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) sol[i][j] = 0;
  }
  for (int n = 0; n < usati; ++n) sol[flussi[n].da][flussi[n].a] = flussi[n].valore;
  stampa_risultato();
}

#endif
