// lemon_peer: the yardstick of flow -r in the benchmarks.
//
// Reads a DIMACS min-cost-flow file with LEMON's own reader (readDimacsMin)
// into a SmartDigraph with 64-bit integer maps and solves it with LEMON's
// NetworkSimplex at its defaults (block search). Prints the optimal cost on
// standard output, and on standard error the seconds spent reading and
// solving:
//
//     lemon_peer FILE
//     read 0.0371 s, solve 0.2987 s
//
// Exit status 0 when optimal, 1 on bad arguments or an unreadable file, 2 when
// the problem has no feasible flow (and 3 when unbounded, which a file with a
// capacity on every arc never is).
#include <lemon/dimacs.h>
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <chrono>
#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lemon_peer FILE\n");
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "lemon_peer: cannot open %s\n", argv[1]);
    return 1;
  }
  lemon::SmartDigraph graph;
  lemon::SmartDigraph::ArcMap<long long> lower(graph), capacity(graph), cost(graph);
  lemon::SmartDigraph::NodeMap<long long> supply(graph);
  try {
    lemon::readDimacsMin(in, graph, lower, capacity, cost, supply);
  } catch (const lemon::Exception& e) {
    std::fprintf(stderr, "lemon_peer: %s: %s\n", argv[1], e.what());
    return 1;
  }
  auto read = Clock::now();

  lemon::NetworkSimplex<lemon::SmartDigraph, long long, long long> solver(graph);
  solver.lowerMap(lower).upperMap(capacity).costMap(cost).supplyMap(supply);
  auto outcome = solver.run();
  auto solved = Clock::now();
  std::fprintf(stderr, "read %.4f s, solve %.4f s\n",
               std::chrono::duration<double>(read - start).count(),
               std::chrono::duration<double>(solved - read).count());
  switch (outcome) {
    case decltype(solver)::OPTIMAL:
      std::printf("%lld\n", solver.totalCost());
      return 0;
    case decltype(solver)::INFEASIBLE:
      std::printf("INFEASIBLE\n");
      return 2;
    case decltype(solver)::UNBOUNDED:
      std::printf("UNBOUNDED\n");
      return 3;
  }
  return 1;  // not reached: every outcome returns above
}
