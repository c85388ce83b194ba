// The run of flow with -r: the graph solved by the network method.
//
// The file is read once (input/graph_reader.h); each kind of number is scaled by
// the smallest power of ten that makes every number of that kind whole (the
// supplies, capacities and lower bounds together, the costs apart), and the
// problem is solved in 64-bit integers when the scaled numbers and every sum
// the method can form fit; otherwise in wider integers, which the header
// names. Every answer is checked exactly against the file before it is
// listed (network/check.h). The listing gives every arc whose flow is not
// zero, in file order, and the cost, both worked out from the integers: with
// data in tenths the results are exact to the tenth. With -p the node
// potentials of the method follow, and every arc whose reduced cost is not
// zero, with the bound it sits at (listing.h describes the lines).
#pragma once

#include "flow/solution.h"
#include "platform/text_file.h"

namespace flow {

// Reads fp (the file file_name), solves it and prints the header and the
// listing (with potentials, its potentials and reduced costs) and gives 0;
// or prints the error and ends the run with its status (errore.h). With
// solution, the results of -s or -j (flow/solution.h) take the place of the
// header and the listing, and of the messages of the ends after the reading;
// potentials is then ignored (the target says whether they are written). The
// solve uses up to threads cores (0: all the machine's).
int run_network(platform::text_file& fp, const char* file_name, bool potentials,
                const solution::target* solution = nullptr, int threads = 0);

}  // namespace flow
