// The end of a dense run that found no basic solution in phase I: the proof
// that the graph has no feasible flow, or the word that it has one.
//
// The graph is the one the dense method solves: every endpoint numbered above
// n counted as node n, the lower bounds of a DIMACS file, node n taking what
// balances the others' supplies. Its numbers are those of the blocks, each
// double taken as the shortest decimal that reads back as it (the file's own
// decimal for any number of up to 15 digits), solved in exact integers of any
// width.
#pragma once

#include "flow/dense/blocks.h"
#include "flow/dense/types.h"
#include "flow/solution.h"

namespace flow {

// Ends the run with code after its message (errore.h). For
// exit_no_basic_solution, after the message: with potentials, the proof of
// the graph's infeasibility (flow/network/cut.h); when the graph has a
// feasible flow, with or without potentials, a sentence on standard error
// that says so and that flow -r solves it. The status stays code. With
// results (-s, -j), the results of flow/solution.h in place of it all: the
// file, the status and, for exit_no_basic_solution, the cut when one is found.
[[noreturn]] void end_dense_run(int code, const graph_counts& counts, const flow_blocks& blocks,
                                bool potentials, const solution::target* results = nullptr);

}  // namespace flow
