// Flow's graph file (its numeric format or DIMACS), loaded through flow's
// loading call into flow's blocks: the counting pass sizes them, the filling
// pass stores the costs, the endpoints, the capacities, the supplies and a
// DIMACS file's lower bounds.
#include "flow/blocks.h"
#include "flow/errore.h"
#include "flow/exit_codes.h"
#include "flow/load.h"
#include "flow/reader.h"
#include "flowdot/exit_codes.h"
#include "flowdot/graph.h"
#include "platform/console.h"
#include "platform/text_file.h"

namespace flowdot {

graph load_numeric_graph(const char* path) {
  auto fp = platform::text_file::open(path);
  if (!fp) errore(::exit_cannot_open);
  graph_counts counts;
  flow_blocks blocks;
  load_steps quiet;  // flowdot prints no progress lines
  const load_result loaded = load_graph(*fp, counts, blocks, quiet);
  if (loaded.code == ::exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code == ::exit_no_memory) {
    // Flow's own message belongs to its progress lines.
    console::print("\nMemoria insufficiente per leggere il grafo.\n");
    console::exit_program(flowdot::exit_no_memory);
  }
  if (loaded.code != 0) errore(loaded.code);

  graph g;
  g.format = graph_format::numeric;
  g.nodes = counts.n;
  g.equations = counts.m();
  g.unknowns = counts.N();
  g.supply.assign(blocks.supplies, blocks.supplies + counts.n);
  for (long long a = 0; a < counts.p; ++a) {
    arc e{blocks.aux[a][0], blocks.aux[a][1], blocks.costi[a], 0.0, blocks.capacities[a]};
    // A DIMACS file's lower bounds were taken out of the capacities and the
    // supplies; the picture shows the graph as the file gives it.
    if (blocks.lower != nullptr && blocks.lower[a] != 0) {
      e.lower = blocks.lower[a];
      e.upper += e.lower;
      g.supply[static_cast<std::size_t>(e.from)] += e.lower;
      g.supply[static_cast<std::size_t>(e.to)] -= e.lower;
    }
    g.arcs.push_back(e);
  }
  release_blocks(blocks, static_cast<std::size_t>(counts.m()), static_cast<std::size_t>(counts.p));
  return g;
}

}  // namespace flowdot
