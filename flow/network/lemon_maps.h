// The library's engines fed from a problem's columns, and their answers read
// back, shared by the engines' files.
#pragma once

#include <lemon/smart_graph.h>

#include <vector>

#include "flow/network/engine.h"

namespace flow::lemon_maps {

using graph = lemon::SmartDigraph;

// A column of the problem seen as a map of the graph's arcs or nodes: arc k
// of the graph is arc k of the file, node k node k.
template <typename Item, typename Number>
class column_map {
 public:
  using Key = Item;
  using Value = Number;
  column_map(const graph& g, const std::vector<Number>& values) : g_(g), values_(values) {}
  Number operator[](Item item) const { return values_[static_cast<std::size_t>(g_.id(item))]; }

 private:
  const graph& g_;
  const std::vector<Number>& values_;
};

// The same, the numbers converted to the engine's type.
template <typename Item, typename Number, typename Engine>
class converted_map {
 public:
  using Key = Item;
  using Value = Engine;
  converted_map(const graph& g, const std::vector<Number>& values) : g_(g), values_(values) {}
  Engine operator[](Item item) const {
    return static_cast<Engine>(values_[static_cast<std::size_t>(g_.id(item))]);
  }

 private:
  const graph& g_;
  const std::vector<Number>& values_;
};

// The engine given the problem's numbers, converted to its types.
template <typename Method, typename Engine, typename Cost, typename Number>
void give_numbers(Method& engine, const graph& g, const network_problem<Number>& problem) {
  using arc_map = converted_map<graph::Arc, Number, Engine>;
  engine.upperMap(arc_map(g, problem.upper));
  if (!problem.lower.empty()) engine.lowerMap(arc_map(g, problem.lower));
  engine.costMap(converted_map<graph::Arc, Number, Cost>(g, problem.cost));
  engine.supplyMap(converted_map<graph::Node, Number, Engine>(g, problem.supply));
}

// The outcome of an engine's run, and when optimal its flows and its
// potentials in the sign of the node equations.
template <typename Method, typename Number>
network_outcome answer_of(const Method& engine, typename Method::ProblemType status, const graph& g,
                          std::vector<Number>& flow, std::vector<Number>& potential) {
  switch (status) {
    case Method::OPTIMAL:
      break;
    case Method::INFEASIBLE:
      return network_outcome::infeasible;
    case Method::UNBOUNDED:
      return network_outcome::unbounded;
  }
  const auto arcs = static_cast<std::size_t>(g.arcNum());
  const auto nodes = static_cast<std::size_t>(g.nodeNum());
  flow.resize(arcs);
  for (std::size_t k = 0; k < arcs; ++k) {
    flow[k] = static_cast<Number>(engine.flow(g.arcFromId(static_cast<int>(k))));
  }
  // The engines' reduced cost is cost + pi(from) - pi(to): their potentials
  // are those of the node equations with the sign turned.
  potential.resize(nodes);
  for (std::size_t k = 0; k < nodes; ++k) {
    potential[k] = -static_cast<Number>(engine.potential(g.nodeFromId(static_cast<int>(k))));
  }
  return network_outcome::optimal;
}

}  // namespace flow::lemon_maps
