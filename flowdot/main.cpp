// flowdot: the program's entry point (see run.h).
#include "flowdot/run.h"

int main(int argc, char** argv) { return flowdot::run(argc, argv); }
