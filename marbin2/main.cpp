// marbin2: lists the spanning trees of a graph of at most 15 nodes on which
// the supplies give every tree arc a flow strictly between 0 and its upper
// bound.
//
//   marbin2 [-c] [--] <file>|-
//
// -c, in any place, lists each tree's cost and ends with the cheapest one.
#include "marbin2/run.h"

int main(int argc, char** argv) { return marbin2::run(argc, argv); }
