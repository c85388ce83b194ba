// The command line of every program, run as real processes: options before
// and after the file, merged letters, "--", "-" for standard input, the words
// kept from the programs' first forms, and unknown options. Each row checks
// the status, where a usage text goes (standard output for a missing file,
// standard error for an unknown option, exactly) and, for the forms that mean
// the same, that the output is the same byte for byte as another row's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"

using test_process::input;
using test_process::run_options;

namespace {

// The files of every run: the worked examples, in flow's numeric layout and
// in the letter layout, velda2's GRAFO.DAT, and the same two graphs under
// names that look like options.
const std::string numeric_graph = "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
const std::string letter_graph = "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n";
const std::string five_node_graph =
    "2\n0\n0\n-2\n0\nA B 3 0 2\nA C 1 0 2\nB C -2 0 2\nB D 7 0 1\nC D 12 0 3\n";

const std::map<std::string, std::string> files = {
    {"flow.grf", numeric_graph}, {"letters.grf", letter_graph}, {"GRAFO.DAT", five_node_graph},
    {"-r", numeric_graph},       {"-c", letter_graph},
};

enum class usage {
  none,       // no usage text
  on_output,  // the usage message on standard output, nothing on standard error
  refused,    // the two lines of an unknown option on standard error, nothing on standard output
  help,       // the --help text on standard output
};

struct row {
  const char* name;
  const char* program;
  std::vector<std::string> args;
  int status;
  usage shown = usage::none;
  const char* refused_word = nullptr;    // the option the refusal names
  const char* same_as = nullptr;         // a row above whose standard output this one repeats
  const char* output_has = nullptr;      // a part of standard output
  const char* graph_on_input = nullptr;  // standard input holds this text
};

// The line that ends a refusal: the first line of the program's --help.
std::string usage_line(const char* program) {
  run_options options;
  options.args = {"--help"};
  const test_process::result help = test_process::run(program, options);
  return help.out.substr(0, help.out.find('\n') + 1);
}

std::string program_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(Options, EveryProgramEveryForm) {
  const char* flow = FLOW_PATH;
  const char* velda3 = VELDA3_PATH;
  const char* marbin2 = MARBIN2_PATH;
  const char* velda2 = VELDA2_PATH;
  const char* flowdot = FLOWDOT_PATH;
  const std::vector<row> rows = {
      // flow: the network method with the potentials, then the dense one with
      // the dumps and a tolerance.
      {"flow",
       flow,
       {"flow.grf", "-r", "-p"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "Potenziali dei nodi"},
      {"flow-before", flow, {"-r", "-p", "flow.grf"}, 0, usage::none, nullptr, "flow"},
      {"flow-around", flow, {"-r", "flow.grf", "-p"}, 0, usage::none, nullptr, "flow"},
      {"flow-merged", flow, {"flow.grf", "-rp"}, 0, usage::none, nullptr, "flow"},
      {"flow-merged-before", flow, {"-pr", "flow.grf"}, 0, usage::none, nullptr, "flow"},
      {"flow-second-character", flow, {"flow.grf", "/r", "xp"}, 0, usage::none, nullptr, "flow"},
      {"flow-other-word", flow, {"flow.grf", "-rp", "zz", "w"}, 0, usage::none, nullptr, "flow"},
      {"flow-d-e", flow, {"flow.grf", "-d", "-e0.01"}, 0},
      {"flow-d-e-apart",
       flow,
       {"flow.grf", "-d", "-e", "0.01"},
       0,
       usage::none,
       nullptr,
       "flow-d-e"},
      {"flow-d-e-merged", flow, {"-de0.01", "flow.grf"}, 0, usage::none, nullptr, "flow-d-e"},
      {"flow-d-e-merged-apart",
       flow,
       {"-de", "0.01", "flow.grf"},
       0,
       usage::none,
       nullptr,
       "flow-d-e"},
      {"flow-xe-apart",
       flow,
       {"flow.grf", "-d", "xe", "0.01"},
       0,
       usage::none,
       nullptr,
       "flow-d-e"},
      {"flow-dense", flow, {"flow.grf"}, 0, usage::none, nullptr, nullptr, "FASE II"},
      {"flow-threads", flow, {"-t1", "flow.grf"}, 0, usage::none, nullptr, "flow-dense"},
      {"flow-threads-merged",
       flow,
       {"-dt1", "flow.grf"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "FASE II"},
      {"flow-end-of-options",
       flow,
       {"-rp", "--", "-r"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "file dati -r,"},
      {"flow-standard-input",
       flow,
       {"-", "-rp"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "file dati -,",
       numeric_graph.c_str()},
      {"flow-help-before-the-file", flow, {"-r", "--help"}, 0, usage::help},
      {"flow-no-file", flow, {}, 1, usage::on_output},
      {"flow-options-no-file", flow, {"-rp"}, 1, usage::on_output},
      // The usage names the default tolerance, not one an -e gave before it.
      {"flow-eps-no-file",
       flow,
       {"-e0.5"},
       1,
       usage::on_output,
       nullptr,
       "flow-no-file",
       "(default = 1e-07)"},
      {"flow-x", flow, {"flow.grf", "-x"}, 1, usage::refused, "-x"},
      {"flow-R-before", flow, {"-R", "flow.grf"}, 1, usage::refused, "-R"},
      {"flow-reverse", flow, {"flow.grf", "--reverse"}, 1, usage::refused, "--reverse"},
      {"flow-known-then-unknown", flow, {"flow.grf", "-rx"}, 1, usage::refused, "-x"},
      {"flow-x-no-file", flow, {"-x"}, 1, usage::refused, "-x"},

      // velda3: -c anywhere, the first pass as the second operand.
      {"velda3", velda3, {"letters.grf", "2", "-c"}, 0, usage::none, nullptr, nullptr, "Costo"},
      {"velda3-before", velda3, {"-c", "letters.grf", "2"}, 0, usage::none, nullptr, "velda3"},
      {"velda3-between", velda3, {"letters.grf", "-c", "2"}, 0, usage::none, nullptr, "velda3"},
      {"velda3-third-operand",
       velda3,
       {"letters.grf", "2", "9", "-c"},
       0,
       usage::none,
       nullptr,
       "velda3"},
      {"velda3-standard-input",
       velda3,
       {"-c", "-", "2"},
       0,
       usage::none,
       nullptr,
       "velda3",
       nullptr,
       letter_graph.c_str()},
      {"velda3-end-of-options", velda3, {"-c", "--", "-c", "2"}, 0, usage::none, nullptr, "velda3"},
      {"velda3-pass-0", velda3, {"letters.grf", "0"}, 0},
      {"velda3-no-digits", velda3, {"letters.grf", "#3"}, 0, usage::none, nullptr, "velda3-pass-0"},
      {"velda3-negative-pass", velda3, {"letters.grf", "-1"}, 1, usage::on_output},
      {"velda3-no-file", velda3, {"-c"}, 1, usage::on_output},
      {"velda3-x", velda3, {"letters.grf", "-x"}, 1, usage::refused, "-x"},
      {"velda3-known-then-unknown", velda3, {"-cx", "letters.grf"}, 1, usage::refused, "-x"},

      // marbin2: -c anywhere, a second operand ignored.
      // The worked example has no tree strictly within the bounds: the line
      // that says so comes only with -c.
      {"marbin2",
       marbin2,
       {"letters.grf", "-c"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "Nessuna soluzione elencata."},
      {"marbin2-before", marbin2, {"-c", "letters.grf"}, 0, usage::none, nullptr, "marbin2"},
      {"marbin2-second-operand",
       marbin2,
       {"letters.grf", "x", "-c"},
       0,
       usage::none,
       nullptr,
       "marbin2"},
      {"marbin2-standard-input",
       marbin2,
       {"-", "-c"},
       0,
       usage::none,
       nullptr,
       "marbin2",
       nullptr,
       letter_graph.c_str()},
      {"marbin2-end-of-options", marbin2, {"-c", "--", "-c"}, 0, usage::none, nullptr, "marbin2"},
      {"marbin2-no-file", marbin2, {}, 1, usage::on_output},
      {"marbin2-costs", marbin2, {"letters.grf", "--costs"}, 1, usage::refused, "--costs"},

      // velda2: GRAFO.DAT, -c anywhere, operands ignored.
      {"velda2", velda2, {"-c"}, 0, usage::none, nullptr, nullptr, "Costo"},
      {"velda2-operand", velda2, {"x", "-c", "y"}, 0, usage::none, nullptr, "velda2"},
      {"velda2-twice", velda2, {"-cc"}, 0, usage::none, nullptr, "velda2"},
      {"velda2-x", velda2, {"-c", "-x"}, 1, usage::refused, "-x"},

      // flowdot without a listing: the graph's picture.
      {"flowdot",
       flowdot,
       {"letters.grf", "-T", "dot"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "digraph"},
      {"flowdot-attached", flowdot, {"-Tdot", "letters.grf"}, 0, usage::none, nullptr, "flowdot"},
      {"flowdot-end-of-options",
       flowdot,
       {"-Tdot", "--", "letters.grf"},
       0,
       usage::none,
       nullptr,
       "flowdot"},
      {"flowdot-standard-input",
       flowdot,
       {"-", "-Tdot"},
       0,
       usage::none,
       nullptr,
       nullptr,
       "label=\"-\"",
       letter_graph.c_str()},
      {"flowdot-help-after-the-file", flowdot, {"letters.grf", "--help"}, 0, usage::help},
      {"flowdot-no-file", flowdot, {"-Tdot"}, 1, usage::on_output},
      {"flowdot-x", flowdot, {"-x", "letters.grf"}, 1, usage::refused, "-x"},
  };

  std::map<std::string, std::string> outputs;
  std::map<std::string, std::string> usage_lines;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_options options;
    options.args = r.args;
    options.files = files;
    if (r.graph_on_input != nullptr) {
      options.in = input::bytes;
      options.stdin_bytes = r.graph_on_input;
    }
    const test_process::result got = test_process::run(r.program, options);
    EXPECT_EQ(got.status, r.status) << got.out << got.err;
    switch (r.shown) {
      case usage::none:
        EXPECT_EQ(got.out.find("Sintassi"), std::string::npos) << got.out;
        break;
      case usage::on_output:
        EXPECT_NE(got.out.find("Sintassi"), std::string::npos) << got.out;
        EXPECT_EQ(got.err, "");
        break;
      case usage::refused: {
        std::string& line = usage_lines[r.program];
        if (line.empty()) line = usage_line(r.program);
        const std::string name = program_name(r.program);
        EXPECT_EQ(got.err, name + ": opzione sconosciuta \"" + r.refused_word + "\"\n" + line);
        EXPECT_EQ(got.out, "");
        break;
      }
      case usage::help:
        EXPECT_EQ(got.out.rfind("Sintassi: " + program_name(r.program) + " ", 0), 0u) << got.out;
        EXPECT_EQ(got.err, "");
        break;
    }
    if (r.output_has != nullptr) {
      EXPECT_NE(got.out.find(r.output_has), std::string::npos) << got.out;
    }
    if (r.same_as != nullptr) {
      ASSERT_EQ(outputs.count(r.same_as), 1u) << "no row " << r.same_as << " above";
      EXPECT_EQ(got.out, outputs[r.same_as]);
    }
    outputs[r.name] = got.out;
  }
}

}  // namespace
