// Output that arrives and survives: what the integer solvers print reaches a
// file or a pipe while they run, and every signal that ends them, the CPU
// limit's included, leaves what they printed up to the last whole block, with
// no half block after it. The programs run as real processes.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/integer_listing.h"
#include "tests/support/process.h"

using test_process::input;
using test_process::run_options;

namespace {

// A graph file with a node count: nodes, the supplies, then an arc of cost 1
// with bounds 0 to upper on every ordered pair of distinct nodes.
std::string complete_graph(int nodes, const std::vector<int>& supply, int upper,
                           bool with_count = true) {
  std::string text = with_count ? std::to_string(nodes) + "\n" : "";
  for (int s : supply) text += std::to_string(s) + "\n";
  for (int i = 0; i < nodes; ++i) {
    for (int j = 0; j < nodes; ++j) {
      if (i != j) {
        text += std::string{static_cast<char>('A' + i), ' ', static_cast<char>('A' + j)} + " 1 0 " +
                std::to_string(upper) + "\n";
      }
    }
  }
  return text;
}

// One program on one graph: its path, its arguments and files, the header of
// its blocks and their size, and what it prints first.
struct program_run {
  const char* name;
  const char* path;
  std::string graph;
  bool grafo_dat;  // velda2: the graph is GRAFO.DAT, no argument
  std::string header;
  int nodes;
  std::string first_text;  // printed at once, before any search
};

// Each prints its first text at once and its first blocks within a tenth of
// a second of processor time (a few times that under the sanitizers), then
// searches for a long time: velda3 a first pass of 106 kB, then a long
// silence; marbin2 trees without end; velda2 the six flows of D and E, then
// a long spread of the wide outflows of A, which can never come back to it.
std::vector<program_run> long_runs() {
  return {
      {"velda3", VELDA3_PATH, complete_graph(5, {10, 0, 0, 0, -10}, 60), false, "Soluzione N. ", 5,
       "Passata 1 di 59. ESC per fermare.\n"},
      {"marbin2", MARBIN2_PATH, complete_graph(10, {2, 2, 0, 0, 0, 0, 0, 0, -2, -2}, 5), false,
       "Spanning tree N. ", 10, "Inizio ricerca. ESC per fermare.\n"},
      {"velda2", VELDA2_PATH, "0\n0\n0\n0\n0\nA B 1 0 2000\nA C 1 0 2000\nD E 1 0 5\nE D 1 0 5\n",
       true, "Soluzione N. ", 5, "Matrice dei dei costi per unit\x85 di flusso\n"},
  };
}

run_options options_for(const program_run& p) {
  run_options options;
  if (p.grafo_dat) {
    options.files["GRAFO.DAT"] = p.graph;
  } else {
    options.files["g.txt"] = p.graph;
    options.args = {"g.txt"};
  }
  return options;
}

// Gives what is wrong with a listing cut by a signal, empty when nothing is:
// its blocks numbered from 1 with none missing, and the last one whole, with
// only whole lines of text after it.
std::string cut_listing_fault(const std::string& out, const std::string& header, int nodes) {
  test_listing::listing l = test_listing::read_listing(out, nodes);
  if (!l.fault.empty()) return l.fault;
  if (l.blocks.empty()) return "no block";
  if (l.header != header) return "blocks headed \"" + l.header + "\"";
  return "";
}

}  // namespace

// A pipe gets the first text and the first block while the search goes on,
// not once a whole buffer has filled.
TEST(Output, APipeGetsTheFirstBlockWhileTheSearchRuns) {
  for (const program_run& p : long_runs()) {
    SCOPED_TRACE(p.name);
    test_process::running run(p.path, options_for(p));
    // A bound for the condition, not a measure: the text is printed within
    // milliseconds of the start.
    EXPECT_TRUE(run.wait_for(p.first_text, 500)) << run.out().size() << " bytes";
    EXPECT_TRUE(run.wait_for(p.header + "1\n\n", 5000)) << run.out().size() << " bytes";
    run.send(SIGTERM);
    test_process::result r = run.finish(10);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(cut_listing_fault(r.out, p.header, p.nodes), "");
  }
}

// Each ending signal, to a pipe and to a file: the program dies of it, and
// the output holds every block seen before the signal and ends with a whole
// one. SIGALRM is one of them: the programs' own tick leaves it alone.
TEST(Output, EveryEndingSignalWritesOutTheWholeBlocks) {
  for (const program_run& p : long_runs()) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGALRM, SIGUSR1, SIGQUIT}) {
      for (bool to_file : {false, true}) {
        SCOPED_TRACE(std::string(p.name) + " signal " + std::to_string(sig) +
                     (to_file ? " file" : " pipe"));
        run_options options = options_for(p);
        if (to_file) options.stdout_file = "listing.txt";
        test_process::running run(p.path, options);
        ASSERT_TRUE(run.wait_for(p.header + "1\n\n", 5000)) << run.out().size() << " bytes";
        std::string seen = run.out();
        run.send(sig);
        test_process::result r = run.finish(10);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.signal, sig);
        EXPECT_EQ(r.out.compare(0, seen.size(), seen), 0);
        EXPECT_EQ(cut_listing_fault(r.out, p.header, p.nodes), "");
      }
    }
  }
}

// timeout from a script, with its own signal and with SIGALRM: the file keeps
// the blocks printed long before the end (velda3's first pass, marbin2's
// banner and first trees), and ends with a whole block.
TEST(Output, TimeoutKeepsTheBlocksPrintedBeforeIt) {
  for (const program_run& p : long_runs()) {
    for (const char* how : {"", "-s ALRM "}) {
      SCOPED_TRACE(std::string(p.name) + " " + how);
      run_options options = options_for(p);
      // velda2 takes no argument (its graph is GRAFO.DAT) and ignores one.
      options.args = {"-c", std::string("timeout ") + how + "2 \"$0\" g.txt; echo $? >&2", p.path};
      options.stdout_file = "listing.txt";
      test_process::result r = test_process::run("/bin/sh", options);
      EXPECT_EQ(r.err, "124\n");
      const std::string& listing = r.out;
      EXPECT_EQ(listing.compare(0, p.first_text.size(), p.first_text), 0) << listing.size();
      EXPECT_EQ(cut_listing_fault(listing, p.header, p.nodes), "");
    }
  }
}

// A CPU-time limit whose soft and hard values are the same (ulimit -t): the
// program ends of SIGXCPU, not of the SIGKILL at the hard limit, on a pipe, a
// file or a device, with the whole blocks written out.
TEST(Output, CpuLimitEndsWithSigxcpuAndTheWholeBlocks) {
  for (const program_run& p : long_runs()) {
    for (const char* destination : {"", "listing.txt", "/dev/null"}) {
      SCOPED_TRACE(std::string(p.name) + " to " + (*destination ? destination : "a pipe"));
      run_options options = options_for(p);
      options.stdout_file = destination;
      // The first blocks come within the first half second of processor
      // time, the watch ends the run at one second.
      options.cpu_seconds = 2;
      test_process::result r = test_process::run(p.path, options);
      EXPECT_FALSE(r.timed_out);
      EXPECT_EQ(r.signal, SIGXCPU);
      if (std::string(destination) != "/dev/null") {
        EXPECT_EQ(r.out.compare(0, p.first_text.size(), p.first_text), 0);
        EXPECT_EQ(cut_listing_fault(r.out, p.header, p.nodes), "");
      }
    }
  }
}
