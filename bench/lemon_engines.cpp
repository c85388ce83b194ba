// lemon_engines: times LEMON's min-cost-flow engines on one DIMACS min file.
//
// The file is read once with LEMON's DIMACS reader into a SmartDigraph with
// 64-bit integer maps. Then each engine solves it three times, from the
// construction of the solver to the end of run() (its own set-up included),
// and one line per engine gives the median, the fastest and the slowest of
// the three, in seconds, and the optimal cost, so that the engines' costs can
// be compared. The engines: NetworkSimplex with each pivot rule (first and
// best eligible only up to 2 x 10^5 and 2 x 10^4 arcs, where they still
// finish in a few seconds), CostScaling with each of its methods,
// CapacityScaling, and NetworkSimplex in long double and, up to 2 x 10^5
// arcs, in 32-bit ints (beyond that the engine's sums may overflow them).
// Then NetworkSimplex on a SmartDigraph filled in the reverse order: the
// engine meets the arcs in the order of its graph's arc iterator, which for a
// SmartDigraph is from the last arc added, so this one sees the file's order.
// The last lines time building the graph (SmartDigraph, ListDigraph,
// StaticDigraph, whose arcs must come sorted by tail) from the arrays of
// tails and heads, and NetworkSimplex with block search on each of them.
//
//     lemon_engines FILE [RUNS [NAMES]]
//     lemon_engines FILE ENGINE
//
// NAMES, when given, is a comma-separated list: only the engines whose line
// contains one of its words are timed ("BLOCK,FIRST", "CS").
//
// The second form reads the file and runs one engine once, to be timed as a
// whole process from outside (bench/families.py): it prints the optimal cost
// or INFEASIBLE on standard output, as lemon_peer does, with the same exit
// status (0 optimal, 1 bad arguments or file, 2 infeasible). ENGINE is one
// of ns-block, ns-altering, ns-candidate, ns-first, ns-best (NetworkSimplex
// and its pivot rule), cs-push, cs-augment, cs-partial (CostScaling and its
// method) and capacity (CapacityScaling), all at their other defaults.
//
// Run it on one processor (taskset -c N) on a quiet machine.
#include <lemon/capacity_scaling.h>
#include <lemon/cost_scaling.h>
#include <lemon/dimacs.h>
#include <lemon/list_graph.h>
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>
#include <lemon/static_graph.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using Smart = lemon::SmartDigraph;
using Value = long long;

