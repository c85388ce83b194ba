// The lines that both methods write in the same layout: the header of a run
// and the lines of -p, each one print (formats/listing_text.h defines their
// texts). The numbers come already formatted, each method's own way: the
// dense method's doubles with its rounding, the network method's exact
// decimals. What a line inserts (the file's name, the numbers, the bound
// words) is written as it is; the rest is literal text, converted to UTF-8 on
// such a terminal.
#pragma once

#include <string_view>

namespace flow::listing_lines {

// The header of a run: the title, the file's line, the size line (a format
// of listing_text with two numbers, first and second: the dense method's
// system or the network) and the tolerance, each followed by an empty line
// but the file's; then note, a line of listing_text, when it is not empty.
void header(const char* file_name, std::string_view size_line, long long first, long long second,
            std::string_view note = {});

// The title of the potentials, after an empty line.
void potentials_title();
// The potential of node (from 1), value already formatted.
void potential(int node, const char* value);

// The second group of -p, whose title says what it holds.
enum class arc_group {
  off_basis,             // the dense method: the arcs off the final basis's tree
  nonzero_reduced_cost,  // the network method: the arcs whose reduced cost is not zero
};
// The title of the group, after an empty line.
void arcs_title(arc_group group);
// An arc of the group (endpoints from 1, as the file numbers them), its
// reduced cost already formatted and the bound it sits at (one of
// listing_text's at_zero, at_lower_bound and at_capacity).
void reduced_cost(int from, int to, const char* value, const char* bound);

// The line that stands for both groups when the final basis forms no tree,
// after an empty line.
void no_potentials();

}  // namespace flow::listing_lines
