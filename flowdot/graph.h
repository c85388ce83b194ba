// The graph as flowdot draws it, whatever file format it came from.
//
// Each reader of the suite loads its own tables (the integer solvers'
// program-wide 16-bit tables, flow's graph model);
// the loading calls below copy what a picture needs out of them. The readers
// live in namespaces of their own (integer::nodes15, integer::nodes5, flow),
// so all three link into the program side by side.
//
// Each call opens the file named by path and loads it, or ends the program
// with the reader's own message and status: 2 when the file cannot be opened,
// 3 and 4 from the checks after loading, 6 (letter formats) or 8 (flow's
// format) for text the model cannot hold, with bad_file_note, when it is not
// null, added to the reason (which format to give). Flow's format is read into
// flow's graph model, of any size: none of flow's blocks is allocated.
#pragma once

#include <vector>

#include "flow/dense/types.h"

namespace flowdot {

enum class graph_format {
  letters,     // node count, supplies, "XY cost lower upper" (velda3, marbin2)
  five_nodes,  // velda2's GRAFO.DAT: five supplies, then the same records
  numeric,     // flow's: nodes numbered from 1, "i j cost capacity", or DIMACS
};

// The node limits of the readers behind the loading calls, each its
// program's MAX_NODI: flowdot tells a file's format with them before any
// reader checks it. The integer solvers' limit is a constant of the library's
// build for that limit, which letter_graph.cpp holds these two against.
// Flow's format has no limit: above the dense method's, the graph is read as
// flow -r reads it.
constexpr int letter_node_limit = 15;             // the integer solvers' (velda3, marbin2)
constexpr int five_node_count = 5;                // velda2's: GRAFO.DAT has always five nodes
constexpr int dense_node_limit = flow::MAX_NODI;  // flow's dense method

struct arc {
  int from = 0;  // node index, from 0
  int to = 0;
  double cost = 0;
  double lower = 0;  // a DIMACS file's; 0 in flow's numeric format, which has none
  double upper = 0;  // the capacity in flow's formats
  // Flow's format only: an endpoint numbered above the node count, as the
  // file numbers it (flow counts it as node n, and from or to is then n - 1,
  // but lists the arc with this number); 0 for an endpoint within the graph.
  int file_from = 0;
  int file_to = 0;
};

struct graph {
  graph_format format = graph_format::letters;
  int nodes = 0;
  std::vector<double> supply;  // one per node
  std::vector<arc> arcs;       // file order (flow's format), pair order otherwise
  // A DIMACS file, read by the letter format's reader: its nodes are named by
  // their numbers, from 1, as the file names them.
  bool numbered_nodes = false;
  // Flow's format only: the size of the linear system flow's dense method
  // builds from the file, which its listing states; -1 for a graph above the
  // method's limits.
  long long equations = -1;
  long long unknowns = -1;
};

// The letter format with a node count, or a DIMACS file, through the integer
// solvers' reader (limit 15 nodes). A pair is an arc when some record names
// it; the last record of a pair is the one the solvers keep.
graph load_letter_graph(const char* path, const char* bad_file_note = nullptr);
// Velda2's GRAFO.DAT, through the same reader built for five nodes.
graph load_five_node_graph(const char* path);
// Flow's numeric format or a DIMACS file, through flow's reader: with the
// dense method's limits up to dense_node_limit nodes, with the network
// method's above (every arc endpoint one of the nodes).
graph load_numeric_graph(const char* path, const char* bad_file_note = nullptr);

}  // namespace flowdot
