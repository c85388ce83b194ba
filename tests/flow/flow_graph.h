// Graphs for the tests of flow against an independent solver: the data as
// integers at a decimal scale, the minimum cost by successive shortest paths
// in exact integer arithmetic, the graph written in flow's own layout or as a
// DIMACS file, a run of the program on it, exact decimal text read back, and
// the listing's flows read and checked against the graph.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "process.h"

namespace flow_graph {

struct arc {
  int from, to;  // from 0
  long cost;
  long capacity;
  long lower = 0;  // the least flow; only a DIMACS file can give one
};

// Supplies, bounds and costs count units of the graph's scale.
struct graph {
  std::vector<long> supply;
  std::vector<arc> arcs;
};

// The decimals of those units: supplies, bounds and flows count units of
// 10^-amount_decimals, costs units of 10^-cost_decimals (a total cost thus
// counts units of 10^-(amount_decimals + cost_decimals)).
struct scale {
  int amount_decimals = 0;
  int cost_decimals = 0;
};

long positive_supply(const graph& g);

// Every node reaches every other when the arcs are taken both ways.
bool connected(const graph& g);

// The supplies as the program balances them: node n takes what the others
// leave, as the equation left out of the system does.
std::vector<long> balanced_supplies(const graph& g);

// The minimum cost of a flow that meets the balanced supplies and keeps every
// arc between its lower bound and its capacity, by successive shortest paths:
// the lower bounds are sent first, an arc of negative cost is saturated and
// reversed (so that cycles of negative cost are no matter and every residual
// cost starts at or above zero), then Dijkstra's shortest paths with node
// potentials, each round sending all it can along the paths of that length.
// Gives false when the supplies cannot be met; otherwise, with flows, also
// the flow of every arc, in file order.
bool min_cost(const graph& g, long& cost, std::vector<long>* flows = nullptr);

// value units of 10^-decimals as the shortest decimal text: "12.5", "-0.05",
// "3".
std::string decimal_text(long value, int decimals);

// Decimal text "[-]digits[.digits]" as written: its digits as one integer and
// the count of digits after the point. False for any other text.
bool parse_decimal(const std::string& text, long& digits, int& decimals);

// The same text counted in units of 10^-decimals; false when it is no such
// text or when it needs more decimals than that.
bool read_decimal(const std::string& text, int decimals, long& value);

// The graph in flow's own layout (which holds no lower bounds), its numbers
// as decimal text of the scale.
std::string flow_file(const graph& g, const scale& units = {});

// The graph as a DIMACS min-cost-flow file (integers only): a comment, the
// problem line, an n line for every node whose supply is not zero and an a
// line for every arc, in order.
std::string dimacs_file(const graph& g);

// --- listings read back

// An arc line of a listing's result.
struct listed_arc {
  int from, to;  // from 0
  long flow;     // units of 10^-amount_decimals
};

// Reads from in, past the line "Risultato:", the arc lines "Arco (i,j)\t= x"
// up to the first empty line, which it takes too: i and j from 1 to nodes,
// each x an exact decimal that amount_decimals hold, all written with the
// same decimals, whose count goes to places (-1 without a line). Fails,
// naming the line, on any other line before the empty one.
testing::AssertionResult read_result_arcs(std::istream& in, int nodes, int amount_decimals,
                                          std::vector<listed_arc>& arcs, int& places);

// What the flows send out of each of the nodes less what they bring in.
std::vector<long> net_outflows(std::size_t nodes, const std::vector<listed_arc>& arcs);

// A listing read as the program's doubles: every arc line "Arco (i,j)\t= x"
// anywhere in the output, the flows summed by pair of nodes from 0 (an
// endpoint above the last node counts as that node, as the program counts
// it), and the cost line "Costo: c" (NaN without one).
struct double_listing {
  std::map<std::pair<int, int>, double> flows;
  int lines = 0;  // arc lines read
  double cost = NAN;
};
double_listing read_double_listing(const std::string& output, int nodes);

// Adds a failure for every listed flow below zero or above the capacity of
// its pair (the capacities of the pair's arcs summed, 0 for a pair that is
// no arc) by more than bound_tolerance, and for every node whose flows leave
// its supply (supplies[k], at the listing's scale) unmet by more than
// balance_tolerance.
void expect_feasible_flows(const double_listing& listed, const std::vector<double>& supplies,
                           const std::map<std::pair<int, int>, double>& capacities,
                           double bound_tolerance, double balance_tolerance);

// Runs flow on text written into a file named graph.txt, with the options
// after the file name.
test_process::result run_flow(const std::string& text,
                              const std::vector<std::string>& options = {});

// Runs flow on text fed through a pipe as its standard input, named
// /dev/stdin.
test_process::result run_flow_piped(const std::string& text,
                                    const std::vector<std::string>& options = {});

// Under the sanitizers the programs and the tests' solver run several times
// slower: the tables of small graphs then run every share-th graph (the same
// graphs as in the other builds), which still meets every family and unit.
#ifdef MINFLOW_SANITIZE
constexpr int share = 4;
#else
constexpr int share = 1;
#endif

// Runs flow on the file at path.
test_process::result run_flow_on(const std::string& path,
                                 const std::vector<std::string>& options = {});

}  // namespace flow_graph
