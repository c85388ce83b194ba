// flow: minimum-cost flow on a directed graph (flow/run.h).
#include "flow/run.h"

int main(int argc, char** argv) { return flow::run(argc, argv); }
