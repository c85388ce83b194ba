// velda2's search. The nodes are fixed in index order; for each node first its
// row of x (the diagonal included), then the rest of its column, so that when
// calcola(n) starts, nodes 0 to n - 1 are balanced. The last entry of each row
// and column part takes the exact rest. All arithmetic is 16-bit.
#include "velda2/search.h"

#include "common/flow_sums.h"
#include "common/graph.h"
#include "common/solution.h"
#include "platform/console.h"

constexpr std::int16_t last = MAX_NODI - 1;

// "Soluzione N. %ld\n\n" from row 10.
constexpr solution_block block = {10, "Soluzione N. ", "\n\n", x};

void stampa_matrice() {
  console::put_text("Matrice dei dei costi per unit\x85 di flusso\n\n");
  for (int i = 0; i < MAX_NODI; ++i) {
    for (int j = 0; j < MAX_NODI; ++j) {
      console::put_int(c[i][j]);
      console::put_char('\t');
    }
    console::put_char('\n');
  }
  console::put_char('\n');
}

void calcola(std::int16_t n) {
  if (n == last) {
    if (static_cast<std::int16_t>(somma_row(last) - somma_col(last)) == f[last]) {
      stampa_risultato(block);
    }
    return;
  }
  for (std::int16_t fl = f_out[n][0]; fl <= f_out[n][1]; ++fl) {
    auto fl1 = static_cast<std::int16_t>(fl - inizio_row(n, static_cast<std::int16_t>(n - 1)));
    if (fl1 >= 0) distrib_row(fl1, n, n);
  }
}

void distrib_row(std::int16_t fl, std::int16_t row, std::int16_t h) {
  if (h < last) {
    for (std::int16_t v = k[row][h][0]; v <= k[row][h][1]; ++v) {
      x[row][h] = v;
      console::tick();
      auto rest = static_cast<std::int16_t>(fl - v);
      if (rest >= 0) distrib_row(rest, row, static_cast<std::int16_t>(h + 1));
    }
    return;
  }
  if (k[row][last][0] <= fl && fl <= k[row][last][1]) {
    x[row][last] = fl;
    console::tick();
    auto fl1 = static_cast<std::int16_t>(static_cast<std::int16_t>(somma_row(row) - f[row]) -
                                         inizio_col(row, row));
    if (fl1 >= 0) distrib_col(fl1, row, static_cast<std::int16_t>(row + 1));
  }
}

void distrib_col(std::int16_t fl, std::int16_t col, std::int16_t h) {
  if (h < last) {
    for (std::int16_t v = k[h][col][0]; v <= k[h][col][1]; ++v) {
      x[h][col] = v;
      console::tick();
      auto rest = static_cast<std::int16_t>(fl - v);
      if (rest >= 0) distrib_col(rest, col, static_cast<std::int16_t>(h + 1));
    }
    return;
  }
  if (k[last][col][0] <= fl && fl <= k[last][col][1]) {
    x[last][col] = fl;
    console::tick();
    calcola(static_cast<std::int16_t>(col + 1));
  }
}
