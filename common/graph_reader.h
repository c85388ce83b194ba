// Reader of the graph description file of the integer solvers, the checks run
// on a loaded graph before a search, and the programs' loading call.
//
// Layout: the node count (absent in velda2's file, whose graph has five
// nodes), one supply per node, then arc records up to the end of the file,
// each "origin destination cost lower upper" with the nodes as letters from A.
// A number is read as "%d" reads it, a letter as "%c", and every token is
// followed by a skip of spaces, tabs and line feeds, so letters may stand
// together (AB) and a letter may touch the number after it (B3).
//
// A file whose first word is "c" or "p" is read in the DIMACS min-cost-flow
// layout instead (formats/dimacs.h), in the layout with a node count only:
// node k is the letter of node k - 1, LOW and CAP of an a line are the bounds
// and COST the cost, a node without an n line supplies 0, a pair without an a
// line is an arc fixed at 0, and a second a line for the same ordered pair is
// an error (the tables hold one arc per pair). Such a first word is no number,
// so no file of the letter layout is read differently.
//
// Text the model cannot hold (no number where one belongs, a letter outside
// the tables, a number beyond 16 bits, a read error, a DIMACS line out of its
// layout) is reported as a platform::file_error with the line it stands on,
// instead of being read as an undefined value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_codes.h"
#include "common/graph.h"
#include "platform/file_error.h"
#include "platform/text_file.h"

namespace integer {
inline namespace MINFLOW_NODES {

// Reads one number and the blanks after it.
std::int16_t input_num(platform::text_file& fp);
// Reads one character and the blanks after it; gives its node index (the
// character minus 'A').
std::int16_t input_char(platform::text_file& fp);
// Reads one arc record into c and k.
void input_arco(platform::text_file& fp);

// Line of the last record that set the pair (i, j), 0 when none did.
platform::line_number record_line_of(int i, int j);

enum class graph_layout {
  with_count,  // node count, supplies, arcs (velda3, marbin2)
  five_nodes,  // five supplies, arcs (velda2): no count, no zero-sum test
};

// The arc records of a file with a node count that name a letter inside the
// tables but at or beyond the count: stored, and never used by a search.
struct arcs_beyond_count {
  int records = 0;                       // how many
  platform::line_number first_line = 0;  // line of the first one
  std::int16_t first_from = 0;           // its letters' node indexes
  std::int16_t first_to = 0;
};

// Outcome of loading and of the checks after it: 0, or the exit code with, for
// exit_bad_file, the error; after a load, the records beyond the count.
struct load_result {
  int code = 0;
  platform::file_error error{};
  arcs_beyond_count beyond{};
};

// Loads the graph from fp into the tables, which it first sets to zero. With a
// node count: code 6 when it is below 1, code 3 when it is above MAX_NODI
// (nothing more read), code 4
// when the supplies do not sum exactly to zero (before any record; in a
// DIMACS file, once the whole file has been read), code 6 when the positive
// supplies sum above 32767; code 6 in either layout for malformed text.
load_result load_graph(platform::text_file& fp, graph_layout layout);

// --- the checks after loading
//
// The searches step 16-bit values up to and including an upper end, so the
// value after the last one tried must still fit. Each check gives
// exit_bad_file with the line of the record to blame; its limits are the
// program's (velda3, velda2).

// Sets f_out from k over the first nnodi nodes, summed exactly; gives
// exit_bad_file with the error when a sum of upper bounds is above
// max_upper_sum or a sum of lower bounds below -32768.
load_result set_bound_sums(long max_upper_sum);

// The error of arc i->j whose upper bound breaks a limit: "il limite superiore
// dell'arco XY (upper)" followed by what, at the line of the arc's record.
load_result upper_bound_error(int i, int j, const std::string& what);

// --- the command line of the three programs and the loading call of velda3 and marbin2

// Reads the command line of program (velda2, velda3 or marbin2), whose one
// option, -c, may stand anywhere and sets costs_listed; a word of a minus sign
// and a digit is an operand, and so is every word after "--". Gives the
// operands in order. --help and --version before the first operand end the
// program (program_info.h); an unknown option ends it with status 1, after
// the two lines of print_unknown_option on standard error.
std::vector<const char*> read_command_line(int argc, char** argv, const char* program);

// Loads the graph file name (with a node count; "-": standard input) and
// closes it, or ends the program: code 1 with the program's usage text when
// name is nullptr, 2 when the file cannot be opened, 3 or 4 from the loading
// checks, 6 for a file the model cannot hold. Warns on standard error of arc
// records beyond the node count.
void load_graph_named(const char* name, std::string_view usage);

}  // namespace MINFLOW_NODES
}  // namespace integer
