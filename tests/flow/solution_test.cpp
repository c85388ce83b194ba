// flow -s and flow -j (each also with -r) as processes: the DIMACS solution
// lines, read back by a parser of the test's own, and the JSON object, read
// back by nlohmann's, checked against the graph each file was written from:
// every arc once and in order, within its bounds, every node balanced, the
// cost the flows' own and the one expected; with -j -p the potentials and
// reduced costs proving the optimum.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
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

// Whether flows, one an arc of g in its order, keep within their bounds and
// balance every node, and cost is theirs.
void expect_optimal_flow(const graph& g, const std::vector<double>& flows, double cost) {
  std::vector<double> balance = g.supply;
  double sum = 0;
  for (std::size_t k = 0; k < g.arcs.size(); ++k) {
    const arc& a = g.arcs[k];
    const double x = flows[k];
    EXPECT_GE(x, a.lower - 1e-12) << "arc " << k + 1;
    EXPECT_LE(x, a.upper + 1e-12) << "arc " << k + 1;
    balance[static_cast<std::size_t>(a.from - 1)] -= x;
    balance[static_cast<std::size_t>(a.to - 1)] += x;
    sum += a.cost * x;
  }
  for (std::size_t v = 0; v < balance.size(); ++v)
    EXPECT_NEAR(balance[v], 0, 1e-9) << "node " << v + 1;
  EXPECT_NEAR(sum, cost, 1e-9);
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
  std::vector<double> flows;
  for (std::size_t k = 0; k < c.g.arcs.size(); ++k) {
    const parsed::flow_line& f = got.flows[k];
    EXPECT_EQ(f.from, c.g.arcs[k].from) << "arc " << k + 1;
    EXPECT_EQ(f.to, c.g.arcs[k].to) << "arc " << k + 1;
    EXPECT_TRUE(shortest_decimal(f.value)) << f.value;
    flows.push_back(std::strtod(f.value.c_str(), nullptr));
  }
  expect_optimal_flow(c.g, flows, std::strtod(got.cost_text.c_str(), nullptr));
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

// The keys of an object in the order flow wrote them.
std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Every number of a JSON text (outside its strings, which here hold none)
// in the shortest exact form.
void expect_shortest_numbers(const std::string& text) {
  const auto starts_number = [](char ch) { return ch == '-' || (ch >= '0' && ch <= '9'); };
  const auto continues_number = [&](char ch) {
    return starts_number(ch) || ch == '+' || ch == '.' || ch == 'e' || ch == 'E';
  };
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '"') {
      in_string = !in_string;
    } else if (!in_string && starts_number(text[at])) {
      std::size_t end = at + 1;
      while (end < text.size() && continues_number(text[end])) ++end;
      const std::string number = text.substr(at, end - at);
      EXPECT_TRUE(shortest_decimal(number)) << number;
      at = end - 1;
    }
  }
}

// flow -j, with -p or without, on the table's graphs: the object in its key
// order, the cut of an infeasible graph, and an optimum checked as -s's is;
// with -p one potential a node and each arc's reduced cost its cost less its
// origin's potential plus its destination's, above zero only at the lower
// bound and below zero only at the capacity.
class FlowJson : public ::testing::TestWithParam<std::tuple<std::size_t, bool, bool>> {};

