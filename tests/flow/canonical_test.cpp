// The canonical optimal answer (flow/network/canonical.h) against brute
// force: on small graphs with many optimal flows, every optimal flow, given
// with any of its optimal potentials, becomes the same flow, of the least
// cost, with the potentials of the shortest paths from a root joined to
// every node by arcs of no cost, found by Bellman and Ford on the residual
// graph; a flow that is not optimal is refused. On a larger graph the two
// engines that race, each answer made canonical, give one answer.
#include "flow/network/canonical.h"

#include <gtest/gtest.h>
#include <lemon/smart_graph.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "flow/network/cost_scaling.h"
#include "flow/network/engine.h"

namespace {

using problem = flow::network_problem<long long>;

// A random problem of nodes nodes and arcs arcs, bounds of 0 to 2 above a
// lower bound of 0 or 1, costs of 0 to 2 (ties everywhere), and supplies made
// by a random flow within the bounds, so that a feasible flow exists.
problem random_problem(std::mt19937& random, int nodes, int arcs) {
  problem p;
  p.supply.assign(static_cast<std::size_t>(nodes), 0);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int k = 0; k < arcs; ++k) {
    p.from.push_back(pick(0, nodes - 1));
    p.to.push_back(pick(0, nodes - 1));
    p.lower.push_back(pick(0, 1));
    p.upper.push_back(p.lower.back() + pick(0, 2));
    p.cost.push_back(pick(0, 2) - (k % 5 == 0 ? 1 : 0));
    const long long x = pick(static_cast<int>(p.lower.back()), static_cast<int>(p.upper.back()));
    p.supply[static_cast<std::size_t>(p.from.back())] += x;
    p.supply[static_cast<std::size_t>(p.to.back())] -= x;
  }
  return p;
}

// Every flow within the bounds that meets the supplies.
std::vector<std::vector<long long>> feasible_flows(const problem& p) {
  std::vector<std::vector<long long>> found;
  std::vector<long long> x(p.lower);
  for (;;) {
    std::vector<long long> out(p.supply.size(), 0);
    for (std::size_t k = 0; k < p.arcs(); ++k) {
      out[static_cast<std::size_t>(p.from[k])] += x[k];
      out[static_cast<std::size_t>(p.to[k])] -= x[k];
    }
    if (out == p.supply) found.push_back(x);
    std::size_t k = 0;
    for (; k < p.arcs() && x[k] == p.upper[k]; ++k) x[k] = p.lower[k];
    if (k == p.arcs()) return found;
    ++x[k];
  }
}

long long cost_of(const problem& p, const std::vector<long long>& x) {
  long long total = 0;
  for (std::size_t k = 0; k < p.arcs(); ++k) total += p.cost[k] * x[k];
  return total;
}

// Bellman and Ford on the residual graph of x from a root joined to node v
// by an arc of cost root[v]: the distances, or nothing when a cycle of
// negative cost shows x not optimal.
bool residual_distances(const problem& p, const std::vector<long long>& x,
                        const std::vector<long long>& root, std::vector<long long>& distance) {
  distance = root;
  for (std::size_t round = 0; round <= p.supply.size(); ++round) {
    bool changed = false;
    for (std::size_t k = 0; k < p.arcs(); ++k) {
      const auto u = static_cast<std::size_t>(p.from[k]);
      const auto v = static_cast<std::size_t>(p.to[k]);
      if (x[k] < p.upper[k] && distance[u] + p.cost[k] < distance[v]) {
        distance[v] = distance[u] + p.cost[k];
        changed = true;
      }
      if (x[k] > p.lower[k] && distance[v] - p.cost[k] < distance[u]) {
        distance[u] = distance[v] - p.cost[k];
        changed = true;
      }
    }
    if (!changed) return true;
  }
  return false;
}

// Whether flow and potential meet complementary slackness on p.
bool slack_holds(const problem& p, const std::vector<long long>& x,
                 const std::vector<long long>& potential) {
  for (std::size_t k = 0; k < p.arcs(); ++k) {
    const long long reduced = p.cost[k] - potential[static_cast<std::size_t>(p.from[k])] +
                              potential[static_cast<std::size_t>(p.to[k])];
    if ((reduced > 0 && x[k] != p.lower[k]) || (reduced < 0 && x[k] != p.upper[k])) return false;
  }
  return true;
}

std::vector<long long> negated(std::vector<long long> values) {
  for (long long& value : values) value = -value;
  return values;
}

std::vector<flow::wide_integer> widened(const std::vector<long long>& values) {
  return std::vector<flow::wide_integer>(values.begin(), values.end());
}

