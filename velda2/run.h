// velda2's run: what the program does between its start and its exit.
#pragma once

namespace velda2 {

// Reads GRAFO.DAT, prints its cost matrix and lists every feasible flow,
// then ends the program (with -c among the words, each flow's cost and the
// cheapest at the end); ends it early with the status of an error exit.
int run(int argc, char** argv);

}  // namespace velda2
