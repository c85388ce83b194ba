// flow -r exact at every magnitude: graphs whose data or sums pass 64 bits
// (costs of 10^20 on arcs no optimum uses, large cycles of negative cost,
// supplies that only their exact sum balances) end with their exact optimum;
// and the exact test of an answer rejects one a unit off anywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "flow/network/check.h"
#include "flow/network/cut.h"
#include "flow/network/engine.h"
#include "flow_graph.h"
#include "process.h"

namespace flow {

namespace {

const std::string cases_folder = std::string(FLOW_TEST_DATA) + "/cases/";

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line of text that starts with opening, without it; empty when none does.
std::string line_after(const std::string& text, const std::string& opening) {
  const auto at = text.find("\n" + opening);
  if (at == std::string::npos) return "";
  const auto start = at + 1 + opening.size();
  return text.substr(start, text.find('\n', start) - start);
}

struct exact_case {
  const char* file;
  bool potentials;
  int bits;  // of the integers the header names; 64 for no note
  const char* cost;
};

TEST(FlowNetworkExact, GraphsBeyond64BitsEndWithTheirExactOptimum) {
  const exact_case cases[] = {
      {"network-hex-capacity-negative-cycle.grf", false, 64, "-4.000"},
      {"network-negative-cycle-beyond-64-bits.grf", false, 128, "-999999999999000000000.000"},
      {"network-negative-cycle-beyond-64-bits.min", false, 128, "-39999999999999996000.000"},
      {"network-unused-arc-costing-1e20.grf", false, 128, "8.000"},
      {"network-unused-arcs-costing-1e20-p.grf", false, 128, "25.000"},
      {"network-unused-arcs-costing-1e20-p.grf", true, 128, "25.000"},
      {"network-supplies-summing-exactly-to-zero.min", false, 64, "9007199254740993.000"},
      {"network-costs-above-2p53.min", false, 64, "-9007199254740993.000"},
  };
  for (const exact_case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> options{"-r"};
    if (c.potentials) options.push_back("-p");
    const test_process::result run =
        flow_graph::run_flow(read_text(cases_folder + c.file), options);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(line_after(run.out, "Costo: "), c.cost);
    const std::string note = line_after(run.out, "Calcolo in interi a ");
    EXPECT_EQ(note, c.bits == 64 ? ""
                                 : std::to_string(c.bits) +
                                       " bit: i dati scalati non stanno in interi a 64 bit.");
    if (c.potentials) {
      EXPECT_NE(run.out.find("\nPotenziali dei nodi:\n"), std::string::npos);
    }
  }
}

// Supplies whose doubles sum to zero but whose exact sum is a unit off are
// refused; an eps above the unit takes them, and decimals of 10^-20 count
// to the last place.
TEST(FlowNetworkExact, SuppliesAreSummedExactly) {
  const std::string off = "3\n100000000000000000 1 -100000000000000000\n1 2 1 1e18\n2 3 1 1e18\n";
  EXPECT_EQ(flow_graph::run_flow(off, {"-r"}).status, 4);
  EXPECT_EQ(flow_graph::run_flow(off, {"-r", "-e2"}).status, 0);
  const std::string tenth = "2\n0.30000000000000000001 -0.3\n1 2 1 5\n";
  EXPECT_EQ(flow_graph::run_flow(tenth, {"-r"}).status, 0);
  EXPECT_EQ(flow_graph::run_flow(tenth, {"-r", "-e2e-20"}).status, 0);
  EXPECT_EQ(flow_graph::run_flow(tenth, {"-r", "-e1e-21"}).status, 4);
}

// Numbers of many decimal places are listed with all of them: the flows and
// the cost of 60 and of 9999 places (the writer's digits once overran a
// buffer of 48 there).
TEST(FlowNetworkExact, ManyDecimalPlacesAreListedWhole) {
  struct row {
    std::string graph;
    std::size_t places;
  };
  const row rows[] = {
      {"2\n1e-60 -1e-60\n1 2 1 1\n", 60},
      {"2\n0e-999 -1e-9999\n", 9999},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.graph);
    const auto run = flow_graph::run_flow(r.graph, {"-r"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::size_t cost = run.out.find("\nCosto: 0.");
    ASSERT_NE(cost, std::string::npos) << run.out;
    const std::size_t end = run.out.find('\n', cost + 1);
    EXPECT_EQ(end - (cost + 10), r.places);
  }
  const auto run = flow_graph::run_flow(rows[0].graph, {"-r"});
  EXPECT_NE(run.out.find("Arco (1,2)\t= 0." + std::string(59, '0') + "1\n"), std::string::npos)
      << run.out;
}

// --- the exact test as a function

// The worked example: node 1 sends 4 units to node 3 by 1->2->3 (cost 1 each,
// capacity 10, both strictly within their bounds) rather than 1->3 (cost 3);
// the potentials 2, 1 and 0 prove it.
template <typename Number>
struct worked_answer {
  network_problem<Number> problem;
  std::vector<Number> flow{4, 4, 0};
  std::vector<Number> potential{2, 1, 0};

  worked_answer() {
    problem.supply = {4, 0, -4};
    problem.from = {0, 1, 0};
    problem.to = {1, 2, 2};
    problem.upper = {10, 10, 10};
    problem.cost = {1, 1, 3};
  }
  bool passes() const { return check_optimum(problem, flow, potential); }
};

template <typename Number>
class ExactTest : public testing::Test {};
using numbers = testing::Types<long long, wide_integer>;
TYPED_TEST_SUITE(ExactTest, numbers);

TYPED_TEST(ExactTest, TakesTheOptimumAndRejectsEveryDoctoredAnswer) {
  EXPECT_TRUE(worked_answer<TypeParam>().passes());
  struct doctored {
    const char* what;
    void (*change)(worked_answer<TypeParam>&);
  };
  const doctored answers[] = {
      {"a flow a unit off on one arc", [](auto& a) { a.flow[1] += 1; }},
      {"a flow below zero",
       [](auto& a) {
         a.flow = {5, 5, -1};
       }},
      {"a flow above its capacity",
       [](auto& a) {
         a.problem.upper = {10, 3, 10};
       }},
      {"a feasible flow that is not optimal",
       [](auto& a) {
         a.flow = {3, 3, 1};
       }},
      {"a potential a unit off", [](auto& a) { a.potential[1] += 1; }},
      {"a cost a unit off", [](auto& a) { a.problem.cost[0] += 1; }},
      {"a potential short", [](auto& a) { a.potential.pop_back(); }},
      {"a node's supply a unit off",
       [](auto& a) {
         a.problem.supply = {5, 0, -5};
       }},
      {"a flow below its lower bound",
       [](auto& a) {
         a.problem.lower = {5, 0, 0};
       }},
  };
  for (const doctored& d : answers) {
    worked_answer<TypeParam> answer;
    d.change(answer);
    EXPECT_FALSE(answer.passes()) << d.what;
  }
}

// At a bound, a reduced cost of the right sign is no fault: 1->3 at zero
// with +1, and at its capacity with -1 once it costs 0.
TYPED_TEST(ExactTest, TakesReducedCostsOfTheRightSignAtTheBounds) {
  worked_answer<TypeParam> at_capacity;
  at_capacity.problem.upper = {10, 10, 1};
  at_capacity.problem.cost[2] = 0;
  at_capacity.flow = {3, 3, 1};
  EXPECT_TRUE(at_capacity.passes());
  // At a lower bound above zero, +2 is no fault either; above it, it is.
  worked_answer<TypeParam> at_lower = at_capacity;
  at_lower.problem.upper = {10, 10, 10};
  at_lower.problem.lower = {0, 0, 1};
  at_lower.problem.cost[2] = 4;
  EXPECT_TRUE(at_lower.passes());
  at_lower.problem.lower = {0, 0, 0};
  EXPECT_FALSE(at_lower.passes());
  at_capacity.problem.cost[2] = 2;  // 2 - 2 + 0: zero, the arc may be anywhere
  EXPECT_TRUE(at_capacity.passes());
  at_capacity.problem.cost[2] = 3;  // +1 at its capacity: the arc should be empty
  EXPECT_FALSE(at_capacity.passes());
}

}  // namespace

}  // namespace flow
