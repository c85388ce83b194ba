// The network method: LEMON's network simplex on a graph built from the arcs.
//
// The library's headers are templates; LEMON_ONLY_TEMPLATES keeps them from
// asking for its compiled part, so the program links nothing of it.
#define LEMON_ONLY_TEMPLATES
#include "flow/network.h"

#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

namespace {

using graph = lemon::SmartDigraph;

// A column of the problem seen as a map of the graph's arcs: arc k of the
// graph is arc k of the file.
template <typename Number>
class arc_column {
 public:
  using Key = graph::Arc;
  using Value = Number;
  arc_column(const graph& g, const std::vector<Number>& values) : g_(g), values_(values) {}
  Number operator[](graph::Arc arc) const {
    return values_[static_cast<std::size_t>(g_.id(arc))];
  }

 private:
  const graph& g_;
  const std::vector<Number>& values_;
};

template <typename Number>
class node_column {
 public:
  using Key = graph::Node;
  using Value = Number;
  node_column(const graph& g, const std::vector<Number>& values) : g_(g), values_(values) {}
  Number operator[](graph::Node node) const {
    return values_[static_cast<std::size_t>(g_.id(node))];
  }

 private:
  const graph& g_;
  const std::vector<Number>& values_;
};

template <typename Vector>
void release(Vector& vector) {
  Vector().swap(vector);
}

}  // namespace

template <typename Number>
network_outcome solve_network(network_problem<Number>& problem, std::vector<Number>& flow) {
  graph g;
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  g.reserveNode(static_cast<int>(nodes));
  g.reserveArc(static_cast<int>(arcs));
  for (std::size_t k = 0; k < nodes; ++k) g.addNode();
  for (std::size_t k = 0; k < arcs; ++k) {
    g.addArc(g.nodeFromId(problem.from[k]), g.nodeFromId(problem.to[k]));
  }

  using method = lemon::NetworkSimplex<graph, Number, Number>;
  method engine(g);
  engine.upperMap(arc_column<Number>(g, problem.upper));
  release(problem.upper);
  if (!problem.lower.empty()) {
    engine.lowerMap(arc_column<Number>(g, problem.lower));
    release(problem.lower);
  }
  engine.costMap(arc_column<Number>(g, problem.cost));
  engine.supplyMap(node_column<Number>(g, problem.supply));
  release(problem.supply);

  switch (engine.run(method::BLOCK_SEARCH)) {
    case method::OPTIMAL:
      break;
    case method::INFEASIBLE:
      return network_outcome::infeasible;
    case method::UNBOUNDED:
      return network_outcome::unbounded;
  }
  flow.resize(arcs);
  for (std::size_t k = 0; k < arcs; ++k) flow[k] = engine.flow(g.arcFromId(static_cast<int>(k)));
  return network_outcome::optimal;
}

template network_outcome solve_network(network_problem<long long>&, std::vector<long long>&);
template network_outcome solve_network(network_problem<long double>&, std::vector<long double>&);
