// The proof of a graph without a feasible flow: every cut that flow prints,
// with -r and with the dense method's -p, checked against the graph file by
// sums worked out here, and the other ends of a failed phase I.
#include "flow/network/cut.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace {

// A graph file's numbers, read here apart from the program: every number in
// thousandths, the node indexes from 0 (the dense method's view: an endpoint
// above n is node n).
struct file_graph {
  int n = 0;
  std::vector<long long> supply;
  std::vector<int> from, to;
  std::vector<long long> lower, upper;
};

long long thousandths(const std::string& word) {
  const std::size_t point = word.find('.');
  std::string digits = word.substr(0, point);
  std::string decimals = point == std::string::npos ? "" : word.substr(point + 1);
  decimals.resize(3, '0');
  return std::stoll(digits + decimals);
}

file_graph read_file(const std::string& text) {
  file_graph g;
  std::istringstream in(text);
  std::string word;
  auto add_arc = [&g](int o, int d, long long low, long long cap) {
    g.from.push_back(std::min(o, g.n) - 1);
    g.to.push_back(std::min(d, g.n) - 1);
    g.lower.push_back(low);
    g.upper.push_back(cap);
  };
  if (text.starts_with("p ")) {
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string kind, a, b, c, d, e;
      fields >> kind >> a >> b >> c >> d >> e;
      if (kind == "p") {
        g.n = std::stoi(b);
        g.supply.assign(static_cast<std::size_t>(g.n), 0);
      } else if (kind == "n") {
        g.supply[static_cast<std::size_t>(std::stoi(a) - 1)] = thousandths(b);
      } else if (kind == "a") {
        add_arc(std::stoi(a), std::stoi(b), thousandths(c), thousandths(d));
      }
    }
    return g;
  }
  in >> g.n;
  for (int k = 0; k < g.n && in >> word; ++k) g.supply.push_back(thousandths(word));
  for (std::string o, d, cost, cap; in >> o >> d >> cost >> cap;) {
    add_arc(std::stoi(o), std::stoi(d), 0, thousandths(cap));
  }
  return g;
}

// The nodes of the cut line, from 1, and whether they are ascending.
std::vector<int> cut_nodes(const std::string& line, bool& ascending) {
  std::istringstream in(line);
  std::vector<int> nodes;
  ascending = true;
  for (int node; in >> node;) {
    if (!nodes.empty() && node <= nodes.back()) ascending = false;
    nodes.push_back(node);
  }
  return nodes;
}

std::string decimal_text(long long value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld.%03lld", value < 0 ? "-" : "", std::llabs(value) / 1000,
                std::llabs(value) % 1000);
  return text;
}

test_process::result run_flow(const std::string& graph, const std::string& option) {
  test_process::run_options options;
  options.files["g"] = graph;
  options.args = {"g", option};
  return test_process::run(FLOW_PROGRAM, options);
}

constexpr char failure[] = "FAILED\n\nImpossibile trovare una soluzione base in FASE I.\n";
constexpr char cut_opening[] = "Nodi del taglio: ";

struct infeasible_case {
  const char* name;
  const char* graph;
  bool network = true;  // -r takes it too (its endpoints are nodes of the graph)
};

const infeasible_case infeasible_cases[] = {
    {"source short of capacity, in tenths", "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 0.5\n"},
    {"parallel arcs", "3\n3\n0\n-3\n1 2 1 1\n1 2 2 1.25\n2 3 1 9\n"},
    {"a supply with no arc", "4\n2\n-2\n1.5\n-1.5\n1 2 0 5\n2 1 0 5\n"},
    {"two components, one short", "5\n1\n-1\n5\n0\n-5\n1 2 0 5\n3 4 0 2\n4 5 0 2.5\n3 5 0 2\n"},
    {"a sink fed too little", "3\n0.75\n2\n-2.75\n1 3 0 1\n2 3 0 1.5\n2 1 0 9\n"},
    {"lower bounds", "p min 3 2\nn 1 4\nn 3 -4\na 1 2 1 5 1\na 2 3 0 2 1\n"},
    {"a lower bound into the cut",
     "p min 4 3\nn 1 1\nn 4 -1\na 1 2 0 1 1\na 3 1 2 5 0\na 2 4 0 9 0\n"},
    {"DIMACS, two components",
     "p min 4 2\nn 1 3\nn 2 -3\nn 3 1\nn 4 -1\na 1 2 0 2 1\na 3 4 0 1 1\n"},
    {"endpoints above n", "3\n2\n0\n-2\n1 7 0 1\n2 9 0 4\n", false},
};

void PrintTo(const infeasible_case& c, std::ostream* os) { *os << c.name; }

class Cut : public ::testing::TestWithParam<infeasible_case> {};

