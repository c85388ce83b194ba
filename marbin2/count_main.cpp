// Runs marbin2's search on a graph file, with its listing on standard output,
// and then writes to standard error the number of sets handed to the tree
// test and the number of trees listed: "<sets> <trees>\n". For the benchmark.
#include <cstdio>

#include "common/graph.h"
#include "common/solution.h"
#include "marbin2/search.h"
#include "marbin2/tree.h"
#include "platform/console.h"

int main(int argc, char** argv) {
  console::init();
  carica_grafo_da_comando(argc, argv);
  prepara_candidati();
  calcola(0);
  console::flush();
  std::fprintf(stderr, "%llu %ld\n", static_cast<unsigned long long>(insiemi),
               static_cast<long>(count));
  console::exit_program(0);
}
