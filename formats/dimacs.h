// Reader of the DIMACS min-cost-flow layout, line by line.
//
// The file is made of lines whose first word says what they hold:
//   c ...                     a comment, anywhere;
//   p min NODES ARCS          the problem, once, before any n or a line;
//   n ID SUPPLY               the supply of node ID (1 to NODES), at most one
//                             per node; a node without one supplies 0;
//   a FROM TO LOW CAP COST    an arc from FROM to TO, flow between LOW and CAP
//                             at COST per unit; ARCS of them in all.
// Words are separated by spaces, tabs, vertical tabs and form feeds; blank
// lines are skipped. Numbers are decimal integers with an optional sign, the
// whole word. The reader checks the layout and what it alone can tell (node
// ids within 1..NODES, LOW not above CAP unless the caller takes such arcs,
// the count of the a lines); the range of the numbers and what they mean are
// the caller's. Every error is a file_error with the line it stands on. The
// memory it takes follows the lines read, whatever NODES and ARCS claim. A
// word is kept to 33 characters, so that a long one costs no memory and
// quoted still cuts it with "..."; a number of more than
// text_file::longest_number characters is an error, as in the other layouts.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_error.h"
#include "platform/text_file.h"

namespace formats {

// Whether the text at fp's read position is in this layout: its first word is
// "c" or "p". Skips the white space in front of that word and reads nothing
// else, so a reader of another layout then starts on the same text.
bool dimacs_follows(platform::text_file& fp);

// A number as written: its value (clamped to the range of long long, with
// overflow set) and its text for a message.
struct dimacs_number {
  long long value = 0;
  bool overflow = false;
  std::string text;
};

struct dimacs_node {
  platform::line_number line = 0;
  int index = 0;  // ID - 1
  dimacs_number supply;
};

struct dimacs_arc {
  platform::line_number line = 0;
  int from = 0;  // FROM - 1
  int to = 0;    // TO - 1
  dimacs_number low, cap, cost;
};

class dimacs_reader {
 public:
  enum class item { node, arc, end };

  // What becomes of an arc whose LOW is above its CAP.
  enum class crossed_bounds {
    refused,  // an error of its line
    kept,     // read as any arc: the caller's problem then has no feasible flow
  };

  explicit dimacs_reader(platform::text_file& fp, crossed_bounds crossed = crossed_bounds::refused)
      : fp_(fp), crossed_(crossed) {}

  // Reads up to and including the problem line. False when its node count is
  // above max_nodes: nothing more may then be read. A node count within
  // max_nodes but beyond 31 bits is an error of the problem line.
  bool read_problem(long long max_nodes);
  int nodes() const { return nodes_; }
  long long arcs() const { return arcs_; }
  platform::line_number problem_line() const { return problem_line_; }

  // The next n or a line, whose fields node() or arc() then give; end once
  // the file has ended with as many a lines as the problem line announced.
  item next();
  const dimacs_node& node() const { return node_; }
  const dimacs_arc& arc() const { return arc_; }

 private:
  enum class fast { none, comment, node, arc };
  // A whole line read straight from the read buffer, when it is there.
  fast read_fast();
  int peek();
  void skip_separators();
  bool at_line_end();
  void end_line();
  void skip_line();
  std::string read_word();
  std::string read_kind();
  dimacs_number read_number(const char* what);
  int read_node_id(const char* what);
  platform::line_number& supply_line(int index);
  void note_supply_line();

  platform::text_file& fp_;
  crossed_bounds crossed_;
  platform::line_number line_ = 0;  // line of the line being read
  platform::line_number problem_line_ = 0;
  int nodes_ = 0;
  long long arcs_ = 0;
  long long arcs_read_ = 0;
  // The line of each node's n line, 0 for none: by node in a table that the
  // n lines read so far size, not the node count of the p line (which a
  // file may claim far beyond what it holds); the nodes beyond that table by
  // their ids.
  std::vector<platform::line_number> supply_line_;
  std::unordered_map<int, platform::line_number> supply_line_beyond_;
  std::size_t supply_lines_read_ = 0;
  dimacs_node node_;
  dimacs_arc arc_;
};

}  // namespace formats
