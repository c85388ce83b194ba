// Flow's graph file, loaded through flow's two passes into flow's blocks: the
// counting pass sizes the blocks, the filling pass stores the costs, the
// endpoints, the capacities and the supplies as read.
#include <cstdint>
#include <cstdlib>

#include "flow/blocks.h"
#include "flow/errore.h"
#include "flow/reader.h"
#include "flowdot/exit_codes.h"
#include "flowdot/graph.h"
#include "platform/console.h"
#include "platform/text_file.h"

namespace flowdot {

namespace {

[[noreturn]] void out_of_memory() {
  console::print("\nMemoria insufficiente per leggere il grafo.\n");
  console::exit_program(exit_no_memory);
}

// Allocates the blocks of flow for counts, or ends the program when they do
// not fit in what the process may take.
flow_blocks allocate(const graph_counts& counts) {
  const auto rows = static_cast<std::size_t>(counts.m());
  const auto cols = static_cast<std::size_t>(counts.N());
  const auto arcs = static_cast<std::size_t>(counts.p);
  const auto nodes = static_cast<std::size_t>(counts.n);
  std::size_t need = size_matrix(rows + 1, cols + 1, sizeof(double));
  need = size_sum(need, size_vector(arcs, 3 * sizeof(double)));
  need = size_sum(need, size_vector(nodes, sizeof(double)));
  need = size_sum(need, size_vector(rows, sizeof(std::int32_t)));
  need = size_sum(need, size_matrix(arcs, 2, sizeof(std::int32_t)));
  if (need > memoria_concessa()) out_of_memory();
  flow_blocks blocks;
  blocks.tableau = dim_matrix_dbl(rows + 1, cols + 1);
  blocks.costi = dim_vector_dbl(arcs);
  blocks.portate = dim_vector_dbl(arcs);
  blocks.offerte = dim_vector_dbl(nodes);
  blocks.base = dim_vector_int(rows);
  blocks.aux = dim_matrix_int(arcs, 2);
  if (!blocks.tableau || !blocks.costi || !blocks.portate || !blocks.offerte || !blocks.base ||
      !blocks.aux) {
    out_of_memory();
  }
  return blocks;
}

}  // namespace

graph load_numeric_graph(const char* path) {
  auto fp = platform::text_file::open(path);
  if (!fp) errore(2);
  graph_counts counts;
  load_result loaded = conta_grafo(*fp, counts);
  if (loaded.code == codice_file_errato) errore_grafo(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
  flow_blocks blocks = allocate(counts);
  loaded = riempi_tableau(*fp, counts, blocks);
  if (loaded.code != 0) errore_grafo(loaded.error);

  graph g;
  g.format = graph_format::numeric;
  g.nodes = counts.n;
  g.equations = counts.m();
  g.unknowns = counts.N();
  g.supply.assign(blocks.offerte, blocks.offerte + counts.n);
  for (long long a = 0; a < counts.p; ++a) {
    g.arcs.push_back({blocks.aux[a][0], blocks.aux[a][1], blocks.costi[a], 0.0, blocks.portate[a]});
  }
  libera_blocchi(blocks, static_cast<std::size_t>(counts.m()), static_cast<std::size_t>(counts.p));
  return g;
}

}  // namespace flowdot
