// flow -s and flow -r -s as processes: the DIMACS solution lines, read back by
// a parser of the test's own and checked against the graph each file was
// written from: every arc once and in order, within its bounds, every node
// balanced, the cost the flows' own and the one expected.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow/solution.h"
#include "process.h"

namespace {

struct arc {
  int from, to;  // from 1
  double lower, upper, cost;
};

struct graph {
  std::vector<double> supply;
  std::vector<arc> arcs;
};

// The graph in flow's own layout (no lower bounds) or in DIMACS's.
std::string layout_text(const graph& g, bool dimacs) {
  std::ostringstream text;
  text.precision(17);
  if (!dimacs) {
    text << g.supply.size() << '\n';
    for (double b : g.supply) text << b << '\n';
    for (const arc& a : g.arcs)
      text << a.from << ' ' << a.to << ' ' << a.cost << ' ' << a.upper << '\n';
    return text.str();
  }
  text << "c a test graph\np min " << g.supply.size() << ' ' << g.arcs.size() << '\n';
  for (std::size_t v = 0; v < g.supply.size(); ++v) {
    if (g.supply[v] != 0) text << "n " << v + 1 << ' ' << g.supply[v] << '\n';
  }
  for (const arc& a : g.arcs) {
    text << "a " << a.from << ' ' << a.to << ' ' << a.lower << ' ' << a.upper << ' ' << a.cost
         << '\n';
  }
  return text.str();
}

// The lines of a solution as the test reads them.
struct parsed {
  std::vector<std::string> comments;  // the c lines, without "c "
  bool has_cost = false;
  std::string cost_text;
  struct flow_line {
    int from, to;
    std::string value;
  };
  std::vector<flow_line> flows;
  std::vector<std::string> stray;  // any other line
};

parsed parse(const std::string& out) {
  parsed got;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "c" && line.size() > 2) {
      got.comments.push_back(line.substr(2));
    } else if (kind == "s" && !got.has_cost && got.flows.empty()) {
      got.has_cost = true;
      words >> got.cost_text;
    } else if (kind == "f" && got.has_cost) {
      parsed::flow_line f{};
      words >> f.from >> f.to >> f.value;
      std::string rest;
      if (!words || (words >> rest)) got.stray.push_back(line);
      got.flows.push_back(f);
    } else {
      got.stray.push_back(line);
    }
  }
  return got;
}

// Whether text is a number in the shortest exact form: no exponent, no
// trailing zero after a point, no bare point, no "-0".
bool shortest_decimal(const std::string& text) {
  if (text.empty() || text.find_first_of("eE+") != std::string::npos) return false;
  if (text.back() == '.' || text == "-0") return false;
  return text.find('.') == std::string::npos || text.back() != '0';
}

struct solution_case {
  const char* name;
  graph g;
  bool dimacs;
  int status;
  const char* cost;  // optimal: the cost as printed
  const char* cut;   // infeasible: the c line of the cut
};

