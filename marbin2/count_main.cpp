// Runs marbin2's search on a graph file, with its listing on standard output,
// and then writes to standard error the number of sets handed to the tree
// test and the number of trees listed: "<sets> <trees>\n". For the benchmark.
#include <cstdio>

#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#include "marbin2/search.h"
#include "marbin2/tree.h"
#include "platform/console.h"
#include "platform/text_file.h"

int main(int argc, char** argv) {
  console::init();
  if (argc < 2) errore(1);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) errore(2);
  load_result loaded = carica_grafo(*fp, graph_layout::with_count);
  fp.reset();
  if (loaded.code == codice_file_errato) errore_grafo(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
  prepara_candidati();
  calcola(0);
  console::flush();
  std::fprintf(stderr, "%llu %ld\n", static_cast<unsigned long long>(insiemi),
               static_cast<long>(count));
  console::exit_program(0);
}
