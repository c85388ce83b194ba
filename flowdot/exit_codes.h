// Exit status of flowdot. The graph file's own errors keep the codes of the
// reader that reads it: 2 (cannot open), 3 (too many nodes), 4 (supplies not
// summing to zero), 6 (letter formats) or 8 (flow's format) for text the
// model cannot hold; the console layer ends with 9 when standard output cannot
// be written and with 141 when its reader went away.
#pragma once

namespace flowdot {

enum exit_code : int {
  exit_usage = 1,             // no graph file, or a word of the command line not understood
  exit_bad_listing = 10,      // standard input holds no listing of the four programs
  exit_foreign_listing = 11,  // the listing does not belong to the graph
  exit_no_block = 12,         // the listing holds no solution, or not the one asked for
  exit_no_graphviz = 13,      // -T asked for, and Graphviz's dot cannot be run
  exit_render_failed = 14,    // dot ended with an error or was killed
  exit_no_memory = 15,        // a graph of flow's format does not fit in memory
  exit_foreign_arcs = 16,     // a result of flow -s or -j names other arcs than the graph's
};

}  // namespace flowdot
