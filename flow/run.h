// The flow program as a function: the command line in, its exit status out.
#pragma once

namespace flow {

// Runs flow on the command line argc/argv (argv[0] the program's name): loads
// the graph file, solves it by the dense simplex method or, with -r, by the
// network method, and prints the listing. Every run ends through
// platform::console's exit (console::exit_program), which gives the status;
// nothing comes back otherwise.
int run(int argc, char** argv);

}  // namespace flow
