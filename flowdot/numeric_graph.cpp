// Flow's graph file (its numeric format or a DIMACS file), read into flow's
// graph model with the limits of its dense method: the picture shows the graph
// as the file gives it (lower bounds as bounds, endpoints as numbered), and
// none of the blocks of the simplex method is allocated. The dense method's
// counts of the model give the size of the system that flow's listing states.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>

#include "flow/dense/passes.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/exit_messages.h"
#include "flowdot/exit_codes.h"
#include "flowdot/graph.h"
#include "platform/console.h"
#include "platform/file_error.h"
#include "platform/text_file.h"

namespace flowdot {

namespace console = platform::console;

namespace {

[[noreturn]] void exit_no_room() {
  console::print("\nMemoria insufficiente per leggere il grafo.\n");
  console::exit_program(flowdot::exit_no_memory);
}

// flow's hint for a larger graph names an option of flow's; flowdot's tells
// where the limit comes from, on standard error like flow's.
void note_node_limit() {
  console::flush();
  std::fprintf(stderr,
               "flowdot: il limite di %d nodi viene dal metodo denso di flow, non dal "
               "disegno.\n",
               flow::MAX_NODI);
}

}  // namespace

graph load_numeric_graph(const char* path, const char* bad_file_note) {
  auto fp = platform::text_file::open(path);
  if (!fp) {
    platform::exit_unopened_file(path, errno, "\nImpossibile aprire il file specificato.\n",
                                 flow::exit_cannot_open);
  }
  flow::graph_model model;
  flow::graph_counts counts;
  flow::read_outcome loaded;
  try {
    loaded = flow::count_graph(*fp, model, counts);
  } catch (const std::bad_alloc&) {
    exit_no_room();
  }
  if (loaded.code == flow::exit_bad_file) {
    if (bad_file_note != nullptr) loaded.error.reason += bad_file_note;
    platform::exit_file_error(loaded.error, flow::exit_bad_file);
  }
  if (loaded.code != 0) {
    flow::print_message(loaded.code);
    if (loaded.code == flow::exit_too_many_nodes) note_node_limit();
    console::exit_program(loaded.code);
  }

  graph g;
  g.format = graph_format::numeric;
  g.nodes = counts.n;
  g.equations = counts.m();
  g.unknowns = counts.N();
  try {
    g.supply.resize(model.supply.size());
    for (std::size_t k = 0; k < g.supply.size(); ++k) g.supply[k] = model.supply.as_double(k);
    g.arcs.reserve(model.arcs());
    for (std::size_t f = 0; f < model.arcs(); ++f) {
      const std::int32_t o = model.from[f], d = model.to[f];
      arc e{flow::dense_node(o, counts.n), flow::dense_node(d, counts.n), model.cost.as_double(f),
            model.lower.empty() ? 0.0 : model.lower.as_double(f), model.upper.as_double(f)};
      // An endpoint above n is node n to flow, which has no equation of its
      // own; the arc keeps the number the file gives it.
      if (e.from != o) e.file_from = o + 1;
      if (e.to != d) e.file_to = d + 1;
      g.arcs.push_back(e);
    }
  } catch (const std::bad_alloc&) {
    exit_no_room();
  }
  return g;
}

}  // namespace flowdot