TEST(CanonicalAnswer, EveryOptimumGivesTheLeastCostFlowAndTheRootDistances) {
  std::mt19937 random(20270104);
  int many_optima = 0;
  for (int round = 0; round < 300; ++round) {
    const problem p = random_problem(random, 2 + round % 4, 3 + round % 5);
    const std::vector<std::vector<long long>> flows = feasible_flows(p);
    ASSERT_FALSE(flows.empty());
    long long least = std::numeric_limits<long long>::max();
    for (const auto& x : flows) least = std::min(least, cost_of(p, x));
    std::vector<std::vector<long long>> optima;
    for (const auto& x : flows) {
      if (cost_of(p, x) == least) optima.push_back(x);
    }
    if (optima.size() > 1) ++many_optima;
    std::vector<long long> expected_flow, expected_wide_flow;
    std::vector<long long> zeros = p.supply;
    std::fill(zeros.begin(), zeros.end(), 0);
    for (const auto& x : optima) {
      std::vector<long long> distance;
      ASSERT_TRUE(residual_distances(p, x, zeros, distance));
      const std::vector<long long> expected_potential = negated(distance);
      // Any optimal potentials of x: the distances from a root whose arcs
      // have random costs.
      for (int draw = 0; draw < 3; ++draw) {
        std::vector<long long> root(p.supply.size());
        for (long long& cost : root) cost = std::uniform_int_distribution<int>(0, 5)(random);
        std::vector<long long> given;
        ASSERT_TRUE(residual_distances(p, x, root, given));
        std::vector<long long> flow = x, potential = negated(given);
        ASSERT_TRUE(flow::make_canonical(p, flow, potential)) << "round " << round;
        EXPECT_EQ(cost_of(p, flow), least) << "round " << round;
        EXPECT_TRUE(slack_holds(p, flow, potential)) << "round " << round;
        EXPECT_EQ(potential, expected_potential) << "round " << round;
        if (expected_flow.empty()) expected_flow = flow;
        EXPECT_EQ(flow, expected_flow) << "round " << round;

        // The same in wide integers, whose maximum flow is another
        // algorithm's: one flow for every optimum, of the least cost, and
        // the same potentials.
        flow::network_problem<flow::wide_integer> wide{
            widened(p.supply), p.from, p.to, widened(p.lower), widened(p.upper), widened(p.cost)};
        std::vector<flow::wide_integer> wide_flow = widened(x),
                                        wide_potential = widened(negated(given));
        ASSERT_TRUE(flow::make_canonical(wide, wide_flow, wide_potential));
        EXPECT_EQ(wide_potential, widened(expected_potential)) << "round " << round;
        std::vector<long long> narrowed;
        for (const flow::wide_integer& value : wide_flow)
          narrowed.push_back(value.convert_to<long long>());
        EXPECT_EQ(cost_of(p, narrowed), least) << "round " << round;
        EXPECT_TRUE(slack_holds(p, narrowed, potential)) << "round " << round;
        if (expected_wide_flow.empty()) expected_wide_flow = narrowed;
        EXPECT_EQ(narrowed, expected_wide_flow) << "round " << round;
      }
    }
  }
  // The table is worth its name: many of its graphs have several optima.
  EXPECT_GT(many_optima, 50);
}

TEST(CanonicalAnswer, RefusesAFlowThatIsNotOptimal) {
  // Two parallel arcs of costs 1 and 3, one unit to send: the dear arc's
  // flow is not optimal, whatever the potentials.
  const problem p{{1, -1}, {0, 0}, {1, 1}, {}, {1, 1}, {1, 3}};
  for (const std::vector<long long>& given : {std::vector<long long>{0, 0}, {3, 0}, {1, 0}}) {
    std::vector<long long> flow{0, 1}, potential = given;
    EXPECT_FALSE(flow::make_canonical(p, flow, potential));
    EXPECT_EQ(flow, (std::vector<long long>{0, 1}));
    EXPECT_EQ(potential, given);
  }
}

// A transportation problem of sources sources and as many sinks, every
// source joined to every sink at one cost: every flow that meets the
// supplies is optimal.
problem tied_transportation(int sources) {
  problem p;
  const auto n = static_cast<std::size_t>(sources);
  p.supply.assign(2 * n, 0);
  for (std::size_t s = 0; s < n; ++s) {
    p.supply[s] = static_cast<long long>(1 + s % 7);
    p.supply[2 * n - 1 - s] = -static_cast<long long>(1 + s % 7);
    for (std::size_t t = n; t < 2 * n; ++t) {
      p.from.push_back(static_cast<std::int32_t>(s));
      p.to.push_back(static_cast<std::int32_t>(t));
      p.upper.push_back(5);
      p.cost.push_back(2);
    }
  }
  return p;
}

TEST(CanonicalAnswer, TheRacingEnginesGiveOneAnswer) {
  const problem p = tied_transportation(80);
  std::vector<long long> simplex_flow, simplex_potential;
  ASSERT_EQ(flow::solve_network(p, simplex_flow, simplex_potential, 1),
            flow::network_outcome::optimal);

  lemon::SmartDigraph g;
  for (std::size_t v = 0; v < p.supply.size(); ++v) g.addNode();
  for (std::size_t k = 0; k < p.arcs(); ++k)
    g.addArc(g.nodeFromId(p.from[k]), g.nodeFromId(p.to[k]));
  std::vector<long long> scaling_flow, scaling_potential;
  bool read = false;
  ASSERT_EQ(flow::cost_scaling(
                g, p, true, [&] { read = true; }, scaling_flow, scaling_potential),
            flow::network_outcome::optimal);
  EXPECT_TRUE(read);
  EXPECT_EQ(cost_of(p, scaling_flow), cost_of(p, simplex_flow));
  // The engine's own optimum is another than the canonical one here
  // (both engines are deterministic), and becomes it.
  EXPECT_NE(scaling_flow, simplex_flow);
  ASSERT_TRUE(flow::make_canonical(p, scaling_flow, scaling_potential));
  EXPECT_EQ(scaling_flow, simplex_flow);
  EXPECT_EQ(scaling_potential, simplex_potential);
}

}  // namespace
