// The cost of each listed solution (option -c of velda2, velda3 and marbin2).
//
// With the option, each solution block gets the line "Costo: N" under its
// matrix, N being the sum of c[i][j] * m[i][j] over the first nnodi rows and
// columns of the printed matrix m, in 64 bits (never the 16-bit wrap of the
// search), and the run ends with a line naming the cheapest block listed (the
// first of equal ones), "finora" when ESC stopped the search; where the
// program lists a flow more than once (velda3), a line with the count of the
// distinct flows listed follows. Without the option nothing changes.
#pragma once

#include <cstdint>

#include "common/graph.h"

namespace integer {
inline namespace MINFLOW_NODES {

// The option was given: blocks carry their cost.
extern bool costs_listed;

// Also count the distinct flows listed (velda3, whose passes repeat them):
// first_listing tells, for each flow as it is listed, whether it is listed
// for the first time in the run.
void count_distinct_flows(bool (*first_listing)(const std::int16_t (*m)[MAX_NODI]));

// Sum of c[i][j] * m[i][j] over the first nnodi rows and columns.
std::int64_t flow_cost(const std::int16_t (*m)[MAX_NODI]);

// Room the cost line of a block takes at most, its line feed and the blanks
// that clear a wider line before it on a terminal included.
constexpr std::size_t cost_line_limit = 64;

// Characters of "Costo: N" for the cost.
int cost_line_width(std::int64_t cost);

// Writes "Costo: N\n" at p for block number of the flow m and gives its end;
// on a terminal, blanks after the text clear what a wider line of the block
// before left. Keeps the cheapest block and the distinct flows.
char* write_cost_line(char* p, std::int64_t cost, std::int32_t number,
                      const std::int16_t (*m)[MAX_NODI]);

// The lines that end the run: the cheapest block listed, "finora" when
// stopped, and the distinct flows when they are counted. Nothing without the
// option.
void print_cost_summary(bool stopped);

}  // namespace MINFLOW_NODES
}  // namespace integer
