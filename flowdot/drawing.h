// The picture: the graph's arcs matched with a listing's flows, and the DOT
// text that Graphviz draws from it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flowdot/graph.h"
#include "flowdot/result_reader.h"
#include "formats/listing.h"

namespace flowdot {

enum class arc_state {
  plain,    // no listing given
  zero,     // no flow: dashed and grey
  flowing,  // some flow: bold
  tree,     // an arc of marbin2's spanning tree (all carry flow): bold and blue
};

struct drawn_arc {
  arc_state state = arc_state::plain;
  std::string flow;  // as the listing gives it ("2", "3.000"); empty for plain
  // As a listing of flow -p gives it ("-1.000"; "0" for an arc it leaves
  // out, whose reduced cost is zero); empty without one.
  std::string reduced_cost;
};

struct drawing {
  std::vector<drawn_arc> arcs;  // one per arc of the graph, in its order
  std::string title;            // what the listing adds to the graph's label
  // One per node as a listing of flow -p prints it; empty without one.
  std::vector<std::string> potentials;
};

// A listing that does not go with the graph (code exit_foreign_listing), or
// without the solution asked for (exit_no_block); a result whose arcs are not
// the graph's (exit_foreign_arcs). line is 0 when the fault is no line's.
struct match_error {
  int code = 0;
  int line = 0;
  std::string reason;  // Italian
};

// Throws match_error when the listing's program reads another format.
void check_format(graph_format format, const formats::listing& l);

// The drawing of g alone.
drawing without_listing(const graph& g);
// The drawing of g with the chosen block of an integer solver or flow's
// result; throws match_error when the listing is not one of g: another node
// count or cost matrix, a flow on a pair that is no arc, a flow outside its
// arc's bounds or that leaves a node unbalanced, the size of flow's system,
// a listed pair that holds parallel arcs (which arc carries the flow cannot
// be told) or that is listed twice. Flow names an arc by the numbers the file
// gives it, an endpoint above the node count included. A listing of flow -r
// names every arc whose flow is not zero, in file order: an unlisted arc
// carries 0, the lines of a pair go to its parallel arcs in their order (the
// pair is refused when the bounds leave more than one way, or none), and
// every node but n must balance (flow -r gives node n what balances the
// others). An integer solver's block with a cost line must cost that much.
// The potentials of flow -p must be one a node, and the arcs of its second
// group arcs of the graph whose reduced cost, the cost less the origin's
// potential plus the destination's, is the one printed (within the printed
// digits), every arc it leaves out one whose reduced cost is zero; the lines
// of a pair of parallel arcs go to the arcs of that pair in their order that
// they fit.
drawing with_listing(const graph& g, const formats::listing& l);

// Throws match_error when g is not in flow's format.
void check_result_format(graph_format format);

// The drawing of g with a result of flow -s or -j, whose k-th arc is the k-th
// arc of the file; throws match_error when it is not one of g: another count
// of arcs or other endpoints than the file's numbers (exit_foreign_arcs), a
// flow outside its arc's bounds, a node but n left unbalanced, potentials not
// one a node or reduced costs that are not the cost less the origin's
// potential plus the destination's (exit_foreign_listing), or no solution
// (exit_no_block).
drawing with_result(const graph& g, const flow_result& r);

// The format of the graph files a program reads.
graph_format format_of(formats::solver program);

// The name of node i: a letter from A in the letter formats, the number i + 1
// in flow's and in a DIMACS file.
std::string node_name(const graph& g, int i);

// The DOT text of the drawing; name (the graph file's) heads the label.
std::string write_dot(const graph& g, const drawing& d, std::string_view name);

}  // namespace flowdot
