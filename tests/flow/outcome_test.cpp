// The program's outcomes as a user meets them, run as real processes: the
// status and listing of graphs that the tolerance used to lead astray, data
// beyond a double, the -e option with its number apart, and what goes to
// standard error when a file is taken on trust or cannot be opened.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow_graph.h"
#include "process.h"

using test_process::run_options;

namespace {

const std::string cases_folder = std::string(FLOW_TEST_DATA) + "/cases/";

// The worked example: 3 nodes, optimum 9.
const std::string worked = "3\n4 0 -4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";

// flow on a file g.txt holding text, with the words after the file name (or,
// with name, on that word instead of g.txt).
test_process::result run_on(const std::string& text, std::vector<std::string> words = {},
                            const char* name = "g.txt") {
  run_options options;
  options.files["g.txt"] = text;
  options.args = {name};
  options.args.insert(options.args.end(), words.begin(), words.end());
  return test_process::run(FLOW_PROGRAM, options);
}

// A graph of flow's own layout, its numbers as read.
struct graph_file {
  std::vector<double> supply;
  struct arc {
    int from, to;  // from 0; an endpoint above n is node n
    double capacity;
  };
  std::vector<arc> arcs;
};

graph_file read_graph(const std::string& text) {
  std::istringstream in(text);
  graph_file g;
  double n = 0;
  in >> n;
  g.supply.resize(static_cast<std::size_t>(n));
  for (double& s : g.supply) in >> s;
  const int last = static_cast<int>(n) - 1;
  double from, to, cost, capacity;
  while (in >> from >> to >> cost >> capacity) {
    g.arcs.push_back({std::min(static_cast<int>(from) - 1, last),
                      std::min(static_cast<int>(to) - 1, last), capacity});
  }
  return g;
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The listed flows balance every node and keep between 0 and the capacities
// of the arcs they stand on, up to the rounding of their three decimals.
void expect_listed_flow(const graph_file& g, const std::string& output) {
  const flow_graph::double_listing listed =
      flow_graph::read_double_listing(output, static_cast<int>(g.supply.size()));
  ASSERT_FALSE(std::isnan(listed.cost));
  std::map<std::pair<int, int>, double> capacity;
  double magnitude = 1;
  for (const graph_file::arc& a : g.arcs) {
    capacity[{a.from, a.to}] += a.capacity;
  }
  for (double s : g.supply) magnitude += std::fabs(s);
  const double tolerance = 1e-3 * (listed.lines + 1) + 1e-12 * magnitude;
  flow_graph::expect_feasible_flows(listed, g.supply, capacity, tolerance, tolerance);
}

}  // namespace

// Graphs that a tolerance of 0, or a large one, led to a false status, a run
// without end or a listing off the optimum; the default tolerance solves
// each. Every one ends with status 0 and lists a flow of the optimal cost.
TEST(FlowOutcome, EveryToleranceEndsAtTheOptimum) {
  struct row {
    const char* file;
    std::vector<std::string> words;
    const char* cost;  // the line of the optimum
  };
  const row rows[] = {
      // Once status 5 in phase I, which no phase-I objective can be.
      {"unbounded-phase1.grf", {"-e0"}, "Costo: 0.000"},
      // Once status 7 after phase II.
      {"no-basis-after-phase2.grf", {"-e0"}, "Costo: 2876.000"},
      {"no-basis-phase1.grf", {"-e0"}, "Costo: 0.000"},
      // Once no end: a basis that comes back at the same objective with its
      // cells moved by rounding, for ever.
      {"runs-past-600s.grf", {"-e0"}, "Costo: 0.000"},
      // A tolerance that takes reduced costs of the data for zeros: once a
      // listed cost of 2.000, 20158648364.219 and 1156.428.
      {"large-tolerance-not-optimal.grf", {"-e1"}, "Costo: 0.000"},
      {"large-tolerance-not-optimal.grf", {"-e0.5"}, "Costo: 0.000"},
      {"mixed-magnitudes-e1e-3.grf", {"-e1e-3"}, "Costo: 20158647652.846"},
      {"mixed-magnitudes-small-e1e-3.grf", {"-e1e-3"}, "Costo: 1049.682"},
      // 52911455604.0495024: once rounded through a double to .049.
      {"cost-rounding-5e10.grf", {}, "Costo: 52911455604.050"},
  };
  for (const row& r : rows) {
    const std::string path = cases_folder + r.file;
    SCOPED_TRACE(std::string(r.file) + (r.words.empty() ? "" : " " + r.words[0]));
    run_options options;
    options.args = {path};
    options.args.insert(options.args.end(), r.words.begin(), r.words.end());
    options.seconds = 60;
    const test_process::result run = test_process::run(FLOW_PROGRAM, options);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(std::string("\n") + r.cost + "\n"), std::string::npos) << run.out;
    expect_listed_flow(read_graph(file_text(path)), run.out);
  }
}

