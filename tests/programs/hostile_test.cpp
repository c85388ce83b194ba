// Hostile input, run as real processes with a time limit: every file is
// answered with the program's output or one of its error exits and a clear
// message, never a crash, a hang or a sanitizer report.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/integer_listing.h"
#include "tests/support/process.h"

using test_process::input;
using test_process::run_options;

namespace {

struct bad_input {
  const char* name;
  std::string text;     // the graph file
  int status;           // expected exit status
  std::string message;  // expected in the output (empty: output not checked)
};

// Runs program on each case, with the graph in file_name (and, where the
// program takes one, the file name as its argument).
void run_table(const char* program, const std::string& file_name, bool name_argument,
               const std::vector<bad_input>& cases) {
  for (const bad_input& c : cases) {
    SCOPED_TRACE(c.name);
    run_options options;
    options.files[file_name] = c.text;
    if (name_argument) options.args.push_back(file_name);
    test_process::result r = test_process::run(program, options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  }
}

// The cases that every integer solver's reader meets the same way, where a
// real process is what they test: the whole message, very long or binary
// text, the letter after the program's own tables. The reader's reasons are
// checked one by one in graph_reader_test.cpp, and each error code's message
// per program in the golden runs. offset is the line of the first supply (1
// without a node count, 2 with one).
std::vector<bad_input> reader_cases(const std::string& count, int offset, char last_letter) {
  auto line = [&](int n) { return "riga " + std::to_string(n) + ": "; };
  std::string supplies = count + "0\n0\n0\n0\n0\n";
  std::string invalid_letter = "non valido, i nodi vanno da A a " + std::string(1, last_letter);
  std::string range = "fuori dall'intervallo da -32768 a 32767";
  return {
      {"empty file", "", 6,
       "\nErrore nel file del grafo, riga 1: numero atteso, il file finisce prima.\n"},
      {"one byte", "7", 6, line(1) + "numero atteso, il file finisce prima"},
      {"binary garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe", 10), 6,
       line(1) + "numero atteso al posto di \"\\x7FELF\\x02\\x01\\x01\\x00\\xFF\\xFE\""},
      {"NUL bytes", std::string(3, '\0'), 6,
       line(1) + "numero atteso al posto di \"\\x00\\x00\\x00\""},
      {"a number of a million digits", std::string(1000000, '9'), 6,
       line(1) + "numero troppo lungo.\n"},
      {"a number of 400 digits is still read",
       supplies + "A B 1 0 1" + std::string(399, '0') + "\n", 6,
       line(offset + 5) + "numero \"1" + std::string(31, '0') + "...\" " + range},
      {"a line of a million blanks between tokens",
       supplies + "A" + std::string(1000000, ' ') + "B 1 0 1 x\n", 6,
       line(offset + 5) + "nodo \"x\" " + invalid_letter},
      {"letter after the tables",
       supplies + "A " + std::string(1, static_cast<char>(last_letter + 1)) + " 1 0 1\n", 6,
       line(offset + 5) + "nodo \"" + std::string(1, static_cast<char>(last_letter + 1)) + "\" " +
           invalid_letter},
  };
}

}  // namespace

TEST(Hostile, Velda2Files) {
  std::vector<bad_input> cases = reader_cases("", 1, 'E');
  std::string supplies = "0\n0\n0\n0\n0\n";
  std::vector<bad_input> own = {
      {"upper bound at the limit", supplies + "E A 1 0 32766\n", 0, "Soluzione N. 1\n"},
      {"sum of upper bounds beyond the limit", supplies + "A B 1 0 20000\nA C 1 0 12767\n", 6,
       "riga 7: la somma dei limiti superiori degli archi uscenti da A (32767) supera 32766"},
      {"CR without LF joins the lines", "2\r0\r0\r-2\r0\r", 6,
       "numero atteso, il file finisce prima"},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  run_table(VELDA2_PATH, "GRAFO.DAT", false, cases);
}

// A directory in place of GRAFO.DAT is a golden run (velda2/directory).
TEST(Hostile, Velda2UnreadableGraphFile) {
  run_options options;
  options.files["GRAFO.DAT"] = "0 0 0 0 0\n";
  options.unreadable = {"GRAFO.DAT"};
  options.as_nobody = true;
  test_process::result r = test_process::run(VELDA2_PATH, options);
  if (r.status == 126 || r.status == 127) GTEST_SKIP() << "user nobody cannot run the program here";
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "\nImpossibile aprire il file GRAFO.DAT.\n");
  EXPECT_EQ(r.err, "Impossibile aprire il file \"GRAFO.DAT\": Permission denied.\n");
}

