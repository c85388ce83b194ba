// Flow's graph file (its numeric format or a DIMACS file), read into flow's
// graph model: the picture shows the graph as the file gives it (lower bounds
// as bounds, endpoints as numbered), and none of the blocks of the simplex
// method is allocated. Up to flow::MAX_NODI nodes the file is read with the
// limits of the dense method, whose counts of the model give the size of the
// system that its listing states; a larger graph, which only flow -r solves,
// with the network method's limits.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>

#include "flow/dense/passes.h"
#include "flow/input/graph_reader.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/exit_messages.h"
#include "flow/shared/tolerance.h"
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

std::unique_ptr<platform::text_file> open_graph(const char* path) {
  auto fp = platform::text_file::open(path);
  if (!fp) {
    platform::exit_unopened_file(path, errno, "\nImpossibile aprire il file specificato.\n",
                                 flow::exit_cannot_open);
  }
  return fp;
}

// The reading of a graph above the dense method's limit, with the limits of
// flow -r: any node count, every arc endpoint one of the nodes, arcs numbered
// in 31 bits, DIMACS numbers of 64 bits. The supplies must sum to zero within
// eps, summed as the doubles they are read as in long double (flow -r sums
// the exact decimals, through its engine's wide integers, which flowdot does
// not link; the two differ only where the doubles of the supplies lose more
// than eps).
class any_size_rules : public flow::reading_rules {
 public:
  any_size_rules() : reading_rules(flow::layout_limits{LLONG_MAX, true, false, true}) {}
  int check_supplies(const flow::graph_model& model) override {
    long double sum = 0;
    for (std::size_t k = 0; k < model.supply.size(); ++k) sum += model.supply.as_double(k);
    double rest = static_cast<double>(sum);
    return std::isfinite(rest) && flow::round_z(&rest) == 0 ? 0 : flow::exit_supply_not_zero;
  }
  bool reserve_announced() const override { return true; }
};

// Reads the file into model, with the dense method's limits and counts while
// it takes the node count; dense is then whether it did.
flow::read_outcome read_model(const char* path, flow::graph_model& model,
                              flow::graph_counts& counts, bool& dense) {
  dense = true;
  const flow::read_outcome loaded = flow::count_graph(*open_graph(path), model, counts);
  if (loaded.code != flow::exit_too_many_nodes) return loaded;
  // That reading stopped at the node count: the file is read afresh.
  dense = false;
  any_size_rules rules;
  return flow::read_graph(*open_graph(path), model, rules);
}

}  // namespace

graph load_numeric_graph(const char* path, const char* bad_file_note) {
  flow::graph_model model;
  flow::graph_counts counts;
  flow::read_outcome loaded;
  bool dense = true;
  try {
    loaded = read_model(path, model, counts, dense);
  } catch (const std::bad_alloc&) {
    exit_no_room();
  }
  if (loaded.code == flow::exit_bad_file) {
    if (bad_file_note != nullptr) loaded.error.reason += bad_file_note;
    platform::exit_file_error(loaded.error, flow::exit_bad_file);
  }
  if (loaded.code != 0) {
    flow::print_message(loaded.code);
    console::exit_program(loaded.code);
  }

  graph g;
  g.format = graph_format::numeric;
  g.nodes = model.nodes;
  if (dense) {
    g.equations = counts.m();
    g.unknowns = counts.N();
  }
  try {
    g.supply.resize(model.supply.size());
    for (std::size_t k = 0; k < g.supply.size(); ++k) g.supply[k] = model.supply.as_double(k);
    g.arcs.reserve(model.arcs());
    for (std::size_t f = 0; f < model.arcs(); ++f) {
      const std::int32_t o = model.from[f], d = model.to[f];
      arc e{flow::dense_node(o, g.nodes), flow::dense_node(d, g.nodes), model.cost.as_double(f),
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
