// Flow's graph file (its numeric format or a DIMACS file), read by flow's
// counting pass, which keeps the supplies and the arc records as it reads
// them (flow::kept_graph): the picture needs nothing else, so none of the
// blocks of the simplex method is allocated. The counts give the size of the
// system that flow's listing states.
#include <cerrno>
#include <new>

#include "flow/errore.h"
#include "flow/shared/exit_codes.h"
#include "flow/dense/passes.h"
#include "flowdot/exit_codes.h"
#include "flowdot/graph.h"
#include "formats/dimacs.h"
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

}  // namespace

graph load_numeric_graph(const char* path, const char* bad_file_note) {
  auto fp = platform::text_file::open(path);
  if (!fp) {
    platform::exit_unopened_file(path, errno, "\nImpossibile aprire il file specificato.\n",
                                 flow::exit_cannot_open);
  }
  flow::graph_counts counts;
  // Every record is kept: what a record takes is a small part of what the
  // tableau of the same file would.
  flow::kept_graph kept([](const flow::graph_counts&) { return true; });
  flow::read_outcome loaded;
  try {
    loaded = formats::dimacs_follows(*fp) ? flow::count_dimacs(*fp, counts, kept)
                                          : flow::count_graph(*fp, counts, &kept);
  } catch (const std::bad_alloc&) {
    exit_no_room();
  }
  if (loaded.code == flow::exit_bad_file) {
    if (bad_file_note != nullptr) loaded.error.reason += bad_file_note;
    flow::exit_bad_graph(loaded.error);
  }
  if (loaded.code != 0) flow::errore(loaded.code);
  if (!kept.complete()) exit_no_room();

  graph g;
  g.format = graph_format::numeric;
  g.nodes = counts.n;
  g.equations = counts.m();
  g.unknowns = counts.N();
  try {
    g.supply = kept.supplies();
    g.arcs.reserve(static_cast<std::size_t>(counts.p));
    const int last = counts.n - 1;
    kept.each_record([&](const flow::arc_record& r) {
      arc e{r.o, r.d, r.cost, 0.0, r.capacity};
      // An endpoint above n is node n to flow, which has no equation of its
      // own; the arc keeps the number the file gives it.
      if (r.o > last) {
        e.file_from = r.o + 1;
        e.from = last;
      }
      if (r.d > last) {
        e.file_to = r.d + 1;
        e.to = last;
      }
      // A DIMACS file's lower bounds were taken out of the capacities and the
      // supplies; the picture shows the graph as the file gives it.
      if (r.lower != 0) {
        e.lower = r.lower;
        e.upper += e.lower;
        g.supply[static_cast<std::size_t>(e.from)] += e.lower;
        g.supply[static_cast<std::size_t>(e.to)] -= e.lower;
      }
      g.arcs.push_back(e);
    });
  } catch (const std::bad_alloc&) {
    exit_no_room();
  }
  return g;
}

}  // namespace flowdot