#if defined(VELDA3_PATH) && defined(MARBIN2_PATH) && defined(FLOW_PATH) && defined(FLOWDOT_PATH)
// Every program says on standard error which file it could not open and why,
// in the same words; standard output keeps its own message.
TEST(Hostile, EveryProgramNamesTheFileItCannotOpenAndWhy) {
  struct missing_file {
    const char* program;
    std::vector<std::string> args;
    const char* out;
    const char* err;
  };
  const char* specified = "\nImpossibile aprire il file specificato.\n";
  const missing_file cases[] = {
      {VELDA2_PATH,
       {},
       "\nImpossibile aprire il file GRAFO.DAT.\n",
       "Impossibile aprire il file \"GRAFO.DAT\": No such file or directory.\n"},
      {VELDA3_PATH,
       {"none.grf"},
       specified,
       "Impossibile aprire il file \"none.grf\": No such file or directory.\n"},
      {MARBIN2_PATH,
       {"none.grf"},
       specified,
       "Impossibile aprire il file \"none.grf\": No such file or directory.\n"},
      {FLOW_PATH,
       {"none.grf", "-r"},
       specified,
       "Impossibile aprire il file \"none.grf\": No such file or directory.\n"},
      {FLOWDOT_PATH,
       {"none.grf"},
       specified,
       "Impossibile aprire il file \"none.grf\": No such file or directory.\n"},
  };
  for (const missing_file& c : cases) {
    SCOPED_TRACE(c.program);
    run_options options;
    options.args = c.args;
    const test_process::result r = test_process::run(c.program, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}
#endif

TEST(Hostile, StandardStreamsThatAreClosedOrGoAway) {
  // Every integer flow of a dense five-node graph: a long listing.
  std::string dense = "0\n0\n0\n0\n0\n";
  for (char i = 'A'; i <= 'E'; ++i) {
    for (char j = 'A'; j <= 'E'; ++j) {
      if (i != j) dense += std::string{i, ' ', j} + " 1 0 2\n";
    }
  }
  for (input in : {input::closed, input::empty_file, input::bytes}) {
    run_options options;
    options.files["GRAFO.DAT"] =
        "2\n0\n0\n-2\n0\nAB 1 0 2\nAC 1 0 2\nBC 1 0 2\nBD 1 0 1\nCD 1 0 3\n";
    options.in = in;
    test_process::result r = test_process::run(VELDA2_PATH, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Soluzione N. 5\n"), std::string::npos);
  }
  // A reader that quits after ten bytes: a quiet, quick end.
  run_options options;
  options.files["GRAFO.DAT"] = dense;
  options.stdout_reader_quits = true;
  options.seconds = 10;
  test_process::result r = test_process::run(VELDA2_PATH, options);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, SIGPIPE);
  EXPECT_EQ(r.err, "");
}

TEST(Hostile, Velda2LongListingToAPipeAFileAndAFullDevice) {
  // About 10 MB of blocks: many times the output buffer, which a file or a
  // pipe may have written from a thread of its own.
  std::string graph = "0\n0\n0\n0\n0\n";
  for (char i = 'A'; i <= 'E'; ++i) {
    for (char j = 'A'; j <= 'E'; ++j) {
      if (i != j) graph += std::string{i, ' ', j} + (i <= 'C' ? " 1 0 2\n" : " 1 0 1\n");
    }
  }
  run_options options;
  options.files["GRAFO.DAT"] = graph;
  options.in = input::closed;
  test_process::result piped = test_process::run(VELDA2_PATH, options);
  EXPECT_EQ(piped.status, 0);
  // Every block whole, numbered on from 1, none lost, doubled or out of
  // place.
  std::size_t at = piped.out.find("Soluzione N. 1\n");
  ASSERT_NE(at, std::string::npos);
  test_listing::listing l = test_listing::read_listing(std::string_view(piped.out).substr(at), 5);
  ASSERT_EQ(l.fault, "");
  EXPECT_EQ(l.other_lines, 0);
  EXPECT_FALSE(l.blocks.empty());
  for (const test_listing::block& b : l.blocks) {
    for (const std::vector<int>& row : b.flow) {
      for (int v : row) ASSERT_TRUE(v >= 0 && v <= 2) << "block " << b.number;
    }
  }
  EXPECT_GT(piped.out.size(), std::size_t{8} << 20);

  options.stdout_file = "listing.txt";
  test_process::result filed = test_process::run(VELDA2_PATH, options);
  EXPECT_EQ(filed.status, 0);
  EXPECT_TRUE(filed.out == piped.out);

  // A file past its size limit: SIGXFSZ ends the program, as it ends any
  // other.
  options.file_size_mb = 2;
  test_process::result too_long = test_process::run(VELDA2_PATH, options);
  EXPECT_EQ(too_long.signal, SIGXFSZ);
  EXPECT_EQ(too_long.out.size(), std::size_t{2} << 20);
  EXPECT_TRUE(too_long.out == piped.out.substr(0, std::size_t{2} << 20));
  options.file_size_mb = 0;

  // A file open for reading only, and a device that refuses every byte: the
  // message and status 9.
  for (bool read_only : {true, false}) {
    options.stdout_file_read_only = read_only;
    options.stdout_file = read_only ? "listing.txt" : "/dev/full";
    SCOPED_TRACE(options.stdout_file);
    test_process::result refused = test_process::run(VELDA2_PATH, options);
    EXPECT_EQ(refused.status, 9);
    EXPECT_EQ(refused.err, "\nErrore di scrittura sull'uscita standard.\n");
  }
}

namespace {

// The cases of the solvers that read a node count and take the file name as
// their argument (velda3, marbin2).
std::vector<bad_input> counted_cases() {
  std::vector<bad_input> cases = reader_cases("5\n", 2, 'O');
  std::vector<bad_input> own = {
      {"CR without LF joins the lines", "3\r4\r0\r-4\r", 3,
       "\nIl grafo deve avere al massimo 15 nodi.\n"},
      // DIMACS files: very long lines and words, binary text.
      {"DIMACS comment of a million characters",
       "c " + std::string(1000000, 'x') + "\np min 16 0\n", 3,
       "\nIl grafo deve avere al massimo 15 nodi.\n"},
      {"DIMACS word of a million characters",
       "p min 2 1\na 1 2 0 " + std::string(1000000, 'z') + " 0\n", 6,
       "riga 2: numero atteso al posto di \"" + std::string(32, 'z') + "...\""},
      {"DIMACS line of binary garbage", "p min 2 0\n" + std::string("\x7f\x45\x00\xff\n", 5), 6,
       "riga 2: tipo di riga \"\\x7FE\\x00\\xFF\" sconosciuto, si attende c, p, n o a.\n"},
  };
  cases.insert(cases.end(), own.begin(), own.end());
  return cases;
}

// Runs program on graph, given as the file named by its first argument.
test_process::result run_on_graph(const char* program, const std::string& graph,
                                  input in = input::empty_file, const std::string& keys = "") {
  run_options options;
  options.files["g.txt"] = graph;
  options.args = {"g.txt"};
  options.in = in;
  options.stdin_bytes = keys;
  return test_process::run(program, options);
}

// Standard input closed, empty or a pipe that closes at once: the search runs
// to its end; a pipe holding ESC stops it at the first store.
void check_key_streams(const char* program, const std::string& graph, const std::string& last_block,
                       const std::string& start_line) {
  for (input in : {input::closed, input::empty_file, input::bytes, input::open_pipe}) {
    SCOPED_TRACE(static_cast<int>(in));
    test_process::result r = run_on_graph(program, graph, in);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(last_block), std::string::npos) << r.out;
  }
  test_process::result r = run_on_graph(program, graph, input::bytes, "\x1b");
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.out, start_line + "\nInterrotto dall'utente.\n");
}

}  // namespace

