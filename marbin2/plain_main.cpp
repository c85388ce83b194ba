// marbin2_plain: marbin2 with the plain walk, whose listings the tests compare
// with marbin2's and whose time the benchmark takes.
#include "marbin2/run.h"

int main(int argc, char** argv) { return marbin2::plain::run(argc, argv); }
