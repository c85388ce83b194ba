// velda3: reads the graph named on the command line and lists its candidate
// basic solutions, one pass after another with ever finer steps over the
// bound ranges, until the pass that tries every integer value. ESC stops it.
//
//   velda3 [-c] [--] <file>|- [#pass]
//
// The optional second operand gives the number of the first pass shown;
// without it the run starts at pass 1, or at the last pass when that is pass
// 0. -c, in any place, lists each solution's cost and ends with the cheapest
// one and the count of distinct flows.
#include "velda3/run.h"

int main(int argc, char** argv) { return velda3::run(argc, argv); }
