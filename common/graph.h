// Graph model of the integer solvers: program-wide tables of 16-bit numbers.
//
// The tables are sized by the program's node limit MAX_NODI (15 for velda3 and
// marbin2, 5 for velda2), given when the library is built
// (common/node_limit.h). Node i is written
// in the graph file as the letter 'A' + i. Every ordered pair (i, j) is a
// potential arc; a pair without a record has cost 0 and bounds 0 and 0. The
// tables are zero at start, and after loading only x (and each solver's own
// bookkeeping) changes.
#pragma once

#include <cstdint>

#include "common/node_limit.h"

namespace integer {
inline namespace MINFLOW_NODES {

extern std::int16_t nnodi;                     // node count of the loaded graph
extern std::int16_t f[MAX_NODI];               // net supply of each node
extern std::int16_t c[MAX_NODI][MAX_NODI];     // cost per unit of flow of arc i->j
extern std::int16_t k[MAX_NODI][MAX_NODI][2];  // lower [0] and upper [1] bound of arc i->j
extern std::int16_t x[MAX_NODI][MAX_NODI];     // the solver's working matrix
extern std::int16_t f_out[MAX_NODI][2];        // sums of the lower and upper bounds of row i

}  // namespace MINFLOW_NODES
}  // namespace integer
