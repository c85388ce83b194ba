// velda2: reads the five-node graph of GRAFO.DAT, prints its cost matrix and
// lists every feasible integer flow as a numbered block; with -c, each with
// its cost, and the cheapest at the end.
#include "velda2/run.h"

int main(int argc, char** argv) { return velda2::run(argc, argv); }