#ifdef MARBIN2_PATH
TEST(Hostile, Marbin2Files) { run_table(MARBIN2_PATH, "g.txt", true, counted_cases()); }

TEST(Hostile, Marbin2CommandLineAndStreams) {
  test_process::result r = test_process::run(MARBIN2_PATH, {});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.out,
      "\nSintassi: MARBIN2 <nomefile> [-c]\nIl file <nomefile> deve contenere la descrizione del "
      "grafo.\n");
  check_key_streams(MARBIN2_PATH, "3\n3\n0\n-3\nA B 1 0 5\nB C 1 0 5\nA C 1 0 2\n",
                    "Spanning tree N. 1\n\n0\t3\t0\t\n0\t0\t3\t\n0\t0\t0\t\n\n",
                    "Inizio ricerca. ESC per fermare.\n");
}

TEST(Hostile, Marbin2DeepestRecursion) {
  // Fifteen nodes in a chain: the walk nests as deep as it can.
  std::string graph = "15\n7\n";
  for (int i = 1; i < 14; ++i) graph += "0\n";
  graph += "-7\n";
  for (char i = 'A'; i < 'O'; ++i)
    graph += std::string{i, ' ', static_cast<char>(i + 1)} + " 1 0 8\n";
  test_process::result r = run_on_graph(MARBIN2_PATH, graph);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Spanning tree N. 1\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Spanning tree N. 2\n"), std::string::npos);
}
#endif

