// velda3's search. See search.h for the order in which the entries of x are
// decided and why nothing is restored on return.
#include "velda3/search.h"

#include "common/errore.h"
#include "common/flow_sums.h"
#include "common/graph.h"
#include "common/solution.h"
#include "platform/console.h"

namespace velda3 {

using namespace integer;
namespace console = platform::console;

std::int16_t pass;
std::int16_t f_tot_max;
std::int8_t in_base[MAX_NODI][MAX_NODI];
std::int16_t base_arc;

#ifdef VELDA3_COUNT_STORES
unsigned long long stores;
#endif

namespace {

// "Soluzione N. %ld\n\n" from row 3.
constexpr solution_block block = {3, "Soluzione N. ", "\n\n", x};

// A sum or difference cut to 16 bits, as the tables' numbers wrap.
inline std::int16_t w16(int value) { return static_cast<std::int16_t>(value); }

// Steps 1 to 5 of imposta: the store and the bookkeeping of the base.
inline void store(std::int16_t i, std::int16_t j, std::int16_t val) {
#ifdef VELDA3_COUNT_STORES
  ++stores;
#endif
  std::int16_t was_extreme = is_estremo(x[i][j], i, j);
  std::int16_t now_extreme = is_estremo(val, i, j);
  x[i][j] = val;
  if (was_extreme == 1 && now_extreme == 0) {
    base_arc = w16(base_arc + 1);
  } else if (was_extreme == 0 && now_extreme == 1) {
    base_arc = w16(base_arc - 1);
  }
  in_base[i][j] = now_extreme == 1 ? 0 : 1;
}

// Step 6 of imposta, the stop-key test. Out of line: it runs only when there
// is something to look at.
[[gnu::cold, gnu::noinline]] void stop_key_test_out_of_line() { stop_key_test(); }

// Whether the stop-key test after a store has anything to do; when not, the
// test gives no key and changes nothing. The benchmark build without the test
// makes it false.
inline bool stop_key_due() {
#ifdef VELDA3_NO_STOP_KEY
  return false;
#else
  return console::key_check_due();
#endif
}

}  // namespace

void calcola(std::int16_t n) {
  if (n == nnodi - 1) {
    if (w16(somma_row(n) - somma_col(n)) == f[n] && is_isolato(n) == 0) stampa_risultato(block);
    return;
  }
  for (std::int16_t fl = f_out[n][0]; fl <= f_out[n][1]; fl = w16(fl + 1)) {
    // What the row still has to carry after the entries earlier nodes fixed.
    std::int16_t fl1 = w16(fl - inizio_row(n, w16(n - 1)));
    if (fl1 >= 0) {
      azzera_sub_mat(n);
      distrib_row(fl1, n, w16(n + 1));
    }
  }
}

void distrib_row(std::int16_t fl, std::int16_t row, std::int16_t h) {
  if (h == nnodi - 1) {
    if (k[row][h][0] <= fl && fl <= k[row][h][1]) {
      imposta(row, h, fl);
      if (base_arc < nnodi) {
        // The inflow the node needs, less what x[0][row] to x[row][row] bring.
        std::int16_t fl1 = w16(w16(somma_row(row) - f[row]) - inizio_col(row, row));
        if (fl1 >= 0) distrib_col(fl1, row, w16(row + 1));
      }
    }
    return;
  }
  std::int16_t step = var_step(k[row][h][0], k[row][h][1]);
  for (std::int16_t val = k[row][h][0]; val <= k[row][h][1]; val = w16(val + step)) {
    imposta(row, h, val);
    if (base_arc < nnodi) {
      std::int16_t fl1 = w16(fl - x[row][h]);
      if (fl1 >= 0) distrib_row(fl1, row, w16(h + 1));
    }
  }
}

void distrib_col(std::int16_t fl, std::int16_t col, std::int16_t h) {
  if (h == nnodi - 1) {
    if (k[h][col][0] <= fl && fl <= k[h][col][1]) {
      imposta(h, col, fl);
      if (base_arc < nnodi && is_isolato(col) == 0) calcola(w16(col + 1));
    }
    return;
  }
  std::int16_t step = var_step(k[h][col][0], k[h][col][1]);
  for (std::int16_t val = k[h][col][0]; val <= k[h][col][1]; val = w16(val + step)) {
    imposta(h, col, val);
    if (base_arc < nnodi) {
      std::int16_t fl1 = w16(fl - x[h][col]);
      if (fl1 >= 0) distrib_col(fl1, col, w16(h + 1));
    }
  }
}

void imposta(std::int16_t i, std::int16_t j, std::int16_t val) {
  store(i, j, val);
  if (stop_key_due()) [[unlikely]]
    stop_key_test_out_of_line();
}

std::int16_t is_estremo(std::int16_t val, std::int16_t i, std::int16_t j) {
  std::int16_t rit = (val == k[i][j][0] || val == k[i][j][1]) ? 1 : 0;
  // An entry that carries the whole flow of the graph counts as in the base.
  if (val == f_tot_max) rit = 0;
  return rit;
}

std::int16_t is_isolato(std::int16_t n) {
  for (int i = 0; i < nnodi; ++i) {
    if (in_base[i][n] != 0 || in_base[n][i] != 0) return 0;
  }
  return 1;
}

void azzera_sub_mat(std::int16_t n) {
  // Every store is imposta's: the same steps, then the same stop-key test.
  // The stores of a row run in a loop without a call for as long as the test
  // has nothing to do, so that this tight run of stores keeps its work in
  // registers; after a test that had work to do, the row goes on from the
  // next entry.
  const std::int16_t size = nnodi;
  for (std::int16_t i = n; i < size; ++i) {
    std::int16_t j = n;
    while (j < size) {
      for (; j < size; ++j) {
        store(i, j, 0);
        if (stop_key_due()) [[unlikely]]
          break;
      }
      if (j < size) {
        stop_key_test_out_of_line();
        ++j;
      }
    }
  }
}

std::int16_t var_step(std::int16_t min, std::int16_t max) { return step_at_pass(min, max, pass); }

}  // namespace velda3