const std::vector<solution_case>& cases() {
  static const std::vector<solution_case> table = {
      {"example",
       {{4, 0, -4}, {{1, 2, 0, 3, 1}, {2, 3, 0, 10, 1}, {1, 3, 0, 10, 3}}},
       false,
       0,
       "9",
       nullptr},
      {"example-dimacs",
       {{4, 0, -4}, {{1, 2, 0, 3, 1}, {2, 3, 0, 10, 1}, {1, 3, 0, 10, 3}}},
       true,
       0,
       "9",
       nullptr},
      // Parallel arcs, each with a flow of its own; an arc back at zero.
      {"parallel",
       {{5, -5}, {{1, 2, 0, 2, 1}, {1, 2, 0, 10, 3}, {2, 1, 0, 4, 1}, {1, 2, 0, 1, 2}}},
       false,
       0,
       "10",
       nullptr},
      {"parallel-dimacs",
       {{5, -5}, {{1, 2, 0, 2, 1}, {1, 2, 0, 10, 3}, {2, 1, 0, 4, 1}, {1, 2, 0, 1, 2}}},
       true,
       0,
       "10",
       nullptr},
      // A lower bound that forces flow onto the dear arc, one on an arc
      // that would carry nothing.
      {"lower-bounds",
       {{4, 0, -4}, {{1, 2, 0, 10, 1}, {2, 3, 0, 10, 1}, {1, 3, 2, 10, 5}, {3, 2, 1, 3, 0}}},
       true,
       0,
       "15",
       nullptr},
      // Decimals (flow's own layout): flows of quarters and halves, a cost of
      // eighths.
      {"decimals",
       {{0.75, -0.75}, {{1, 2, 0, 0.25, 0.5}, {1, 2, 0, 10, 1}, {2, 1, 0, 1, 1}}},
       false,
       0,
       "0.625",
       nullptr},
      // DIMACS numbers are whole: parallel arcs with lower bounds.
      {"parallel-lower-bounds",
       {{6, -6}, {{1, 2, 2, 3, 4}, {1, 2, 0, 10, 1}, {1, 2, 1, 1, 7}}},
       true,
       0,
       "18",
       nullptr},
      // Node 1 sends 5 through arcs that carry 2: the cut is node 1.
      {"infeasible", {{5, 0, -5}, {{1, 2, 0, 2, 1}, {2, 3, 0, 10, 1}}}, false, 7, nullptr, "cut 1"},
      {"infeasible-dimacs",
       {{0, 5, -5}, {{1, 2, 0, 9, 1}, {2, 3, 0, 2, 1}, {2, 1, 0, 9, 1}, {1, 3, 0, 1, 1}}},
       true,
       7,
       nullptr,
       "cut 1 2"},
  };
  return table;
}

class FlowSolution : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {};