#ifdef VELDA3_PATH
TEST(Hostile, Velda3Files) { run_table(VELDA3_PATH, "g.txt", true, counted_cases()); }

TEST(Hostile, Velda3CommandLineAndStreams) {
  test_process::result r = test_process::run(VELDA3_PATH, {});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "\nSintassi: VELDA3 <nomefile> [#passata] [-c]\n"
            "Il file <nomefile> deve contenere la descrizione del grafo.\n");
  check_key_streams(VELDA3_PATH, "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n",
                    "Soluzione N. 7\n\n0\t2\t2\t\n0\t0\t2\t\n0\t0\t0\t\n\n",
                    "Passata 1 di 4. ESC per fermare.\n");
}

TEST(Hostile, Velda3DeepestRecursion) {
  // Fifteen nodes without supplies: 0 is never extreme, nothing prunes, and
  // the walk nests once per entry off the diagonal and once per node.
  std::string graph = "15\n";
  for (int i = 0; i < 15; ++i) graph += "0\n";
  graph += "A B 1 0 2\n";
  test_process::result r = run_on_graph(VELDA3_PATH, graph);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The all-zero flow is listed: the walk reached the last node.
  EXPECT_EQ(r.out.substr(0, 53), "Passata 1 di 1. ESC per fermare.\nSoluzione N. 1\n\n0\t0\t");
}
#endif

#ifdef FLOW_PATH
// The graph files where a real process is what they test: very long or
// binary text, and odd graphs solved to the end. The reader's reasons are
// checked one by one in flow/reader_test.cpp, the message of code 8 and each
// other code's in the golden runs.
TEST(Hostile, FlowFiles) {
  const std::string example_arcs = "1 2 1 3\n2 3 1 10\n1 3 3 10\n";
  const std::string bad = "\nErrore nel file del grafo, riga ";
  std::vector<bad_input> cases = {
      {"binary garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\xff\xfe", 10), 8,
       bad + "1: numero atteso al posto di \"\\x7FELF\\x02\\x01\\x01\\x00\\xFF\\xFE\".\n"},
      {"NUL bytes", std::string(3, '\0'), 8,
       bad + "1: numero atteso al posto di \"\\x00\\x00\\x00\""},
      {"a line of a million characters", "3\n4 0 -4\n" + std::string(1000000, 'x') + "\n", 8,
       bad + "3: "},
      {"a number of a million digits", "3\n4 0 -4\n1 2 1 " + std::string(1000000, '9') + "\n", 8,
       bad + "3: numero troppo lungo.\n"},
      {"the largest double written out in full",
       "3\n4 0 -4\n1 2 1 " + std::string(309, '9') + ".5\n", 8,
       bad + "3: numero \"" + std::string(32, '9') + "...\" non finito.\n"},
      // An arc into node n + 1 leaves node 1 and enters no equation: the
      // flow takes that way out, at cost 1.
      {"endpoint n + 1 gets no cell", "3\n4 0 -4\n1 4 1 3\n" + example_arcs, 0,
       "Arco (1,4)\t= 3.000\n\nCosto: 5.000\n"},
      // A loop is in no node's equation: with a negative cost it carries its
      // capacity and nothing else changes.
      {"self-loop", "3\n4 0 -4\n2 2 -1 3\n" + example_arcs, 0,
       "Arco (2,2)\t= 3.000\nArco (1,2)\t= 3.000\n\nCosto: 6.000\n"},
  };
  run_table(FLOW_PATH, "g.txt", true, cases);
}

