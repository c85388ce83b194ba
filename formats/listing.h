// Reader of what the four solvers write on a file or a pipe: the stream
// output of velda2, velda3, marbin2 and flow, in code page 437 or converted
// to UTF-8 (only velda2's title line and flow's progress lines hold accented
// letters, and both spellings are taken).
//
// The program is told by the first line that is not empty:
//
//   velda2   "Matrice dei dei costi per unità di flusso", the cost matrix,
//            then the blocks "Soluzione N. k"
//   velda3   "Passata p di q. ESC per fermare.", then blocks "Soluzione N. k"
//            with further pass lines between them
//   marbin2  "Inizio ricerca. ESC per fermare.", then blocks "Spanning tree N. k"
//   flow     "SOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO
//            ORIENTATO.", the size of the system ("ad un sitema di m
//            equazioni in N incognite.") or, with -r, of the network ("ad una
//            rete di n nodi e p archi."), anything up to "Risultato:"
//            (progress lines, tableau dumps), then the lines
//            "Arco (i,j)\t= v", an empty line, "Costo: c" and the pivot count
//            (none with -r). v and c are decimal numbers with three decimals
//            or more ("%.3f"), so that a cost line cut short is told. With
//            -p two groups follow, each after an empty line and its header:
//            "Potenziali dei nodi:" and a line "Potenziale del nodo k\t= y"
//            for every node in order, then "Archi fuori base:" (with -r
//            "Archi con costo ridotto non nullo:") and lines
//            "Arco (i,j)\tcosto ridotto r, B", B one of "a zero", "al limite
//            inferiore", "alla capacit\x85"; or, for a basis that forms no tree,
//            the one line "Potenziali non calcolabili: ...". A run without
//            a feasible flow has no result and may end with the line
//            "Nodi del taglio: i j ...", its cut's nodes in ascending order.
//            flow writes these lines from the texts of listing_text.h, and
//            the reader matches them by the same texts.
//
// A block is its header, an empty line, n lines of n numbers each followed by
// a tab, and an empty line; the blocks are numbered 1, 2, 3 and on. A line
// "Costo: N" (N an integer) may follow the matrix, right after its last row
// or after the empty line, and is the block's cost. An
// interrupted run ends with "Interrotto dall'utente.", which is taken as the
// last line. Any other line, a block cut short, a block out of its place in
// the numbering or of another size than the ones before is a malformed
// listing. The listing is read line by line and only the chosen block is
// kept, so a listing of millions of blocks takes the memory of one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_file.h"

namespace formats {

enum class solver { velda2, velda3, marbin2, flow };

// The program's name, as on its command line.
const char* solver_name(solver program);

using matrix = std::vector<std::vector<long>>;

struct solution_block {
  long number = 0;  // the k of its header
  int line = 0;     // line of the header, from 1
  matrix flows;     // row i, column j: the flow of the arc from node i to node j
  bool has_cost = false;
  long long cost = 0;  // from "Costo: N" after the matrix, when there is one
};

struct listed_arc {
  int from = 0;  // node numbers as printed, from 1
  int to = 0;
  double value = 0;
  std::string text;  // the value as printed ("3.000")
  int line = 0;
};

// A line of flow -p's second group: an arc and its reduced cost.
struct listed_reduced_cost {
  int from = 0;  // node numbers as printed, from 1
  int to = 0;
  double value = 0;
  std::string text;  // the reduced cost as printed ("-1.000")
  // "a zero", "al limite inferiore" or "alla capacit\x85" (a-grave in
  // code page 437, however the listing spells it)
  std::string bound;
  int line = 0;
};

struct listing {
  solver program = solver::velda3;
  // Integer solvers.
  matrix costs;                          // velda2's cost matrix
  long blocks = 0;                       // blocks in the listing
  std::optional<solution_block> chosen;  // the block asked for, when it is there
  // flow.
  long long equations = -1;  // from "ad un sitema di m equazioni in N incognite."
  long long unknowns = -1;
  // flow -r: every arc whose flow is not zero is listed, in the file's order.
  bool network = false;      // "ad una rete di n nodi e p archi." was found
  long long nodes = -1;      // its n
  long long arc_count = -1;  // its p
  bool has_result = false;   // "Risultato:" was found
  std::vector<listed_arc> arcs;
  std::string cost;  // the text after "Costo: "
  // flow -p: the potentials of nodes 1 to n as printed, and the arcs of the
  // second group (outside the basis, or with -r of a reduced cost not zero).
  bool has_potentials = false;
  std::vector<std::string> potentials;
  std::vector<double> potential_values;
  int potentials_line = 0;  // of the group's header
  std::vector<listed_reduced_cost> reduced_costs;
  // A run that found no feasible flow: the nodes of its cut, as printed.
  std::vector<int> cut_nodes;
};

// A malformed listing: the line (from 1) and what is wrong, in Italian.
struct listing_error {
  int line = 0;
  std::string reason;
};

// Reads a whole listing and keeps block number wanted, or the last block when
// wanted is 0. nullopt when the text holds nothing but blanks (no listing);
// throws listing_error.
std::optional<listing> read_listing(platform::text_file& fp, long wanted);
// The same over text in memory.
std::optional<listing> read_listing(std::string_view text, long wanted);

}  // namespace formats
