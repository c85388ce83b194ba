// Reader of the listings of the integer solvers (velda2, velda3, marbin2) as
// a file or a pipe gets them, for the tests.
//
// A block is its header, "Soluzione N. k" (velda2, velda3) or "Spanning tree
// N. k" (marbin2), an empty line, one line per matrix row with every entry
// followed by a tab, with -c a line "Costo: N", and an empty line. Between
// the blocks stand velda3's "Passata" lines, the headings, and after the last
// one the closing lines of -c.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_listing {

using matrix = std::vector<std::vector<int>>;

struct block {
  long number = 0;      // the count in its header
  int pass = 0;         // number of the last "Passata" line before it, 0 without one
  matrix flow;          // nodes by nodes
  bool costed = false;  // a "Costo: N" line under the matrix
  long long cost = 0;
};

struct listing {
  std::vector<block> blocks;
  std::string header;  // the first block's header before its count
  // The closing lines of -c.
  bool none = false;     // "Nessuna soluzione elencata."
  bool summary = false;  // the cheapest block's line
  bool so_far = false;   // ... with "finora"
  long cheapest = 0;
  long long cheapest_cost = 0;
  long distinct = -1;  // "Flussi distinti elencati: n.", -1 without it
  // Lines outside the blocks that are none of the above ("Passata" lines
  // are not counted): headings, messages.
  int other_lines = 0;
  // The first thing wrong, empty when nothing is: a block numbered other
  // than one after the block before (the first one 1), a header unlike the
  // first's, a block cut short or out of its layout, text that ends inside a
  // line. Reading stops there.
  std::string fault;
};

// Reads text, whose blocks are nodes by nodes.
listing read_listing(std::string_view text, int nodes);

}  // namespace test_listing