// 104 nodes and 20000 capacitated arcs: a tableau of about 9.7 GB.
std::string tableau_beyond_memory() {
  std::string graph = "104\n20000\n";
  for (int i = 1; i < 103; ++i) graph += "0\n";
  graph += "-20000\n";
  for (int f = 0; f < 20000; ++f) {
    graph += std::to_string(1 + f % 103) + " " + std::to_string(2 + f % 103) + " 1 100\n";
  }
  return graph;
}

TEST(Hostile, FlowTableauThatCannotFit) {
#ifdef MINFLOW_SANITIZE
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  run_options options;
  options.files["g.txt"] = tableau_beyond_memory();
  options.args = {"g.txt"};
  options.address_space_mb = 1024;
  test_process::result r = test_process::run(FLOW_PATH, options);
  EXPECT_EQ(r.status, 6);
  EXPECT_NE(r.out.find("Dimensionamento del tableau per simplesso ............. FAILED\n\n"
                       "Memoria insufficiente per completare l'operazione.\n"),
            std::string::npos)
      << r.out;
}

// A run out of memory: after the message, the dense run points to -r on
// standard error; a run of -r writes nothing there.
TEST(Hostile, FlowOutOfMemoryPointsToTheNetworkMethodFromDenseRunsOnly) {
#ifdef MINFLOW_SANITIZE
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  struct memory_case {
    const char* name;
    std::string graph;
    bool network;  // with -r
    long address_space_mb;
    std::string err;
  };
  const std::vector<memory_case> cases = {
      {"dense tableau", tableau_beyond_memory(), false, 1024,
       "flow: con -r lo stesso grafo si risolve con il simplesso su rete, in molta meno "
       "memoria.\n"},
      {"-r nodes", "p min 2147483647 0\n", true, 256, ""},
  };
  for (const memory_case& c : cases) {
    SCOPED_TRACE(c.name);
    run_options options;
    options.files["g.txt"] = c.graph;
    options.args = {"g.txt"};
    if (c.network) options.args.push_back("-r");
    options.address_space_mb = c.address_space_mb;
    test_process::result r = test_process::run(FLOW_PATH, options);
    EXPECT_EQ(r.status, 6);
    EXPECT_TRUE(r.out.ends_with("\nMemoria insufficiente per completare l'operazione.\n")) << r.out;
    EXPECT_EQ(r.err, c.err);
  }
}

// A pipe named as the graph file (as in generator | flow /dev/stdin) gives
// the bytes and the status that the same text gives in a file.
TEST(Hostile, FlowReadsAPipeAsAFile) {
  std::string example = "3\n4 0 -4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
  // 300000 capacitated arcs: a tableau of about 2 TB.
  std::string huge = "2\n1\n-1\n";
  for (int f = 0; f < 300000; ++f) huge += "1 2 0 0\n";
  // 5000 arcs, more than the first pass keeps in one piece, and an error in
  // the last record after them.
  std::string many = "2\n1\n-1\n";
  for (int f = 0; f < 5000; ++f) many += "1 2 " + std::to_string(f % 9) + " 7\n";
  struct row {
    const char* name;
    std::string text;
    int status;
  };
  const row rows[] = {
      {"the example", example, 0},
      {"an error in the first pass", "3\n4 0 -4\n1 2 1 3\n2 3 uno 10\n", 8},
      {"many arcs", many, 0},
      {"many arcs, the last one cut short", many + "2 1 1\n", 8},
      {"a tableau that cannot fit", huge, 6},
      // flow stops at the error with most of the pipe unread.
      {"an error, then a megabyte", "3\n4 0 -4\n2 3 uno 10\n" + std::string(1 << 20, '\n'), 8},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    run_options options;
    options.files["g.txt"] = r.text;
    options.args = {"g.txt"};
    test_process::result from_file = test_process::run(FLOW_PATH, options);
    options.files.clear();
    options.args = {"/dev/stdin"};
    options.in = input::bytes;
    options.stdin_bytes = r.text;
    test_process::result from_pipe = test_process::run(FLOW_PATH, options);
    EXPECT_EQ(from_file.status, r.status);
    EXPECT_EQ(from_pipe.status, r.status);
    // The header names the file as typed.
    std::string expected = from_file.out;
    const std::string name = "dati g.txt,";
    const std::size_t at = expected.find(name);
    if (at != std::string::npos) expected.replace(at, name.size(), "dati /dev/stdin,");
    EXPECT_EQ(from_pipe.out, expected);
  }
}

