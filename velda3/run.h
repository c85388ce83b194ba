// velda3's run: what the program does between its start and its exit.
#pragma once

namespace velda3 {

// velda3 <file> [#pass] [-c]: loads and checks the graph, lists its candidate
// basic solutions pass after pass and ends the program; ends it early with
// the status of an error exit, or 5 when ESC stops the search.
int run(int argc, char** argv);

}  // namespace velda3
