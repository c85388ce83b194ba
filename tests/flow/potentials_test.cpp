// flow -p against the file's data: on generated graphs, for the dense method
// and for -r, the printed potentials must be an optimal dual of the problem.
// Each run is checked by what any optimal dual satisfies, worked out in exact
// integers from the printed decimals and the file's numbers:
//   - the reduced cost r = c - y(i) + y(j) of every arc is zero on the arcs
//     the listing keeps in the basis, not below zero on an arc at its lower
//     bound and not above zero on one at its capacity, and each printed
//     reduced cost is r;
//   - complementary slackness with the listed flows, which balance every
//     node: an arc strictly within its bounds has r = 0, one at its lower
//     bound r >= 0, at its capacity r <= 0;
//   - the dual objective, the supplies times the potentials plus the lower
//     bounds times max(r, 0) less the capacities times max(-r, 0), equals the
//     minimum cost found by an independent solver (successive shortest
//     paths): a feasible dual that reaches the primal optimum is optimal,
//     whichever constant node n's potential is chosen as.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow_graph.h"

namespace {

using flow_graph::arc;
using flow_graph::graph;
using flow_graph::scale;
using flow_graph::share;

enum class method { dense, network };
enum class layout { own, dimacs };
// Costs of any kind, or made from node potentials: y(j) - y(i) plus a
// reduced cost that is zero on about two arcs in three, so that no cycle
// costs less than zero and many cost exactly zero.
enum class costs { any, zero_cycles };

struct potentials_case {
  const char* name;
  method solver;
  layout file;
  costs made;
  scale units;
  int graphs;
  int min_nodes, max_nodes;
  unsigned seed;
};

void PrintTo(const potentials_case& row, std::ostream* out) { *out << row.name; }

// --- the graphs

// A graph of distinct ordered pairs (a loop now and then), so that the
// listing's pairs name the arcs: a spanning tree of wide arcs both ways most
// of the time, which any supplies can use (else parts may be left without an
// arc between them, or without a flow), random arcs,
// capacities below the total supply on about half of them, costs of any
// sign on a third of the graphs (cycles of negative cost); with lower
// bounds for a DIMACS file.
graph make_graph(std::mt19937& random, int n, bool lower_bounds, costs made) {
  auto uniform = [&](long lo, long hi) {
    return std::uniform_int_distribution<long>(lo, hi)(random);
  };
  graph g;
  g.supply.assign(static_cast<std::size_t>(n), 0);
  for (long k = uniform(1, n); k > 0; --k) {
    const long amount = uniform(0, 60);
    g.supply[static_cast<std::size_t>(uniform(0, n - 1))] += amount;
    g.supply[static_cast<std::size_t>(uniform(0, n - 1))] -= amount;
  }
  const long total = flow_graph::positive_supply(g) + 1;
  const bool negative_anywhere = uniform(0, 2) == 0;
  std::map<std::pair<int, int>, bool> used;
  auto add = [&](int from, int to, bool wide) {
    if (used[{from, to}]) return;
    used[{from, to}] = true;
    arc a{from, to, 0, 0};
    a.capacity = wide || uniform(0, 1) == 0 ? total + uniform(0, 30) : uniform(0, total);
    const bool bounded = a.capacity < total && from != to;
    a.cost =
        negative_anywhere || (bounded && uniform(0, 3) == 0) ? uniform(-40, 90) : uniform(0, 90);
    if (lower_bounds && uniform(0, 4) == 0) a.lower = uniform(-5, std::min(a.capacity, 10L));
    g.arcs.push_back(a);
  };
  if (uniform(0, 5) != 0) {
    for (int k = 1; k < n; ++k) {
      const int other = static_cast<int>(uniform(0, k - 1));
      add(k, other, true);
      add(other, k, true);
    }
  }
  const long arcs = uniform(n - 1, std::min<long>(3L * n, static_cast<long>(n) * n));
  for (long k = 0; k < arcs; ++k) {
    const int from = static_cast<int>(uniform(0, n - 1));
    const int to = static_cast<int>(uniform(0, n - 1));
    if (from == to && uniform(0, 5) != 0) continue;
    add(from, to, false);
  }
  if (made == costs::zero_cycles) {
    std::vector<long> y(static_cast<std::size_t>(n));
    for (long& v : y) v = uniform(-40, 40);
    for (arc& a : g.arcs) {
      a.cost = y[static_cast<std::size_t>(a.to)] - y[static_cast<std::size_t>(a.from)] +
               (uniform(0, 2) == 0 ? uniform(1, 30) : 0);
    }
  }
  std::shuffle(g.arcs.begin(), g.arcs.end(), random);
  return g;
}

// --- the listing

struct outside_arc {
  int from, to;  // from 0
  long reduced;  // units of the potentials' decimals
  std::string bound;
  std::string line;
};

struct listed_run {
  std::map<std::pair<int, int>, long> flows;  // listed flows, units of the amounts
  int decimals = -1;                          // of the potentials and reduced costs
  std::vector<long> potentials;
  std::vector<outside_arc> outside;
  std::string outside_header;
};

// A decimal of the listing in units of 10^-places, all of one group printed
// with the same decimals.
bool read_number(const std::string& text, int& places, long& value) {
  long digits = 0;
  int written = 0;
  if (!flow_graph::parse_decimal(text, digits, written)) return false;
  if (places < 0) places = written;
  value = digits;
  return written == places;
}

// Reads the result and the lines of -p; false (with a message) when they
// are not what the listing's format says.
testing::AssertionResult read_run(const std::string& output, int nodes, int amount_decimals,
                                  listed_run& run) {
  std::istringstream in(output);
  std::vector<flow_graph::listed_arc> arcs;
  int places = 0;
  if (testing::AssertionResult read =
          flow_graph::read_result_arcs(in, nodes, amount_decimals, arcs, places);
      !read) {
    return read;
  }
  for (const flow_graph::listed_arc& a : arcs) run.flows[{a.from, a.to}] += a.flow;
  std::string line;
  while (std::getline(in, line) && line != "Potenziali dei nodi:") {
  }
  for (int k = 0; k < nodes; ++k) {
    if (!std::getline(in, line)) return testing::AssertionFailure() << "potentials cut short";
    const std::string head = "Potenziale del nodo " + std::to_string(k + 1) + "\t= ";
    long value = 0;
    if (line.rfind(head, 0) != 0 || !read_number(line.substr(head.size()), run.decimals, value)) {
      return testing::AssertionFailure() << "potential line " << line;
    }
    run.potentials.push_back(value);
  }
  if (!std::getline(in, line) || !line.empty() || !std::getline(in, run.outside_header)) {
    return testing::AssertionFailure() << "no arc group after the potentials";
  }
  while (std::getline(in, line)) {
    int from = 0, to = 0, end = 0;
    if (std::sscanf(line.c_str(), "Arco (%d,%d)\tcosto ridotto %n", &from, &to, &end) != 2 ||
        end == 0) {
      return testing::AssertionFailure() << "arc line " << line;
    }
    const std::string rest = line.substr(static_cast<std::size_t>(end));
    const std::size_t comma = rest.find(", ");
    outside_arc a{from - 1, to - 1, 0, rest.substr(comma == std::string::npos ? 0 : comma + 2),
                  line};
    if (comma == std::string::npos ||
        !read_number(rest.substr(0, comma), run.decimals, a.reduced)) {
      return testing::AssertionFailure() << "reduced cost of " << line;
    }
    run.outside.push_back(a);
  }
  return testing::AssertionSuccess();
}

__extension__ using int128 = __int128;

int128 power_of_ten(int places) {
  int128 value = 1;
  for (; places > 0; --places) value *= 10;
  return value;
}

// --- the checks

struct counts {
  int checked = 0;
  int skipped = 0;  // no feasible flow, or parts the dense method refuses
  int at_capacity = 0;
  int negative_potentials = 0;
};

void check_run(const potentials_case& row, const graph& g, long optimum,
               const test_process::result& result, counts& seen) {
  const int n = static_cast<int>(g.supply.size());
  ASSERT_EQ(result.status, 0) << result.out;
  listed_run run;
  ASSERT_TRUE(read_run(result.out, n, row.units.amount_decimals, run)) << result.out;
  // Three decimals at least, more with -r where the costs have them (the
  // file's text of the costs may need fewer than the scale allows).
  ASSERT_GE(run.decimals, 3);
  if (row.solver == method::dense) {
    ASSERT_EQ(run.decimals, 3);
  }
  // Everything in units of 10^-places (costs, potentials) and of the
  // amounts' scale.
  const int places = std::max(run.decimals, row.units.cost_decimals);
  const long shift = static_cast<long>(power_of_ten(places - run.decimals));
  for (long& y : run.potentials) y *= shift;
  for (outside_arc& o : run.outside) o.reduced *= shift;
  EXPECT_EQ(run.potentials.back(), 0) << "node n's potential";
  EXPECT_EQ(run.outside_header, row.solver == method::dense ? "Archi fuori base:"
                                                            : "Archi con costo ridotto non nullo:");
  const int128 cost_unit = power_of_ten(places - row.units.cost_decimals);
  std::map<std::pair<int, int>, int128> reduced;
  for (const arc& a : g.arcs) {
    reduced[{a.from, a.to}] = a.cost * cost_unit -
                              run.potentials[static_cast<std::size_t>(a.from)] +
                              run.potentials[static_cast<std::size_t>(a.to)];
  }
  // Within the printed digits: the dense method prints its potentials and
  // reduced costs rounded to three decimals, which data of at most three
  // decimals leave exact; -r prints its integers as they are.
  std::map<std::pair<int, int>, const outside_arc*> outside;
  for (const outside_arc& o : run.outside) {
    SCOPED_TRACE(o.line);
    ASSERT_TRUE(reduced.count({o.from, o.to})) << "no arc of the file";
    ASSERT_FALSE(outside.count({o.from, o.to})) << "listed twice";
    outside[{o.from, o.to}] = &o;
    EXPECT_TRUE((o.reduced == reduced[{o.from, o.to}])) << "printed reduced cost";
    if (o.bound == "alla capacit\x85") {
      EXPECT_LE(o.reduced, 0);
      ++seen.at_capacity;
    } else {
      EXPECT_TRUE(o.bound == "a zero" || o.bound == "al limite inferiore");
      EXPECT_GE(o.reduced, 0);
    }
    if (row.solver == method::network) {
      EXPECT_NE(o.reduced, 0);
    }
  }
  int128 dual = 0;
  const std::vector<long> supply = flow_graph::balanced_supplies(g);
  for (int k = 0; k < n; ++k) {
    dual +=
        int128{supply[static_cast<std::size_t>(k)]} * run.potentials[static_cast<std::size_t>(k)];
  }
  std::vector<flow_graph::listed_arc> carried;  // the flow of every arc
  for (const arc& a : g.arcs) {
    const std::pair<int, int> pair{a.from, a.to};
    const int128 r = reduced[pair];
    SCOPED_TRACE("arc (" + std::to_string(a.from + 1) + "," + std::to_string(a.to + 1) + ")");
    // The basis: every arc the listing does not put outside it.
    if (!outside.count(pair)) {
      EXPECT_TRUE(r == 0) << "an arc of the basis with a reduced cost";
    }
    // The listed flow: an arc the listing leaves out sits at its lower
    // bound (the dense method lists a DIMACS file's bounds that are not
    // zero, -r every flow that is not zero).
    const auto listed = run.flows.find(pair);
    const long x = listed != run.flows.end()     ? listed->second
                   : row.solver == method::dense ? a.lower
                                                 : 0;
    EXPECT_TRUE(x >= a.lower && x <= a.capacity) << "flow " << x;
    if (x > a.lower) {
      EXPECT_TRUE(r <= 0) << "a flow above its lower bound with r > 0";
    }
    if (x < a.capacity) {
      EXPECT_TRUE(r >= 0) << "a flow below its capacity with r < 0";
    }
    if (const auto o = outside.find(pair); o != outside.end()) {
      EXPECT_EQ(x, o->second->bound == "alla capacit\x85" ? a.capacity : a.lower)
          << "the bound the arc sits at";
    }
    dual += r > 0 ? int128{a.lower} * r : int128{a.capacity} * r;
    carried.push_back({a.from, a.to, x});
  }
  EXPECT_EQ(flow_graph::net_outflows(supply.size(), carried), supply)
      << "the listed flows do not balance the nodes";
  EXPECT_TRUE(dual == int128{optimum} * power_of_ten(places - row.units.cost_decimals))
      << "the dual objective is not the minimum cost " << optimum;
  for (long y : run.potentials) {
    if (y < 0) {
      ++seen.negative_potentials;
      break;
    }
  }
  ++seen.checked;
}

class FlowPotentials : public testing::TestWithParam<potentials_case> {};

TEST_P(FlowPotentials, AreAnOptimalDual) {
  const potentials_case& row = GetParam();
  std::mt19937 random(row.seed);
  counts seen;
  for (int k = 0; k < row.graphs; ++k) {
    const int n = std::uniform_int_distribution<int>(row.min_nodes, row.max_nodes)(random);
    const graph g = make_graph(random, n, row.file == layout::dimacs, row.made);
    if (k % share != 0) continue;
    long optimum = 0;
    if (!flow_graph::min_cost(g, optimum) ||
        (row.solver == method::dense && !flow_graph::connected(g))) {
      ++seen.skipped;
      continue;
    }
    const std::string text =
        row.file == layout::own ? flow_file(g, row.units) : flow_graph::dimacs_file(g);
    std::vector<std::string> options{"-p"};
    if (row.solver == method::network) options.push_back("-r");
    SCOPED_TRACE("graph " + std::to_string(k) + " of row " + row.name +
                 (text.size() < 3000 ? ":\n" + text : ""));
    check_run(row, g, optimum, flow_graph::run_flow(text, options), seen);
    if (testing::Test::HasFatalFailure()) return;
  }
  std::printf("%s: %d checked (%d arcs at their capacity), %d skipped\n", row.name, seen.checked,
              seen.at_capacity, seen.skipped);
  // Each row must meet what it is there for.
  EXPECT_GT(seen.checked, row.graphs / share / 2);
  EXPECT_GT(seen.at_capacity, 0);
  EXPECT_GT(seen.negative_potentials, 0);
}

constexpr scale whole{0, 0};
constexpr scale tenths{1, 1};
constexpr scale fine_costs{1, 3};
constexpr scale finer_costs{0, 5};  // -r prints five decimals

// 750 graphs for the dense method and 600 for -r, of which more than 500 have
// a flow.
const potentials_case cases[] = {
    {"dense_whole", method::dense, layout::own, costs::any, whole, 180, 2, 10, 101},
    {"dense_tenths", method::dense, layout::own, costs::any, tenths, 180, 2, 12, 102},
    {"dense_fine_costs", method::dense, layout::own, costs::any, fine_costs, 70, 2, 12, 103},
    {"dense_dimacs", method::dense, layout::dimacs, costs::any, whole, 150, 2, 12, 104},
    {"dense_large", method::dense, layout::own, costs::any, tenths, 20, 60, 104, 105},
    {"dense_zero_cycles", method::dense, layout::own, costs::zero_cycles, tenths, 150, 2, 8, 106},
    {"network_whole", method::network, layout::own, costs::any, whole, 180, 2, 10, 201},
    {"network_tenths", method::network, layout::own, costs::any, tenths, 180, 2, 12, 202},
    {"network_finer_costs", method::network, layout::own, costs::any, finer_costs, 70, 2, 12, 203},
    {"network_dimacs", method::network, layout::dimacs, costs::any, whole, 150, 2, 12, 204},
    {"network_large", method::network, layout::own, costs::any, tenths, 20, 200, 2000, 205},
};

INSTANTIATE_TEST_SUITE_P(Graphs, FlowPotentials, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<potentials_case>& info) {
                           return std::string(info.param.name);
                         });