TEST_P(FlowSolution, ListsEveryArcInFileOrderWithinBoundsAndBalanced) {
  const auto [index, network] = GetParam();
  const solution_case& c = cases()[index];
  SCOPED_TRACE(std::string(c.name) + (network ? " -r" : ""));
  const std::string file = c.dimacs ? "g.min" : "g.grf";
  test_process::run_options options;
  options.files[file] = layout_text(c.g, c.dimacs);
  options.args = {file, "-s"};
  if (network) options.args.push_back("-r");
  options.seconds = 60;
  const test_process::result r = test_process::run(FLOW_PROGRAM, options);
  ASSERT_EQ(r.status, c.status) << r.out << r.err;
  const parsed got = parse(r.out);
  EXPECT_TRUE(got.stray.empty()) << r.out;
  ASSERT_GE(got.comments.size(), 2u) << r.out;
  EXPECT_EQ(got.comments[0], "flow " + file);
  if (c.status != 0) {
    EXPECT_EQ(got.comments[1], "status infeasible");
    EXPECT_FALSE(got.has_cost);
    EXPECT_TRUE(got.flows.empty());
    ASSERT_EQ(got.comments.size(), 3u) << r.out;
    EXPECT_EQ(got.comments[2], c.cut);
    return;
  }
  EXPECT_EQ(got.comments.size(), 2u) << r.out;
  EXPECT_EQ(got.comments[1], "status optimal");
  ASSERT_TRUE(got.has_cost) << r.out;
  EXPECT_EQ(got.cost_text, c.cost);
  ASSERT_EQ(got.flows.size(), c.g.arcs.size()) << r.out;
  std::vector<double> balance = c.g.supply;
  double cost = 0;
  for (std::size_t k = 0; k < c.g.arcs.size(); ++k) {
    const arc& a = c.g.arcs[k];
    const parsed::flow_line& f = got.flows[k];
    EXPECT_EQ(f.from, a.from) << "arc " << k + 1;
    EXPECT_EQ(f.to, a.to) << "arc " << k + 1;
    EXPECT_TRUE(shortest_decimal(f.value)) << f.value;
    const double x = std::strtod(f.value.c_str(), nullptr);
    EXPECT_GE(x, a.lower - 1e-12) << "arc " << k + 1;
    EXPECT_LE(x, a.upper + 1e-12) << "arc " << k + 1;
    balance[static_cast<std::size_t>(a.from - 1)] -= x;
    balance[static_cast<std::size_t>(a.to - 1)] += x;
    cost += a.cost * x;
  }
  for (std::size_t v = 0; v < balance.size(); ++v)
    EXPECT_NEAR(balance[v], 0, 1e-9) << "node " << v + 1;
  EXPECT_NEAR(cost, std::strtod(got.cost_text.c_str(), nullptr), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(BothMethods, FlowSolution,
                         ::testing::Combine(::testing::Range<std::size_t>(0, cases().size()),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           std::string name = cases()[std::get<0>(info.param)].name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name + (std::get<1>(info.param) ? "_network" : "_dense");
                         });

// Without an optimum the exit status stays, and so do the messages of a bad
// file and of the usage; an unbounded graph names its status.
TEST(FlowSolutionEnds, KeepTheStatusAndTheMessagesOfABadFile) {
  struct end_case {
    const char* text;
    bool network;
    int status;
    const char* head;  // "" for no c lines
  };
  const end_case ends[] = {
      {"2\n5\n-5\n1 x 1 3\n", false, 8, ""},
      {"2\n5\n-5\n1 x 1 3\n", true, 8, ""},
      {"2\n5\n-4\n1 2 1 3\n", false, 4, "c flow g.grf\nc status error\n"},
      {"2\n5\n-4\n1 2 1 3\n", true, 4, "c flow g.grf\nc status error\n"},
  };
  for (const end_case& e : ends) {
    SCOPED_TRACE(std::string(e.text) + (e.network ? " -r" : ""));
    test_process::run_options options;
    options.files["g.grf"] = e.text;
    options.args = {"g.grf", "-s"};
    if (e.network) options.args.push_back("-r");
    options.seconds = 60;
    const test_process::result with = test_process::run(FLOW_PROGRAM, options);
    EXPECT_EQ(with.status, e.status);
    if (*e.head != '\0') {
      EXPECT_EQ(with.out, e.head);
    } else {
      options.args = {"g.grf"};
      if (e.network) options.args.push_back("-r");
      const test_process::result without = test_process::run(FLOW_PROGRAM, options);
      EXPECT_EQ(with.out, without.out);
      EXPECT_EQ(with.err, without.err);
    }
  }
}

// The numbers of the lines: the engine's scaled integers, and the listing's
// three decimals, each as the shortest exact decimal.
TEST(FlowSolutionNumbers, AreTheShortestExactDecimals) {
  struct integer_case {
    long long value;
    int places;
    const char* text;
  };
  const integer_case integers[] = {
      {0, 0, "0"},     {0, 4, "0"},        {7, 0, "7"},     {-7, 0, "-7"},
      {5, 3, "0.005"}, {-120, 2, "-1.2"},  {1200, 2, "12"}, {25, 2, "0.25"},
      {-3, 1, "-0.3"}, {1001, 3, "1.001"}, {10, 1, "1"},    {LLONG_MIN, 0, "-9223372036854775808"},
  };
  for (const integer_case& c : integers) {
    EXPECT_EQ(flow::solution::exact_text(c.value, c.places), c.text) << c.value << " " << c.places;
    EXPECT_EQ(flow::solution::exact_text(flow::wide_integer(c.value), c.places), c.text)
        << c.value << " " << c.places;
  }
  // Beyond 128 bits: 10^40 + 5 in hundredths, and its opposite.
  flow::wide_integer big = 1;
  for (int k = 0; k < 40; ++k) big *= 10;
  big += 5;
  EXPECT_EQ(flow::solution::exact_text(big, 2), "1" + std::string(38, '0') + ".05");
  EXPECT_EQ(flow::solution::exact_text(flow::wide_integer(-big), 2),
            "-1" + std::string(38, '0') + ".05");
  const std::pair<const char*, const char*> listed[] = {
      {"2.000", "2"},     {"0.300", "0.3"},   {"-0.000", "0"},     {"-1.250", "-1.25"},
      {"100.000", "100"}, {"0.001", "0.001"}, {"10.010", "10.01"},
  };
  for (const auto& [fixed, text] : listed) EXPECT_EQ(flow::solution::trimmed(fixed), text) << fixed;
}

}  // namespace