// The cut printed after the failure holds b(S) > u(out of S) - l(into S),
// and the sentence gives both sums.
TEST_P(Cut, PrintedCutProvesTheGraphInfeasible) {
  const infeasible_case& c = GetParam();
  const file_graph g = read_file(c.graph);
  std::vector<std::string> options = {"-p"};
  if (c.network) options.push_back("-r");
  for (const std::string& option : options) {
    SCOPED_TRACE(option);
    const test_process::result got = run_flow(c.graph, option);
    EXPECT_EQ(got.status, 7);
    const std::size_t at = got.out.rfind(failure);
    ASSERT_NE(at, std::string::npos) << got.out;
    const std::string tail = got.out.substr(at + sizeof failure - 1);
    ASSERT_TRUE(tail.starts_with(cut_opening) && tail.ends_with("\n")) << tail;
    ASSERT_EQ(tail.find('\n'), tail.size() - 1) << tail;
    bool ascending = false;
    const std::vector<int> nodes = cut_nodes(tail.substr(sizeof cut_opening - 1), ascending);
    EXPECT_TRUE(ascending) << tail;
    ASSERT_FALSE(nodes.empty());
    std::set<int> in_cut;
    for (int node : nodes) {
      ASSERT_GE(node, 1);
      ASSERT_LE(node, g.n);
      in_cut.insert(node - 1);
    }
    long long supply = 0, capacity = 0;
    for (int v : in_cut) supply += g.supply[static_cast<std::size_t>(v)];
    for (std::size_t k = 0; k < g.from.size(); ++k) {
      const bool out = in_cut.count(g.from[k]) > 0, in = in_cut.count(g.to[k]) > 0;
      if (out && !in) capacity += g.upper[k];
      if (in && !out) capacity -= g.lower[k];
    }
    EXPECT_GT(supply, capacity) << tail;
    EXPECT_EQ(got.err.substr(got.err.find("flow: i nodi")),
              "flow: i nodi del taglio hanno un'offerta netta di " + decimal_text(supply) +
                  ", ma gli archi che ne escono portano al massimo " + decimal_text(capacity) +
                  " (al netto dei limiti inferiori degli archi che vi entrano).\n");
  }
}

INSTANTIATE_TEST_SUITE_P(InfeasibleGraphs, Cut, ::testing::ValuesIn(infeasible_cases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* at = info.param.name; *at != '\0'; ++at) {
                             if (std::isalnum(static_cast<unsigned char>(*at))) name += *at;
                           }
                           return name;
                         });

TEST(CutEnds, WithoutPotentialsTheDenseListingIsAsBefore) {
  const test_process::result got = run_flow(infeasible_cases[0].graph, "-e1e-7");
  EXPECT_EQ(got.status, 7);
  EXPECT_TRUE(got.out.ends_with(failure)) << got.out;
  EXPECT_EQ(got.err, "");
}

// Two components, each balanced: the dense method gives up, and says that
// the graph has a flow that -r finds; -r finds it.
TEST(CutEnds, DenseFailureOnAFeasibleGraphPointsToTheNetworkMethod) {
  const char graph[] = "4\n1\n-1\n2\n-2\n1 2 1 5\n3 4 1 5\n";
  for (const char* option : {"-e1e-7", "-p"}) {
    const test_process::result got = run_flow(graph, option);
    EXPECT_EQ(got.status, 7);
    EXPECT_TRUE(got.out.ends_with(failure)) << got.out;
    EXPECT_EQ(got.err,
              "flow: il grafo ha un flusso ammissibile, che il simplesso su rete (flow -r) "
              "trova.\n");
  }
  EXPECT_EQ(run_flow(graph, "-r").status, 0);
}

// An arc whose capacity is below its lower bound needs no cut: it is named.
TEST(CutEnds, AnArcBelowItsLowerBoundIsNamed) {
  const test_process::result got = run_flow("2\n1\n-1\n1 2 1 5\n1 2 1 -3.5\n", "-p");
  EXPECT_EQ(got.status, 7);
  EXPECT_TRUE(got.out.ends_with(failure)) << got.out;
  EXPECT_EQ(got.err,
            "flow: l'arco 2 (1,2) ha limite superiore -3.500, minore del suo limite inferiore "
            "0.000.\n");

  flow::network_problem<long long> problem;
  problem.supply = {0, 0};
  problem.from = {0, 1};
  problem.to = {1, 0};
  problem.lower = {0, 4};
  problem.upper = {1, 3};
  const auto found = flow::find_infeasibility(problem);
  EXPECT_EQ(found.kind, flow::infeasibility_kind::inverted_arc);
  EXPECT_EQ(found.arc, 1u);
}

// The module alike in integers of any width, and no proof for a feasible
// problem: the supply of node 1 beyond 2^64 against arcs that leave it.
TEST(CutEnds, WideCutAndNoneForAFeasibleProblem) {
  const flow::wide_integer big = flow::wide_integer(1) << 70;
  flow::network_problem<flow::wide_integer> problem;
  problem.supply = {big + 5, 0, -(big + 5)};
  problem.from = {0, 1, 0};
  problem.to = {1, 2, 2};
  problem.upper = {big, 2 * big, 4};
  auto found = flow::find_infeasibility(problem);
  EXPECT_EQ(found.kind, flow::infeasibility_kind::cut);
  EXPECT_EQ(found.nodes, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(found.supply, big + 5);
  EXPECT_EQ(found.capacity, big + 4);

  problem.upper = {big + 1, 2 * big, 4};
  EXPECT_EQ(flow::find_infeasibility(problem).kind, flow::infeasibility_kind::none);
}

}  // namespace
