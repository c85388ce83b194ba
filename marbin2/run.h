// marbin2's run, once per walk: what the program does between its start and
// its exit.
#pragma once

#include <cstdint>

namespace marbin2 {

// marbin2 <file> [-c]: loads the graph, lists its spanning trees whose flows
// lie strictly inside the bounds and ends the program; ends it early with
// the status of an error exit, or 5 when ESC stops the search. run walks
// with the program's cuts, plain::run with the plain walk.
int run(int argc, char** argv);

namespace plain {
int run(int argc, char** argv);
}  // namespace plain

// The run of either walk (run.cpp): prepare sets the walk up for the loaded
// graph, search(0) walks it.
int run_walk(int argc, char** argv, void (*prepare)(), void (*search)(std::int16_t n));

}  // namespace marbin2