// The problem as the reader left it, and as plain arrays in file order.
struct Problem {
  Smart graph;
  Smart::ArcMap<Value> lower{graph}, capacity{graph}, cost{graph};
  Smart::NodeMap<Value> supply{graph};
  std::vector<int> tails, heads;
  std::vector<Value> lowers, capacities, costs, supplies;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The words of the engines to time; empty: all of them.
std::vector<std::string> chosen;

bool wanted(const char* name) {
  if (chosen.empty()) return true;
  for (const std::string& word : chosen)
    if (std::string(name).find(word) != std::string::npos) return true;
  return false;
}

// Runs the solve RUNS times; prints the median, min and max and the cost.
void measure(const char* name, int runs, const std::function<long double()>& solve) {
  if (!wanted(name)) return;
  std::vector<double> times;
  long double cost = 0;
  for (int k = 0; k < runs; ++k) {
    auto start = std::chrono::steady_clock::now();
    cost = solve();
    times.push_back(seconds_since(start));
  }
  std::sort(times.begin(), times.end());
  std::printf("%-28s %9.4f %9.4f %9.4f  %.0Lf\n", name, times[times.size() / 2], times.front(),
              times.back(), cost);
  std::fflush(stdout);
}

template <typename Solver>
void set_maps(Solver& solver, const Problem& p) {
  solver.lowerMap(p.lower).upperMap(p.capacity).costMap(p.cost).supplyMap(p.supply);
}

template <typename Solver>
long double cost_of(Solver& solver, typename Solver::ProblemType outcome) {
  if (outcome != Solver::OPTIMAL) return -1;
  return static_cast<long double>(solver.template totalCost<long double>());
}

// NetworkSimplex with a pivot rule on the graph the reader made.
long double network_simplex(const Problem& p,
                            lemon::NetworkSimplex<Smart, Value, Value>::PivotRule rule) {
  lemon::NetworkSimplex<Smart, Value, Value> solver(p.graph);
  set_maps(solver, p);
  return cost_of(solver, solver.run(rule));
}

// The graph of type G built from the arrays, and NetworkSimplex on it.
template <typename G>
struct Built {
  G graph;
  std::vector<typename G::Node> nodes;
  std::vector<typename G::Arc> arcs;  // in file order
};

template <typename G>
void build(Built<G>& b, const Problem& p, bool reversed = false) {
  int n = countNodes(p.graph);
  std::size_t m = p.tails.size();
  b.graph.reserveNode(n);
  b.graph.reserveArc(static_cast<int>(m));
  b.nodes.reserve(n);
  for (int i = 0; i < n; ++i) b.nodes.push_back(b.graph.addNode());
  b.arcs.resize(m);
  for (std::size_t j = 0; j < m; ++j) {
    std::size_t k = reversed ? m - 1 - j : j;
    b.arcs[k] = b.graph.addArc(b.nodes[p.tails[k]], b.nodes[p.heads[k]]);
  }
}

void build(Built<lemon::StaticDigraph>& b, const Problem& p) {
  int n = countNodes(p.graph);
  std::vector<int> order(p.tails.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int c) { return p.tails[a] < p.tails[c]; });
  std::vector<std::pair<int, int>> pairs(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) pairs[k] = {p.tails[order[k]], p.heads[order[k]]};
  b.graph.build(n, pairs.begin(), pairs.end());
  b.arcs.resize(order.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    b.arcs[order[k]] = b.graph.arcFromId(static_cast<int>(k));
  for (int i = 0; i < n; ++i) b.nodes.push_back(b.graph.nodeFromId(i));
}

template <typename G, typename Number = Value>
long double network_simplex_on(const Built<G>& b, const Problem& p,
                               typename lemon::NetworkSimplex<G, Number, Number>::PivotRule rule =
                                   lemon::NetworkSimplex<G, Number, Number>::BLOCK_SEARCH) {
  typename G::template ArcMap<Number> lower(b.graph), capacity(b.graph), cost(b.graph);
  typename G::template NodeMap<Number> supply(b.graph);
  for (std::size_t k = 0; k < b.arcs.size(); ++k) {
    lower[b.arcs[k]] = p.lowers[k];
    capacity[b.arcs[k]] = p.capacities[k];
    cost[b.arcs[k]] = p.costs[k];
  }
  for (std::size_t i = 0; i < b.nodes.size(); ++i) supply[b.nodes[i]] = p.supplies[i];
  lemon::NetworkSimplex<G, Number, Number> solver(b.graph);
  solver.lowerMap(lower).upperMap(capacity).costMap(cost).supplyMap(supply);
  return cost_of(solver, solver.run(rule));
}

template <typename G>
void graph_type(const char* name, int runs, const Problem& p) {
  std::string label = std::string("build ") + name;
  measure(label.c_str(), runs, [&] {
    Built<G> b;
    build(b, p);
    return 0.0L;
  });
  Built<G> b;
  build(b, p);
  label = std::string("NS block on ") + name;
  measure(label.c_str(), runs, [&] { return network_simplex_on(b, p); });
}

// Prints the outcome of one engine's run as lemon_peer does; its exit status.
template <typename Solver>
int report(Solver& solver, typename Solver::ProblemType outcome) {
  if (outcome == Solver::OPTIMAL) {
    std::printf("%lld\n", solver.template totalCost<Value>());
    return 0;
  }
  std::printf(outcome == Solver::INFEASIBLE ? "INFEASIBLE\n" : "UNBOUNDED\n");
  return outcome == Solver::INFEASIBLE ? 2 : 3;
}

// The second form: reads FILE and runs ENGINE once.
int run_one(const char* file, const std::string& engine) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "lemon_engines: cannot open %s\n", file);
    return 1;
  }
  Problem p;
  try {
    lemon::readDimacsMin(in, p.graph, p.lower, p.capacity, p.cost, p.supply);
  } catch (const lemon::Exception& e) {
    std::fprintf(stderr, "lemon_engines: %s: %s\n", file, e.what());
    return 1;
  }
  using NS = lemon::NetworkSimplex<Smart, Value, Value>;
  for (auto [name, rule] :
       {std::pair{"ns-block", NS::BLOCK_SEARCH}, std::pair{"ns-altering", NS::ALTERING_LIST},
        std::pair{"ns-candidate", NS::CANDIDATE_LIST}, std::pair{"ns-first", NS::FIRST_ELIGIBLE},
        std::pair{"ns-best", NS::BEST_ELIGIBLE}}) {
    if (engine != name) continue;
    NS solver(p.graph);
    set_maps(solver, p);
    return report(solver, solver.run(rule));
  }
  using CS = lemon::CostScaling<Smart, Value, Value>;
  for (auto [name, method] : {std::pair{"cs-push", CS::PUSH}, std::pair{"cs-augment", CS::AUGMENT},
                              std::pair{"cs-partial", CS::PARTIAL_AUGMENT}}) {
    if (engine != name) continue;
    CS solver(p.graph);
    set_maps(solver, p);
    return report(solver, solver.run(method));
  }
  if (engine == "capacity") {
    lemon::CapacityScaling<Smart, Value, Value> solver(p.graph);
    set_maps(solver, p);
    return report(solver, solver.run());
  }
  std::fprintf(stderr, "lemon_engines: unknown engine %s\n", engine.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: lemon_engines FILE [RUNS [NAMES]]\n       lemon_engines FILE ENGINE\n");
    return 1;
  }
  if (argc == 3 && (argv[2][0] < '0' || argv[2][0] > '9')) return run_one(argv[1], argv[2]);
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (argc > 3) {
    std::string names = argv[3];
    for (std::size_t start = 0; start <= names.size();) {
      std::size_t end = std::min(names.find(',', start), names.size());
      if (end > start) chosen.push_back(names.substr(start, end - start));
      start = end + 1;
    }
  }
  Problem p;
  std::vector<std::string> all;
  all.swap(chosen);  // the file is always read
  measure("read (readDimacsMin)", runs, [&] {
    std::ifstream in(argv[1]);
    lemon::readDimacsMin(in, p.graph, p.lower, p.capacity, p.cost, p.supply);
    return 0.0L;
  });
  chosen.swap(all);
  for (int k = 0; k < p.graph.maxArcId() + 1; ++k) {
    Smart::Arc a = p.graph.arcFromId(k);
    p.tails.push_back(p.graph.id(p.graph.source(a)));
    p.heads.push_back(p.graph.id(p.graph.target(a)));
    p.lowers.push_back(p.lower[a]);
    p.capacities.push_back(p.capacity[a]);
    p.costs.push_back(p.cost[a]);
  }
  for (int i = 0; i < p.graph.maxNodeId() + 1; ++i)
    p.supplies.push_back(p.supply[p.graph.nodeFromId(i)]);
  std::size_t arcs = p.tails.size();
  std::printf("%s: %d nodes, %zu arcs\n", argv[1], countNodes(p.graph), arcs);

  using NS = lemon::NetworkSimplex<Smart, Value, Value>;
  measure("NS BLOCK_SEARCH", runs, [&] { return network_simplex(p, NS::BLOCK_SEARCH); });
  measure("NS ALTERING_LIST", runs, [&] { return network_simplex(p, NS::ALTERING_LIST); });
  measure("NS CANDIDATE_LIST", runs, [&] { return network_simplex(p, NS::CANDIDATE_LIST); });
  if (arcs <= 200000 || !chosen.empty())
    measure("NS FIRST_ELIGIBLE", runs, [&] { return network_simplex(p, NS::FIRST_ELIGIBLE); });
  if (arcs <= 20000 || !chosen.empty())
    measure("NS BEST_ELIGIBLE", runs, [&] { return network_simplex(p, NS::BEST_ELIGIBLE); });
  measure("NS long double BLOCK", runs, [&] {
    lemon::NetworkSimplex<Smart, long double, long double> solver(p.graph);
    Smart::ArcMap<long double> lower(p.graph), capacity(p.graph), cost(p.graph);
    Smart::NodeMap<long double> supply(p.graph);
    for (Smart::ArcIt a(p.graph); a != lemon::INVALID; ++a) {
      lower[a] = p.lower[a];
      capacity[a] = p.capacity[a];
      cost[a] = p.cost[a];
    }
    for (Smart::NodeIt v(p.graph); v != lemon::INVALID; ++v) supply[v] = p.supply[v];
    solver.lowerMap(lower).upperMap(capacity).costMap(cost).supplyMap(supply);
    return cost_of(solver, solver.run());
  });

  using CS = lemon::CostScaling<Smart, Value, Value>;
  for (auto [name, method] : {std::pair{"CS PUSH", CS::PUSH}, std::pair{"CS AUGMENT", CS::AUGMENT},
                              std::pair{"CS PARTIAL_AUGMENT", CS::PARTIAL_AUGMENT}}) {
    measure(name, runs, [&] {
      CS solver(p.graph);
      set_maps(solver, p);
      return cost_of(solver, solver.run(method));
    });
  }
  measure("CapacityScaling", runs, [&] {
    lemon::CapacityScaling<Smart, Value, Value> solver(p.graph);
    set_maps(solver, p);
    return cost_of(solver, solver.run());
  });

  if (arcs <= 200000) {
    using NS32 = lemon::NetworkSimplex<Smart, int, int>;
    Built<Smart> b;
    build(b, p);
    measure("NS int32 BLOCK_SEARCH", runs,
            [&] { return network_simplex_on<Smart, int>(b, p, NS32::BLOCK_SEARCH); });
    measure("NS int32 ALTERING_LIST", runs,
            [&] { return network_simplex_on<Smart, int>(b, p, NS32::ALTERING_LIST); });
  }
  {
    Built<Smart> b;
    build(b, p, true);
    measure("NS BLOCK, file order", runs,
            [&] { return network_simplex_on(b, p, NS::BLOCK_SEARCH); });
    measure("NS ALTERING, file order", runs,
            [&] { return network_simplex_on(b, p, NS::ALTERING_LIST); });
  }
  graph_type<Smart>("SmartDigraph", runs, p);
  graph_type<lemon::ListDigraph>("ListDigraph", runs, p);
  graph_type<lemon::StaticDigraph>("StaticDigraph", runs, p);
  return 0;
}