TEST(Hostile, FlowStandardStreams) {
  run_options options;
  options.files["g.txt"] = "3\n4 0 -4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
  options.args = {"g.txt", "-d"};
  options.in = input::closed;
  test_process::result r = test_process::run(FLOW_PATH, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Operazioni di pivot eseguite: 3\n"), std::string::npos);

  // Dumps far larger than a pipe holds, to a reader that quits after ten
  // bytes: a quiet, quick end.
  std::string graph = "60\n10\n";
  for (int i = 1; i < 59; ++i) graph += "0\n";
  graph += "-10\n";
  for (int i = 1; i <= 60; ++i) {
    for (int j = 1; j <= 60; j += 7) {
      if (i != j) graph += std::to_string(i) + " " + std::to_string(j) + " 1 5\n";
    }
  }
  options.files["g.txt"] = graph;
  options.stdout_reader_quits = true;
  options.seconds = 30;
  r = test_process::run(FLOW_PATH, options);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, SIGPIPE);
  EXPECT_EQ(r.err, "");
}

TEST(Hostile, FlowThreadsThatCannotStart) {
#ifdef MINFLOW_SANITIZE
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  // Large enough for its pivots to be shared among threads.
  std::string graph = "40\n50\n";
  for (int i = 1; i < 39; ++i) graph += "0\n";
  graph += "-50\n";
  for (int f = 0; f < 300; ++f) {
    int i = f * 7 % 40, j = (f * 13 + 5) % 40;
    if (j == i) j = (j + 1) % 40;
    graph += std::to_string(i + 1) + " " + std::to_string(j + 1) + " " + std::to_string(1 + f % 9) +
             " " + std::to_string(5 + f % 26) + "\n";
  }
  // A ring of dear arcs without capacity makes every graph feasible.
  for (int i = 1; i <= 40; ++i)
    graph += std::to_string(i) + " " + std::to_string(i % 40 + 1) + " 50 100\n";
  run_options options;
  options.files["g.txt"] = graph;
  options.args = {"g.txt"};
  test_process::result free_run = test_process::run(FLOW_PATH, options);
  ASSERT_EQ(free_run.status, 0);
  // Every thread's stack as large as the main one's limit, 1 GB, in an
  // address space of 400 MB: no thread can start, the tableau still fits.
  options.stack_mb = 1000;
  options.address_space_mb = 400;
  test_process::result r = test_process::run(FLOW_PATH, options);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, free_run.out);
  EXPECT_EQ(r.err, "");
}
#endif

// Endless digits from a pipe, where the graph file should be: every program
// stops at the first number too long for any format, in a small address
// space, with its file error.
TEST(Hostile, EndlessNumberFromAPipe) {
  struct program_case {
    const char* path;
    const char* run;  // shell words after the digits' pipe; $0 is the program
    int status;
    const char* message;
  };
  std::vector<program_case> cases = {
      {VELDA2_PATH, "{ ln -s /dev/stdin GRAFO.DAT && exec \"$0\"; }", 6,
       "\nErrore nel file del grafo, riga 1: numero troppo lungo.\n"},
#ifdef VELDA3_PATH
      {VELDA3_PATH, "exec \"$0\" /dev/stdin", 6,
       "\nErrore nel file del grafo, riga 1: numero troppo lungo.\n"},
#endif
#ifdef MARBIN2_PATH
      {MARBIN2_PATH, "exec \"$0\" /dev/stdin", 6,
       "\nErrore nel file del grafo, riga 1: numero troppo lungo.\n"},
#endif
#ifdef FLOW_PATH
      {FLOW_PATH, "exec \"$0\" /dev/stdin", 8,
       "\nErrore nel file del grafo, riga 1: numero troppo lungo.\n"},
#endif
  };
  for (const program_case& c : cases) {
    SCOPED_TRACE(c.path);
    run_options options;
    options.args = {"-c", std::string("yes 9 | tr -d '\\n' | ") + c.run, c.path};
#ifndef MINFLOW_SANITIZE
    options.address_space_mb = 100;
#endif
    options.seconds = 20;
    test_process::result r = test_process::run("/bin/sh", options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.message);
  }
}

