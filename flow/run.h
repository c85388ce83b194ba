// The flow program as a function: the command line in, its exit status out.
#pragma once

namespace flow {

// Runs flow on the command line argc/argv (argv[0] the program's name): loads
// the graph file, solves it by the dense simplex method or, with -r, by the
// network method, and prints the listing. Gives the exit status, 0 or the
// code of an early end, with every byte printed written out; a later call in
// the same process starts afresh. --help and --version still end the process
// (platform/program_info.h), and so does a failed allocation on a thread
// other than the caller's.
int run(int argc, char** argv);

}  // namespace flow
