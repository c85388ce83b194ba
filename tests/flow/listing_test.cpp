// The "%.3lf" formatter of the dumps and the listing, and the listings of
// both methods as the reader of listings takes them back, on a file and on a
// terminal.
#include "flow/dense/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "capture.h"
#include "flow/dense/simplex.h"
#include "flow/network/listing.h"
#include "flow/shared/listing_lines.h"
#include "formats/listing.h"
#include "formats/listing_text.h"

namespace flow {

namespace {

std::string format(double value) {
  char text[400];
  std::size_t length = format_3(value, text, sizeof text);
  return std::string(text, length);
}

std::string c_format(double value) {
  char text[400];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

TEST(FlowListing, ZerosAndRounding) {
  EXPECT_EQ(format(0.0), "0.000");
  EXPECT_EQ(format(-0.0), "0.000");      // a negative zero has no sign
  EXPECT_EQ(format(-0.0004), "-0.000");  // a value below zero keeps it
  EXPECT_EQ(format(-9.0), "-9.000");
  EXPECT_EQ(format(0.1), "0.100");
  EXPECT_EQ(format(0.0625), "0.062");  // an exact tie
  EXPECT_EQ(format(2.0005), c_format(2.0005));
  EXPECT_EQ(format(123456789012345.0), "123456789012345.000");
  EXPECT_EQ(format(-1e15), "-1000000000000000.000");
  EXPECT_EQ(format(1e300), c_format(1e300));
}

TEST(FlowListing, SameTextAsTheCLibrary) {
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 20);
  for (int k = 0; k < 20000; ++k) {
    double value = std::ldexp(unit(gen), exponent(gen));
    if (k % 3 == 0) value = std::round(value);
    ASSERT_EQ(format(value), c_format(value == 0 ? 0.0 : value)) << value;
  }
}

// The cost is printed from the long double it is summed in: a double would
// round 52911455604.0495024 to 52911455604.04950237 and print .049.
TEST(FlowListing, LongDoublesKeepTheirOwnRounding) {
  auto format_wide = [](long double value) {
    char text[400];
    std::size_t length = format_3(value, text, sizeof text);
    return std::string(text, length);
  };
  EXPECT_EQ(format_wide(52911455604.0L + 0.04950237274169921875L), "52911455604.050");
  EXPECT_EQ(format(static_cast<double>(52911455604.0L + 0.04950237274169921875L)),
            "52911455604.049");
  EXPECT_EQ(format_wide(-0.0L), "0.000");
  EXPECT_EQ(format_wide(-0.0004L), "-0.000");
  EXPECT_EQ(format_wide(static_cast<long double>(1e300)), c_format(1e300));  // a double as it is
}

// --- the listings of both methods

namespace {

// One graph listed by either method: 3 nodes, the arcs 1->3, 2->3, 1->2 (at
// its capacity) and 3->1 (at zero), the flows 1, 3, 3 and 0, the costs 3, 1,
// 1 and 1, the potentials 3, 1 and 0; so the reduced costs are 0, 0, -1
// and 4.
enum class method { dense, network };

struct listed_graph {
  std::vector<std::int32_t> from{0, 1, 0, 2}, to{2, 2, 1, 0};
  std::vector<long long> flows{1, 3, 3, 0}, costs{3, 1, 1, 1}, potentials{3, 1, 0};
};

// The listing with -p as the method writes it, header included, for a file
// named file_name.
void write_listing(method solver, const char* file_name) {
  const listed_graph g;
  if (solver == method::network) {
    print_header(file_name, 3, 4, 64);
    network_problem<long long> problem;
    problem.from = g.from;
    problem.to = g.to;
    problem.cost = g.costs;
    list_flows(problem, g.flows, scales{});
    list_potentials(problem, g.flows, g.potentials, scales{});
    return;
  }
  listing_lines::header(file_name, formats::listing_text::system_size, 3, 7);
  // Rows 1 and 2 of the nodes, the capacity row of arc 1->2; its slack is
  // not in the basis, so the arc sits at its capacity.
  std::int32_t arcs[4][2] = {{0, 2}, {1, 2}, {0, 1}, {2, 0}};
  std::int32_t* aux[4] = {arcs[0], arcs[1], arcs[2], arcs[3]};
  const double costs[4] = {3, 1, 1, 1};
  const std::int32_t base[3] = {0, 1, 2};
  network_data network;
  network.n = 3;
  network.p = 4;
  network.q = 1;
  network.costi = costs;
  network.aux = aux;
  network.arc_of_row = {2};
  network.row_of_arc = {-1, -1, 0, -1};
  basic_solution solution;
  solution.state = basis_state::optimal;
  solution.flows.assign(g.flows.begin(), g.flows.end());
  solution.cost = 9;
  solution.potentials.assign(g.potentials.begin(), g.potentials.end());
  simplex_engine engine(1e-07);
  engine.pivot_count = 3;
  stampa_risultato(engine, base, aux, 3, 4, solution);
  print_potentials(network, base, 3, solution);
}

}  // namespace

TEST(FlowListingLines, BothMethodsListingsReadBack) {
  const listed_graph g;
  for (const method solver : {method::dense, method::network}) {
    SCOPED_TRACE(solver == method::dense ? "dense" : "-r");
    const std::string out = test_capture::captured_stdout([&] {
      platform::console::force_mode(platform::console::mode::stream, false);
      write_listing(solver, "g.txt");
    });
    const formats::listing l = formats::read_listing(out, 0).value();
    EXPECT_EQ(l.program, formats::solver::flow);
    EXPECT_EQ(l.network, solver == method::network);
    EXPECT_EQ(solver == method::network ? l.nodes : l.equations, 3);
    EXPECT_EQ(solver == method::network ? l.arc_count : l.unknowns,
              solver == method::network ? 4 : 7);
    ASSERT_EQ(l.arcs.size(), 3u);  // the arc of no flow is not listed
    for (std::size_t k = 0; k < l.arcs.size(); ++k) {
      EXPECT_EQ(l.arcs[k].from, g.from[k] + 1);
      EXPECT_EQ(l.arcs[k].to, g.to[k] + 1);
    }
    EXPECT_EQ(l.arcs[1].text, "3.000");
    EXPECT_EQ(l.cost, "9.000");
    EXPECT_EQ(l.potentials, (std::vector<std::string>{"3.000", "1.000", "0.000"}));
    ASSERT_EQ(l.reduced_costs.size(), 2u);
    EXPECT_EQ(l.reduced_costs[0].from, 1);
    EXPECT_EQ(l.reduced_costs[0].to, 2);
    EXPECT_EQ(l.reduced_costs[0].text, "-1.000");
    EXPECT_EQ(l.reduced_costs[0].bound, formats::listing_text::at_capacity);
    EXPECT_EQ(l.reduced_costs[1].from, 3);
    EXPECT_EQ(l.reduced_costs[1].text, "4.000");
    EXPECT_EQ(l.reduced_costs[1].bound, formats::listing_text::at_zero);
  }
}

// With UTF-8, on a terminal and in a file alike, the program's own words are
// converted and the file's name is not: the e-grave of the header and the
// a-grave of the bound word (a literal text the line inserts) become UTF-8,
// while the name keeps its byte of code page 437; on a terminal tabs are
// written as blanks, the converted letter one column.
TEST(FlowListingLines, WithUtf8OnlyTheProgramsOwnWordsAreConverted) {
  for (const platform::console::mode m :
       {platform::console::mode::terminal, platform::console::mode::stream}) {
    const bool terminal = m == platform::console::mode::terminal;
    for (const method solver : {method::dense, method::network}) {
      SCOPED_TRACE(std::string(solver == method::dense ? "dense" : "-r") +
                   (terminal ? ", terminal" : ", file"));
      const std::string out = test_capture::captured_stdout([&] {
        platform::console::force_mode(m, true);
        write_listing(solver, "citt\x85.txt");
      });
      platform::console::force_mode(platform::console::mode::stream, false);
      const std::string tab = terminal ? "      " : "\t";
      EXPECT_NE(out.find("\nElaborazione del file dati citt\x85.txt, il problema \xc3\xa8 "
                         "riconducibile\n"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("\nArco (1,2)" + tab + "costo ridotto -1.000, alla capacit\xc3\xa0\n"),
                std::string::npos)
          << out;
      EXPECT_NE(
          out.find("\nPotenziale del nodo 3" + std::string(terminal ? "   " : "\t") + "= 0.000\n"),
          std::string::npos)
          << out;
      EXPECT_EQ(out.find('\t') == std::string::npos, terminal) << out;
    }
  }
}

}  // namespace flow
