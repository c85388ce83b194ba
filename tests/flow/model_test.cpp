// The graph model of either layout: the same graph gives the same model,
// lower bounds stay bounds, every number gives back the double that "%lf"
// reads from its text, and each method's limits decide what the one reader
// refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/dense/passes.h"
#include "flow/input/graph_reader.h"
#include "flow/shared/exit_codes.h"

namespace flow {

namespace {

// Rules that take every supply: the reading alone is under test.
struct open_rules : reading_rules {
  explicit open_rules(const layout_limits& limits) : reading_rules(limits) {}
  int check_supplies(const graph_model& /*model*/) override { return 0; }
};

struct read_result {
  read_outcome outcome;
  graph_model model;
};

read_result read_text(const std::string& text, const layout_limits& limits = {}) {
  read_result result;
  platform::text_file fp(text);
  open_rules rules(limits);
  result.outcome = read_graph(fp, result.model, rules);
  return result;
}

// A column as text, "mantissa e exponent" a number, for the comparisons.
std::string column_text(const decimal_column& column) {
  std::string text;
  for (std::size_t k = 0; k < column.size(); ++k) {
    text += std::to_string(column.mantissa(k)) + "e" + std::to_string(column.exponent(k)) + " ";
  }
  return text;
}

}  // namespace

TEST(GraphModel, TheSameGraphInBothLayoutsGivesTheSameModel) {
  struct row {
    const char* own;
    const char* dimacs;
  };
  const row rows[] = {
      {"3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n",
       "c example\np min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 0 10 1\na 1 3 0 10 3\n"},
      // Supplies given out of order and nodes without one; a loop; numbers
      // written with trailing zeros and exponents.
      {"4\n0\n-25\n0\n25.0\n4 2 -3e1 2.5e1\n3 3 0 7\n1 4 1200 0\n",
       "p min 4 3\nn 4 25\na 4 2 0 25 -30\nn 2 -25\na 3 3 0 7 0\na 1 4 0 0 1200\n"},
      {"1\n0\n", "p min 1 0\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.dimacs);
    const read_result own = read_text(r.own);
    const read_result dimacs = read_text(r.dimacs);
    ASSERT_EQ(own.outcome.code, 0) << own.outcome.error.reason;
    ASSERT_EQ(dimacs.outcome.code, 0) << dimacs.outcome.error.reason;
    EXPECT_FALSE(own.model.dimacs);
    EXPECT_TRUE(dimacs.model.dimacs);
    EXPECT_EQ(own.model.nodes, dimacs.model.nodes);
    EXPECT_EQ(own.model.from, dimacs.model.from);
    EXPECT_EQ(own.model.to, dimacs.model.to);
    EXPECT_EQ(column_text(own.model.supply), column_text(dimacs.model.supply));
    EXPECT_EQ(column_text(own.model.cost), column_text(dimacs.model.cost));
    EXPECT_EQ(column_text(own.model.upper), column_text(dimacs.model.upper));
    EXPECT_TRUE(dimacs.model.lower.empty());  // all of them zero
    EXPECT_EQ(own.model.arcs_read, dimacs.model.arcs_read);
    for (std::size_t k = 0; k < own.model.supply.size(); ++k) {
      EXPECT_EQ(own.model.supply.as_double(k), dimacs.model.supply.as_double(k));
    }
  }
}

TEST(GraphModel, LowerBoundsStayBounds) {
  const read_result read =
      read_text("p min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 -2 10 1\na 1 3 2 10 3\n");
  ASSERT_EQ(read.outcome.code, 0) << read.outcome.error.reason;
  const graph_model& model = read.model;
  ASSERT_EQ(model.lower.size(), 3u);
  const double lower[] = {0, -2, 2}, upper[] = {3, 10, 10};
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(model.lower.as_double(f), lower[f]);
    EXPECT_EQ(model.upper.as_double(f), upper[f]);  // the capacity as written
  }
  // The supplies as written: the dense method moves the bounds itself.
  EXPECT_EQ(model.supply.as_double(0), 4);
  EXPECT_EQ(model.supply.as_double(2), -4);
  // ... and its capacities are those less the bounds.
  EXPECT_EQ(dense_capacity(model, 2), 8);
}

TEST(GraphModel, NumbersGiveTheDoublesTheirTextsAreReadAs) {
  const char* const texts[] = {
      "-0.0",
      "0x1.8p1",
      "-0x0p0",
      "0.1",
      "0.30000000000000004",
      "1e23",
      "1e-23",
      "9007199254740993",
      "1234567890123456789",
      "0.1234567890123456789",
      "3.000000000000000000000001",
      "4.9e-324",
      "1e-400",
      "1.7976931348623157e308",
      "+12",
      "5.",
      ".5",
      "2.5E+3",
  };
  // One arc a text, from node 1 to node 2, the text its cost and capacity.
  std::string text = "2\n-0.0\n0\n";
  for (const char* number : texts) text += std::string("1 2 ") + number + " " + number + "\n";
  const read_result read = read_text(text);
  ASSERT_EQ(read.outcome.code, 0) << read.outcome.error.reason;
  ASSERT_EQ(read.model.arcs(), std::size(texts));
  auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  EXPECT_EQ(bits(read.model.supply.as_double(0)), bits(-0.0));
  for (std::size_t f = 0; f < std::size(texts); ++f) {
    const double expected = std::strtod(texts[f], nullptr);
    EXPECT_EQ(bits(read.model.cost.as_double(f)), bits(expected)) << texts[f];
    EXPECT_EQ(bits(read.model.upper.as_double(f)), bits(expected)) << texts[f];
  }
}

TEST(GraphModel, EachMethodsLimitsDecideWhatTheReaderRefuses) {
  const layout_limits dense{104, false, true, false};
  const layout_limits network{LLONG_MAX, true, false, true};
  struct row {
    const char* text;
    layout_limits limits;
    int code;
    platform::line_number line;  // for exit_bad_file
    const char* reason;          // for exit_bad_file
  };
  const row rows[] = {
      {"105\nnot read", dense, exit_too_many_nodes, 0, ""},
      {"105\n", network, exit_bad_file, 1, "il file finisce dove si attende il flusso del nodo 1"},
      {"3000000000\n", network, exit_bad_file, 1,
       "numero dei nodi \"3000000000\" oltre il massimo di 2147483647"},
      {"p min 105 0\n", dense, exit_too_many_nodes, 0, ""},
      {"p min 105 0\n", network, 0, 0, ""},
      {"p min 2147483648 0\n", dense, exit_too_many_nodes, 0, ""},
      {"c\np min 2147483648 0\n", network, exit_bad_file, 2,
       "numero dei nodi \"2147483648\" oltre il massimo di 2147483647"},
      // An endpoint above n: counted by the one, refused by the other.
      {"2\n1\n-1\n1 2 1 5\n3 1 1 5\n", dense, 0, 0, ""},
      {"2\n1\n-1\n1 2 1 5\n\n3 1 1 5\n", network, exit_bad_file, 6,
       "nodo 3 oltre il numero dei nodi, 2"},
      {"2\n1\n-1\n1\n7 1 5\n", network, exit_bad_file, 5, "nodo 7 oltre il numero dei nodi, 2"},
      {"p min 2 1\na 1 2 0 9007199254740993 0\n", dense, exit_bad_file, 2,
       "numero \"9007199254740993\" fuori dall'intervallo da -9007199254740992 a 9007199254740992"},
      {"p min 2 1\na 1 2 0 9007199254740993 0\n", network, 0, 0, ""},
      {"p min 2 1\nn 1 99999999999999999999\n", network, exit_bad_file, 2,
       "numero \"99999999999999999999\" fuori dall'intervallo da -9223372036854775808 a "
       "9223372036854775807"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const read_result read = read_text(r.text, r.limits);
    EXPECT_EQ(read.outcome.code, r.code);
    if (r.code == exit_bad_file) {
      EXPECT_EQ(read.outcome.error.line, r.line);
      EXPECT_EQ(read.outcome.error.reason, r.reason);
    }
  }
}

TEST(GraphModel, EndpointsAboveTheNodeCountAreNumberedAsWrittenAndCounted) {
  const read_result read = read_text("3\n1\n0\n-1\n1 2 1 5\n2 3 1 5\n\n5 9.5 1 5\n1 4 1 5\n");
  ASSERT_EQ(read.outcome.code, 0) << read.outcome.error.reason;
  const graph_model& model = read.model;
  EXPECT_EQ(model.from, (std::vector<std::int32_t>{0, 1, 4, 0}));
  EXPECT_EQ(model.to, (std::vector<std::int32_t>{1, 2, 8, 3}));
  EXPECT_EQ(model.beyond.arcs, 2);
  EXPECT_EQ(model.beyond.first, 2);
  EXPECT_EQ(model.beyond.first_line, 8);
  EXPECT_EQ(model.beyond.first_from, 4);
  EXPECT_EQ(model.beyond.first_to, 8);
  // The dense method takes each as node n.
  EXPECT_EQ(dense_node(model.from[2], model.nodes), 2);
  EXPECT_EQ(dense_node(model.to[3], model.nodes), 2);
  EXPECT_EQ(dense_node(model.to[0], model.nodes), 1);
}

}  // namespace flow
