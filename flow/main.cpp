// flow: minimum-cost flow on a directed graph (flow/run.h).
#include <cstdio>
#include <cstdlib>

#include "flow/network/race.h"
#include "flow/run.h"

int main(int argc, char** argv) {
  const int status = flow::run(argc, argv);
  // Engines that lost a race may still run: the process ends without waiting
  // for them, once every byte printed is out.
  if (flow::engines_left() > 0) {
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
