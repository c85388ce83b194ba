// The tree test of marbin2's walk: leaf elimination over bit sets of the
// chosen pairs.
#include "marbin2/tree.h"

#include <bit>

#include "marbin2/vicini.h"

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
  flusso flussi[MAX_NODI];
  int usati = 0;
  while (usati < nnodi - 1) {
    if (foglie == 0) return;
    int i = std::countr_zero(foglie);
    int j = std::countr_zero(resto[i]);
    std::int16_t r = f_tmp[i];
    if (!flusso_foglia(i, j, r, &flussi[usati])) return;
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
  stampa_albero();
}