#if defined(FLOW_PATH) && defined(VELDA3_PATH) && defined(MARBIN2_PATH)
// A DIMACS file and its native file give the same output and status, byte for
// byte, from a file and from a pipe named as the file.
TEST(Hostile, DimacsFilesRunAsTheirNativeFiles) {
  struct row {
    const char* program;
    std::string native, dimacs;
  };
  const row rows[] = {
      {FLOW_PATH, "3\n4 0 -4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n",
       "c example\np min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 0 10 1\na 1 3 0 10 3\n"},
      // A negative cycle, parallel arcs, a loop and a node without supply.
      {FLOW_PATH, "4\n2 0 0 -2\n1 2 1 5\n2 3 -3 4\n3 2 1 4\n1 2 2 9\n3 3 1 2\n3 4 1 2.5e1\n",
       "p min 4 6\nn 4 -2\nn 1 2\na 1 2 0 5 1\na 2 3 0 4 -3\na 3 2 0 4 1\na 1 2 0 9 2\n"
       "a 3 3 0 2 1\nc a capacity of at least S+\na 3 4 0 25 1\n"},
      {FLOW_PATH, "2\n1 -1\n1 2 1 1\n2 1 1 0\n",
       "p min 2 2\nn 1 1\nn 2 -1\na 1 2 0 1 1\na 2 1 0 0 1\n"},
      {VELDA3_PATH, "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n",
       "p min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 2\na 2 3 0 5 1\na 1 3 1 4 6\n"},
      {MARBIN2_PATH, "3\n3\n0\n-3\nA B 2 0 5\nB C 1 0 5\nA C 6 1 2\n",
       "p min 3 3\nn 1 3\nn 3 -3\na 1 2 0 5 2\na 2 3 0 5 1\na 1 3 1 2 6\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.dimacs);
    for (bool pipe : {false, true}) {
      test_process::result outputs[2];
      for (int k = 0; k < 2; ++k) {
        run_options options;
        const std::string& text = k == 0 ? r.native : r.dimacs;
        if (pipe) {
          options.in = input::bytes;
          options.stdin_bytes = text;
          options.args = {"/dev/stdin"};
        } else {
          options.files["g.grf"] = text;
          options.args = {"g.grf"};
        }
        outputs[k] = test_process::run(r.program, options);
        EXPECT_FALSE(outputs[k].timed_out);
      }
      EXPECT_EQ(outputs[0].status, 0);
      EXPECT_NE(outputs[0].out.find("\n"), std::string::npos);
      EXPECT_EQ(outputs[1].status, outputs[0].status);
      EXPECT_EQ(outputs[1].out, outputs[0].out);
    }
  }
}
#endif

// velda2 in an address space too small for its search's tables: the cost
// matrix, then the message of memory run out and status 6, never a crash;
// with room enough, the whole listing.
TEST(Hostile, Velda2ShortOfAddressSpace) {
#ifdef MINFLOW_SANITIZE
  GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
  const std::string graph = "2\n0\n0\n-2\n0\nAB 1 0 2\nAC 1 0 2\nBC 1 0 2\nBD 1 0 1\nCD 1 0 3\n";
  const std::string matrix_title = "Matrice dei dei costi per unit\x85 di flusso\n";
  for (long mb : {8, 16, 24}) {
    SCOPED_TRACE(std::to_string(mb) + " MB");
    run_options options;
    options.files["GRAFO.DAT"] = graph;
    options.address_space_mb = mb;
    test_process::result r = test_process::run(VELDA2_PATH, options);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 6);
    EXPECT_EQ(r.out.compare(0, matrix_title.size(), matrix_title), 0) << r.out;
    const std::string message = "\nMemoria insufficiente per completare l'operazione.\n";
    EXPECT_TRUE(r.out.size() > message.size() &&
                r.out.compare(r.out.size() - message.size(), message.size(), message) == 0)
        << r.out;
  }
  run_options options;
  options.files["GRAFO.DAT"] = graph;
  options.address_space_mb = 64;
  test_process::result r = test_process::run(VELDA2_PATH, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Soluzione N. 5\n"), std::string::npos);
}

#if defined(VELDA3_PATH) && defined(MARBIN2_PATH)
// Mistakes that the programs accept say so on standard error, and standard
// output stays what it was: an arc record on a letter at or beyond the node
// count (stored, never searched: the output is that of the file without it),
// and a file that cannot be opened (its name as typed and the reason).
TEST(Hostile, AcceptedMistakesAreToldOnStandardError) {
  const std::string graph = "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n";
  const std::string beyond_lines = "B D 1 0 5\nE A 1 0 1\nD C 1 0 1\n";
  for (const char* program : {VELDA3_PATH, MARBIN2_PATH}) {
    SCOPED_TRACE(program);
    test_process::result plain = run_on_graph(program, graph);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    test_process::result beyond = run_on_graph(program, graph + beyond_lines);
    EXPECT_EQ(beyond.status, 0);
    EXPECT_EQ(beyond.out, plain.out);
    EXPECT_EQ(beyond.err,
              "attenzione: riga 8: l'arco BD tocca un nodo oltre i 3 del grafo (da A a C) e "
              "resta fuori dalla ricerca; archi di questo tipo nel file: 3.\n");

    run_options options;
    options.args = {"no such graph.txt"};
    test_process::result missing = test_process::run(program, options);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "\nImpossibile aprire il file specificato.\n");
    EXPECT_EQ(missing.err,
              "Impossibile aprire il file \"no such graph.txt\": No such file or directory.\n");

    options.files["g.txt"] = graph;
    options.unreadable = {"g.txt"};
    options.as_nobody = true;
    options.args = {"g.txt"};
    test_process::result unreadable = test_process::run(program, options);
    if (unreadable.status == 126 || unreadable.status == 127) continue;  // nobody cannot run it
    EXPECT_EQ(unreadable.status, 2);
    EXPECT_EQ(unreadable.out, "\nImpossibile aprire il file specificato.\n");
    EXPECT_EQ(unreadable.err, "Impossibile aprire il file \"g.txt\": Permission denied.\n");
  }
}
#endif