// The worked example, whose potentials can be read off by hand: node 3 at 0,
// node 2 one above it along the arc (2,3) of cost 1, node 1 three above along
// (1,3); the arc (1,2) costs 1 and saves 2 against (1,3): reduced cost -1,
// at its capacity 3.
TEST(FlowPotentialsExample, WorkedExample) {
  const std::string text = "3\n4 0 -4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
  const std::string expected =
      "\nPotenziali dei nodi:\n"
      "Potenziale del nodo 1\t= 3.000\n"
      "Potenziale del nodo 2\t= 1.000\n"
      "Potenziale del nodo 3\t= 0.000\n\n";
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "-r" : "dense");
    std::vector<std::string> options{"-p"};
    if (network) options.push_back("-r");
    const test_process::result run = flow_graph::run_flow(text, options);
    ASSERT_EQ(run.status, 0);
    const std::string arcs =
        std::string(network ? "Archi con costo ridotto non nullo:\n" : "Archi fuori base:\n") +
        "Arco (1,2)\tcosto ridotto -1.000, alla capacit\x85\n";
    const std::string tail = expected + arcs;
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
    // Without -p the listing ends where the lines of -p begin.
    options.erase(options.begin());
    const test_process::result plain = flow_graph::run_flow(text, options);
    EXPECT_EQ(plain.out + tail, run.out);
  }
}

}  // namespace
