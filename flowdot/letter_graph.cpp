// The integer solvers' graph file, loaded through their reader. Built twice:
// against the library for 15 nodes (the letter format with a node count) and,
// with FLOWDOT_FIVE_NODES, against the one for five nodes (GRAFO.DAT).
#include <cerrno>

#include "common/errore.h"
#include "common/graph.h"
#include "common/graph_reader.h"
#include "flowdot/graph.h"
#include "formats/dimacs.h"
#include "platform/file_error.h"
#include "platform/text_file.h"

namespace flowdot {

#ifdef FLOWDOT_FIVE_NODES
static_assert(integer::MAX_NODI == five_node_count);
#else
static_assert(integer::MAX_NODI == letter_node_limit);
#endif

namespace {

graph load(const char* path, integer::graph_layout layout, const char* bad_file_note) {
  auto fp = platform::text_file::open(path);
  if (!fp) {
    platform::exit_unopened_file(path, errno, "\nImpossibile aprire il file specificato.\n",
                                 integer::exit_cannot_open);
  }
  // The reader tells a DIMACS file by the same test, which reads nothing.
  const bool dimacs = layout == integer::graph_layout::with_count && formats::dimacs_follows(*fp);
  integer::load_result loaded = integer::load_graph(*fp, layout);
  if (loaded.code == integer::exit_bad_file) {
    if (bad_file_note != nullptr) loaded.error.reason += bad_file_note;
    integer::exit_bad_graph(loaded.error);
  }
  if (loaded.code != 0) integer::errore(loaded.code);

  graph g;
  g.format = layout == integer::graph_layout::with_count ? graph_format::letters
                                                         : graph_format::five_nodes;
  g.nodes = integer::nnodi;
  g.numbered_nodes = dimacs;
  for (int i = 0; i < integer::nnodi; ++i) g.supply.push_back(integer::f[i]);
  for (int i = 0; i < integer::nnodi; ++i) {
    for (int j = 0; j < integer::nnodi; ++j) {
      if (integer::record_line_of(i, j) == 0) continue;
      g.arcs.push_back({i, j, static_cast<double>(integer::c[i][j]),
                        static_cast<double>(integer::k[i][j][0]),
                        static_cast<double>(integer::k[i][j][1])});
    }
  }
  return g;
}

}  // namespace

#ifdef FLOWDOT_FIVE_NODES
graph load_five_node_graph(const char* path) {
  return load(path, integer::graph_layout::five_nodes, nullptr);
}
#else
graph load_letter_graph(const char* path, const char* bad_file_note) {
  return load(path, integer::graph_layout::with_count, bad_file_note);
}
#endif

}  // namespace flowdot