#if defined(VELDA3_PATH) && defined(FLOWDOT_PATH)
// velda3 and flowdot agree on loops: a loop whose bounds hold 0 is listed at
// 0 and flowdot draws velda3's listing; one whose bounds leave out 0 is
// refused by velda3, with the reason, where before it was listed at 0 and
// flowdot refused the listing.
TEST(Hostile, Velda3AndFlowdotAgreeOnLoops) {
  const std::string graph = "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n";
  struct row {
    const char* loop;
    int status;
  };
  const row rows[] = {
      {"B B 1 0 2\n", 0}, {"B B 1 -1 0\n", 0}, {"B B 1 1 2\n", 6}, {"C C 1 -2 -1\n", 6}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.loop);
    test_process::result listed = run_on_graph(VELDA3_PATH, graph + r.loop);
    EXPECT_EQ(listed.status, r.status);
    if (r.status != 0) {
      EXPECT_NE(listed.out.find("\nErrore nel file del grafo, riga 8: l'anello "),
                std::string::npos)
          << listed.out;
      continue;
    }
    ASSERT_NE(listed.out.find("Soluzione N. 1\n"), std::string::npos);
    run_options options;
    options.files["g.txt"] = graph + r.loop;
    options.args = {"g.txt"};
    options.in = input::bytes;
    options.stdin_bytes = listed.out;
    test_process::result drawn = test_process::run(FLOWDOT_PATH, options);
    EXPECT_EQ(drawn.status, 0) << drawn.out;
    EXPECT_NE(drawn.out.find("digraph"), std::string::npos);
  }
}
#endif