TEST_P(FlowJson, HoldsEveryArcInFileOrderAndWithPTheProofOfTheOptimum) {
  const auto [index, network, potentials] = GetParam();
  const solution_case& c = cases()[index];
  SCOPED_TRACE(std::string(c.name) + (network ? " -r" : "") + (potentials ? " -p" : ""));
  const std::string file = c.dimacs ? "g.min" : "g.grf";
  test_process::run_options options;
  options.files[file] = layout_text(c.g, c.dimacs);
  options.args = {file, "-j"};
  if (network) options.args.push_back("-r");
  if (potentials) options.args.push_back("-p");
  options.seconds = 60;
  const test_process::result r = test_process::run(FLOW_PROGRAM, options);
  ASSERT_EQ(r.status, c.status) << r.out << r.err;
  const auto got = nlohmann::ordered_json::parse(r.out, nullptr, false);
  ASSERT_TRUE(got.is_object()) << r.out;
  expect_shortest_numbers(r.out);
  EXPECT_EQ(got["program"], "flow");
  EXPECT_EQ(got["file"], file);
  EXPECT_EQ(got["method"], network ? "network" : "dense");
  using keys = std::vector<std::string>;
  if (c.status != 0) {
    EXPECT_EQ(keys_of(got), (keys{"program", "file", "method", "status", "cut"})) << r.out;
    EXPECT_EQ(got["status"], "infeasible");
    std::string cut = "cut";
    for (const auto& node : got["cut"]) cut += " " + std::to_string(node.get<int>());
    EXPECT_EQ(cut, c.cut);
    return;
  }
  keys expected{"program", "file", "method", "status", "cost", "arcs"};
  if (potentials) expected.push_back("potentials");
  EXPECT_EQ(keys_of(got), expected) << r.out;
  EXPECT_EQ(got["status"], "optimal");
  const auto& arcs = got["arcs"];
  ASSERT_EQ(arcs.size(), c.g.arcs.size()) << r.out;
  std::vector<double> flows;
  for (std::size_t k = 0; k < arcs.size(); ++k) {
    const auto& a = arcs[k];
    const keys arc_keys =
        potentials ? keys{"from", "to", "flow", "reduced_cost"} : keys{"from", "to", "flow"};
    EXPECT_EQ(keys_of(a), arc_keys);
    EXPECT_EQ(a["from"], c.g.arcs[k].from) << "arc " << k + 1;
    EXPECT_EQ(a["to"], c.g.arcs[k].to) << "arc " << k + 1;
    flows.push_back(a["flow"].get<double>());
  }
  expect_optimal_flow(c.g, flows, got["cost"].get<double>());
  if (!potentials) return;
  const auto& y = got["potentials"];
  ASSERT_EQ(y.size(), c.g.supply.size()) << r.out;
  for (std::size_t k = 0; k < arcs.size(); ++k) {
    const arc& a = c.g.arcs[k];
    const double reduced = arcs[k]["reduced_cost"].get<double>();
    EXPECT_NEAR(reduced,
                a.cost - y[static_cast<std::size_t>(a.from - 1)].get<double>() +
                    y[static_cast<std::size_t>(a.to - 1)].get<double>(),
                1e-9)
        << "arc " << k + 1;
    if (reduced > 1e-9) {
      EXPECT_NEAR(flows[k], a.lower, 1e-9) << "arc " << k + 1;
    }
    if (reduced < -1e-9) {
      EXPECT_NEAR(flows[k], a.upper, 1e-9) << "arc " << k + 1;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothMethods, FlowJson,
                         ::testing::Combine(::testing::Range<std::size_t>(0, cases().size()),
                                            ::testing::Bool(), ::testing::Bool()),
                         [](const auto& info) {
                           std::string name = cases()[std::get<0>(info.param)].name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name + (std::get<1>(info.param) ? "_network" : "_dense") +
                                  (std::get<2>(info.param) ? "_p" : "");
                         });

// flow -r -j's numbers beyond 64 bits, as the exact decimals -r works out:
// a flow and a cost of 21 digits and a half, and a cost of 38 digits.
TEST(FlowJsonNumbers, BeyondSixtyFourBitsAreWrittenWhole) {
  struct wide_case {
    const char* file;
    const char* text;
    const char* flow;
    const char* cost;
  };
  const wide_case wide[] = {
      {"g.grf", "2\n123456789012345678901.5\n-123456789012345678901.5\n1 2 1 1e30\n",
       "123456789012345678901.5", "123456789012345678901.5"},
      {"g.min",
       "p min 2 1\nn 1 9000000000000000000\nn 2 -9000000000000000000\n"
       "a 1 2 0 9000000000000000000 9000000000000000000\n",
       "9000000000000000000", "81000000000000000000000000000000000000"},
  };
  for (const wide_case& c : wide) {
    SCOPED_TRACE(c.text);
    test_process::run_options options;
    options.files[c.file] = c.text;
    options.args = {c.file, "-j", "-r"};
    const test_process::result r = test_process::run(FLOW_PROGRAM, options);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    EXPECT_NE(r.out.find(std::string("\n  \"cost\": ") + c.cost + ",\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string("{\"from\": 1, \"to\": 2, \"flow\": ") + c.flow + "}"),
              std::string::npos)
        << r.out;
  }
}

// The file's name as a JSON string: quotes, backslashes and control
// characters escaped, UTF-8 kept, each broken sequence one U+FFFD (as
// Python's decoder replaces them).
TEST(FlowJsonNames, AreEscapedAndUtf8) {
  const std::pair<std::string, std::string> names[] = {
      {"g.grf", "\"g.grf\""},
      {"a\"b\\c", R"("a\"b\\c")"},
      {std::string("\x01\t\n\x1f\x7f", 5), R"("\u0001\u0009\u000a\u001f)"
                                           "\x7f\""},
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong
      {"\xE0\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // beyond U+10FFFF
      {"\xE2\x82", "\"\xEF\xBF\xBD\""},                          // cut short at the end
      {"\xF0\x9F\x98x", "\"\xEF\xBF\xBDx\""},
      {"\xFF.grf", "\"\xEF\xBF\xBD.grf\""},
  };
  for (const auto& [name, json] : names) {
    EXPECT_EQ(flow::solution::json_string(name), json) << name;
    EXPECT_TRUE(nlohmann::json::accept(json)) << json;
  }
  // The same through the program, in a file of such a name.
  const std::string file = "a\"b\\c\t\xC3\xBC\xFF.grf";
  test_process::run_options options;
  options.files[file] = "2\n1\n-1\n1 2 1 1\n";
  options.args = {file, "-j"};
  const test_process::result r = test_process::run(FLOW_PROGRAM, options);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n  \"file\": \"a\\\"b\\\\c\\u0009\xC3\xBC\xEF\xBF\xBD.grf\",\n"),
            std::string::npos)
      << r.out;
  const auto got = nlohmann::json::parse(r.out, nullptr, false);
  ASSERT_TRUE(got.is_object()) << r.out;
  EXPECT_EQ(got["file"], "a\"b\\c\t\xC3\xBC\xEF\xBF\xBD.grf");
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

// The ends of flow -s and -j: the exit status as without them, the c lines
// or an object with the status error in place of the message of a run's end,
// the messages of a bad file as without them, the hint of standard error
// above 104 nodes kept, and of -s and -j the later one.
TEST(FlowResultEnds, KeepTheStatusAndTheMessagesOfABadFileAndTheLaterOfSAndJ) {
  std::string nodes_105 = "105\n";
  for (int k = 0; k < 105; ++k) nodes_105 += "0\n";
  nodes_105 += "1 2 1 1\n";
  const char* nodes_hint =
      "flow: con -r un grafo di ogni dimensione si risolve con il simplesso su rete.\n";
  const std::string error_object =
      "{\n  \"program\": \"flow\",\n  \"file\": \"g.grf\",\n  \"method\": \"dense\",\n"
      "  \"status\": \"error\"\n}\n";
  struct end_case {
    std::string text;
    std::vector<std::string> options;
    int status;
    std::string out;  // "": the output of the run without -j
    std::string err;
  };
  const end_case ends[] = {
      {"2\n5\n-5\n1 x 1 3\n", {"-s"}, 8, "", ""},
      {"2\n5\n-5\n1 x 1 3\n", {"-s", "-r"}, 8, "", ""},
      {"2\n5\n-4\n1 2 1 3\n", {"-s"}, 4, "c flow g.grf\nc status error\n", ""},
      {"2\n5\n-4\n1 2 1 3\n", {"-s", "-r"}, 4, "c flow g.grf\nc status error\n", ""},
      {"2\n5\n-4\n1 2 1 3\n", {"-j"}, 4, error_object, ""},
      {"2\n5\n-4\n1 2 1 3\n",
       {"-j", "-r"},
       4,
       "{\n  \"program\": \"flow\",\n  \"file\": \"g.grf\",\n  \"method\": \"network\",\n"
       "  \"status\": \"error\"\n}\n",
       ""},
      {"2\n5\n-5\n1 x 1 3\n", {"-j"}, 8, "", ""},
      {"2\n5\n-5\n1 x 1 3\n", {"-j", "-r"}, 8, "", ""},
      {nodes_105, {"-j"}, 3, error_object, nodes_hint},
      {nodes_105, {"-s"}, 3, "c flow g.grf\nc status error\n", nodes_hint},
      {"2\n1\n-1\n1 2 1 1\n",
       {"-j", "-s"},
       0,
       "c flow g.grf\nc status optimal\ns 1\nf 1 2 1\n",
       ""},
      {"2\n1\n-1\n1 2 1 1\n",
       {"-s", "-j", "-r"},
       0,
       "{\n  \"program\": \"flow\",\n  \"file\": \"g.grf\",\n  \"method\": \"network\",\n"
       "  \"status\": \"optimal\",\n  \"cost\": 1,\n  \"arcs\": [\n"
       "    {\"from\": 1, \"to\": 2, \"flow\": 1}\n  ]\n}\n",
       ""},
  };
  for (const end_case& e : ends) {
    std::string trace = e.text.substr(0, 20);
    for (const std::string& option : e.options) trace += " " + option;
    SCOPED_TRACE(trace);
    test_process::run_options options;
    options.files["g.grf"] = e.text;
    options.args = {"g.grf"};
    options.args.insert(options.args.end(), e.options.begin(), e.options.end());
    options.seconds = 60;
    const test_process::result with = test_process::run(FLOW_PROGRAM, options);
    EXPECT_EQ(with.status, e.status);
    if (!e.out.empty()) {
      EXPECT_EQ(with.out, e.out);
      EXPECT_EQ(with.err, e.err);
      continue;
    }
    options.args = {"g.grf"};
    for (const std::string& option : e.options) {
      if (option != "-j" && option != "-s") options.args.push_back(option);
    }
    const test_process::result without = test_process::run(FLOW_PROGRAM, options);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err, without.err);
  }
}

}  // namespace