// An arc of capacity S+ or more gets no capacity row; where a cycle costs
// zero, the final basis carried more than that capacity around it (once
// 3.000 on a capacity of 2, 2.300 on 2.1). The listing keeps every capacity
// at the optimal cost.
TEST(FlowOutcome, ZeroCostCyclesKeepEveryCapacity) {
  struct row {
    const char* file;
    const char* cost;  // the line of the optimum
  };
  const row rows[] = {
      {"zero-cost-cycle-past-capacity.grf", "Costo: 0.000"},
      {"zero-cost-cycle-past-capacity-tenths.grf", "Costo: -28.800"},
  };
  for (const row& r : rows) {
    const std::string path = cases_folder + r.file;
    SCOPED_TRACE(r.file);
    run_options options;
    options.args = {path};
    const test_process::result run = test_process::run(FLOW_PROGRAM, options);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(std::string("\n") + r.cost + "\n"), std::string::npos) << run.out;
    expect_listed_flow(read_graph(file_text(path)), run.out);
  }
}

// Finite numbers whose sums or result a double cannot hold: status 11 and
// its message, never an infinite cost or a false status; data as large
// whose result fits are solved.
TEST(FlowOutcome, DataBeyondADoubleEndWithStatus11) {
  auto three_places = [](double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.3f", value);
    return std::string(text);
  };
  const std::string message =
      "\nI numeri del grafo o il risultato non stanno in doppia precisione.\n";
  struct row {
    const char* name;
    std::string text;
    int status;
    std::string expected;  // in the output
  };
  const row rows[] = {
      // Solved as far as the listing, whose cost is 2e308.
      {"a cost beyond a double", "3\n1e308 0 -1e308\n1 2 1 1e308\n2 3 1 1e308\n1 3 3 1e308\n", 11,
       "FASE II ............................................... FAILED\n" + message},
      // The supplies balance, but their running sum overflows (once status 4).
      {"supplies summed beyond a double",
       "4\n1e308 1e308 -1e308 -1e308\n1 3 1 1e308\n2 4 1 1e308\n", 11, message},
      // A cycle of negative cost gives every arc its row, and the rows' right-hand
      // sides add up beyond a double (once status 7).
      {"capacity rows summed beyond a double",
       "3\n1e308 0 -1e308\n1 2 -1 1e308\n2 1 -1 1e308\n2 3 1 1e308\n", 11,
       "Dimensionamento matrice ausiliaria .................... OK\n\n" + message},
      // Supplies that do not balance stay status 4, however large.
      {"supplies that do not balance", "2\n1e308 1e308\n1 2 1 1\n", 4,
       "\nIl flusso totale sul grafo deve essere zero.\n"},
      {"large numbers whose result fits",
       "3\n1e300 0 -1e300\n1 2 1e7 1e301\n2 3 1e7 1e301\n1 3 3 1e301\n", 0,
       "Arco (1,3)\t= " + three_places(1e300) + "\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const test_process::result run = run_on(r.text);
    EXPECT_EQ(run.status, r.status);
    EXPECT_NE(run.out.find(r.expected), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("inf"), std::string::npos) << run.out;
  }
}

// -e takes the next word as its number when nothing is attached to it and
// that word is a number; the number is then no option of its own.
TEST(FlowOutcome, TheToleranceMayStandApartFromE) {
  struct row {
    std::vector<std::string> words;
    const char* header;  // the tolerance line of the header
  };
  const row rows[] = {
      {{"-e", "0.001"}, "Epsilon di macchina: 0.001\n"},
      {{"-e", "1e-9"}, "Epsilon di macchina: 1e-09\n"},  // not -9 from the word's second letter
      {{"-e", "0x1p-4"}, "Epsilon di macchina: 0.0625\n"},
      {{"-e"}, "Epsilon di macchina: 0\n"},
      {{"-e", "x"}, "Epsilon di macchina: 0\n"},   // no number: ignored as before
      {{"-e", "4x"}, "Epsilon di macchina: 0\n"},  // a number only in part
      {{"-e0.5", "0.001"}, "Epsilon di macchina: 0.5\n"},
      {{"-e", "5", "-e", "0.25"}, "Epsilon di macchina: 0.25\n"},
      {{"-e", "0.001", "-d"}, "Epsilon di macchina: 0.001\n"},
  };
  for (const row& r : rows) {
    std::string trace;
    for (const std::string& w : r.words) trace += " " + w;
    SCOPED_TRACE(trace);
    const test_process::result run = run_on(worked, r.words);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(r.header), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Costo: 9.000\n"), std::string::npos);
    // The dumps are on only where a -d is given.
    const bool dumps = r.words.back() == "-d";
    EXPECT_EQ(run.out.find("Variabili in base:") != std::string::npos, dumps);
  }
  // The number may be followed by -r, which still asks for the network method.
  const test_process::result run = run_on(worked, {"-e", "0.001", "-r"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Epsilon di macchina: 0.001\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ad una rete di 3 nodi e 3 archi."), std::string::npos) << run.out;
}

// What flow accepts on trust or cannot do is said on standard error, one
// line; standard output stays what it was.
TEST(FlowOutcome, StandardErrorNamesWhatTheOutputDoesNot) {
  const std::string arcs = "1 2 1 3\n2 3 1 10\n1 3 3 10\n";
  struct row {
    const char* name;
    std::string text;
    std::string out;  // in standard output
    std::string err;  // the whole of standard error
  };
  const row rows[] = {
      {"two endpoints above n", "3\n4 0 -4\n" + arcs + "1 4 1 3\n\n7 2 5 1\n",
       "Arco (1,4)\t= 3.000\n",
       "flow: attenzione: riga 6, arco 4 (1,4): estremo oltre il nodo 3, contato come nodo 3 "
       "(archi con un estremo oltre il nodo 3: 2).\n"},
      {"a node number truncated to n", "3\n4 0 -4\n" + arcs + "1 3.9 1 3\n",
       "Arco (1,3)\t= 3.000\n", ""},
      {"no endpoint above n", "3\n4 0 -4\n" + arcs, "Costo: 9.000\n", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const test_process::result run = run_on(r.text);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(r.out), std::string::npos) << run.out;
    EXPECT_EQ(run.err, r.err);
  }
  // A file that cannot be opened: its name as typed and the system's reason.
  const std::pair<const char*, int> missing[] = {{"manca.txt", ENOENT}, {"g.txt/x", ENOTDIR}};
  for (const auto& [name, reason] : missing) {
    SCOPED_TRACE(name);
    const test_process::result run = run_on("3\n4 0 -4\n" + arcs, {}, name);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "\nImpossibile aprire il file specificato.\n");
    EXPECT_EQ(run.err, std::string("Impossibile aprire il file \"") + name +
                           "\": " + std::strerror(reason) + ".\n");
  }
}
