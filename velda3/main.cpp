// velda3: reads the graph named on the command line and lists its candidate
// basic solutions, one pass after another with ever finer steps over the
// bound ranges, until the pass that tries every integer value. ESC stops it.
//
//   velda3 <file> [#pass]
//
// The optional second word gives the number of the first pass shown; without
// it the run starts at pass 1.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#include "platform/console.h"
#include "platform/program_info.h"
#include "platform/text_file.h"
#include "velda3/search.h"

#ifdef VELDA3_COUNT_STORES
#include <cstdio>
#endif

const char* const messaggio_sintassi =
    "\nSintassi: VELDA3 <nomefile> [#passata]\n"
    "Il file <nomefile> deve contenere la descrizione del grafo.\n";

// The widest bound range, and the number of the last pass.
std::int16_t d_k_max;

namespace {

// The loops step a 16-bit value up to and including an upper end, so the
// value after the last one tried must still fit: every upper bound plus the
// widest step of its pair, and every sum of upper bounds plus 1.
load_result controlla_limiti() {
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      // The step of pass 1 is the widest: the whole range, or 1 for a range
      // of 0. A pair whose upper bound is below its lower one tries nothing.
      long range = static_cast<long>(k[i][j][1]) - k[i][j][0];
      long step = range > 0 ? range : 1;
      if (k[i][j][1] + step > INT16_MAX) {
        std::string arc{static_cast<char>('A' + i), static_cast<char>('A' + j)};
        return {codice_file_errato,
                {riga_arco(i, j), "il limite superiore dell'arco " + arc + " (" +
                                      std::to_string(k[i][j][1]) +
                                      ") sommato al passo della prima passata (" +
                                      std::to_string(step) + ") supera 32767"}};
      }
    }
  }
  return calcola_f_out(INT16_MAX - 1);
}

// Sum of the positive supplies; the loader has made sure it fits.
std::int16_t somma_offerte() {
  int sum = 0;
  for (int i = 0; i < nnodi; ++i) {
    if (f[i] > 0) sum += f[i];
  }
  return static_cast<std::int16_t>(sum);
}

// The widest range k[i][j][1] - k[i][j][0] over the pairs below nnodi, the
// diagonal included; 0 when none is above 0. The limits keep it in 16 bits.
std::int16_t ampiezza_massima() {
  int widest = 0;
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      int range = k[i][j][1] - k[i][j][0];
      if (range > widest) widest = range;
    }
  }
  return static_cast<std::int16_t>(widest);
}

// Number of the first pass: 2 without a second word; otherwise the word read
// as a decimal integer (strtol: text without leading digits gives 0), its low
// 16 bits, plus 1, wrapping in 16 bits.
std::int16_t prima_passata(int argc, char* argv[]) {
  if (argc < 3) return 2;
  long value = std::strtol(argv[2], nullptr, 10);
  return static_cast<std::int16_t>(static_cast<std::int16_t>(value) + 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  console::init();
  platform::answer_info_request(argc, argv, "velda3");
  if (argc < 2) errore(1);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) errore(2);
  load_result loaded = carica_grafo(*fp, graph_layout::with_count);
  fp.reset();
  if (loaded.code == 3 || loaded.code == 4) errore(loaded.code);
  if (loaded.code == 0) loaded = controlla_limiti();
  if (loaded.code != 0) errore_grafo(loaded.error);
  f_tot_max = somma_offerte();
  d_k_max = ampiezza_massima();
  // The step divides by the pass number: a start at 0 or below is refused.
  std::int16_t start = prima_passata(argc, argv);
  if (start <= 0) errore(1);

  console::clear_screen();
  console::begin_keys();
  // The count runs in int: d_k_max may be 32767, the last 16-bit value.
  for (int p = start; p <= d_k_max; ++p) {
    pass = static_cast<std::int16_t>(p);
    console::goto_xy(1, 1);
    console::print("Passata %d di %d. ESC per fermare.\n", pass - 1, d_k_max - 1);
    calcola(0);
  }
#ifdef VELDA3_COUNT_STORES
  console::flush();
  std::fprintf(stderr, "%llu\n", stores);
#endif
  console::exit_program(0);
}
