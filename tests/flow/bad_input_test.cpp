// Bad input on both of flow's reading paths, run as the program: each file
// ends with its status and the line that says why, never with a crash or an
// answer the file does not have; a problem line's counts are taken only as
// far as the file bears them out, so that a small address space is enough to
// find the error of a file that claims a huge graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

// The address space of every run outside the sanitizers, which need more:
// far less than a header's counts would take, enough for the run itself.
constexpr long address_space_mb = 256;

struct bad_run {
  const char* name;
  std::string text;  // the graph file
  bool network;      // with -r
  int status;
  long long line;                   // with status 8, the line of the error; 0 otherwise
  std::string reason;               // with status 8 the error's reason, otherwise the last line
  bool takes_nodes_memory = false;  // a valid file solved: its nodes' memory is wanted
};

std::string last_line(const std::string& out) {
  std::string text = out;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  const std::size_t start = text.rfind('\n');
  return start == std::string::npos ? text : text.substr(start + 1);
}

void run_table(const std::vector<bad_run>& runs) {
  for (const bad_run& b : runs) {
    SCOPED_TRACE(std::string(b.name) + (b.network ? " (-r)" : " (dense)"));
#ifdef MINFLOW_SANITIZE
    if (b.takes_nodes_memory) continue;  // only the address-space limit keeps it small
#endif
    test_process::run_options options;
    options.files["g.txt"] = b.text;
    options.args = {"g.txt"};
    if (b.network) options.args.push_back("-r");
#ifndef MINFLOW_SANITIZE
    options.address_space_mb = address_space_mb;
#endif
    const test_process::result r = test_process::run(FLOW_PROGRAM, options);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, b.status);
    const std::string expected = b.status == 8 ? "Errore nel file del grafo, riga " +
                                                     std::to_string(b.line) + ": " + b.reason + "."
                                               : b.reason;
    EXPECT_EQ(last_line(r.out), expected) << r.out.substr(0, 2000);
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  }
}

const std::string no_flow = "Impossibile trovare una soluzione base in FASE I.";
const std::string too_many_nodes = "Il grafo deve avere al massimo 104 nodi.";
const std::string no_memory = "Memoria insufficiente per completare l'operazione.";

}  // namespace

// Files that once crashed, took the memory their header claimed or gave an
// answer: the same status on both paths wherever both can read the file.
TEST(FlowBadInput, EachFileEndsWithItsStatusAndLine) {
  const std::string huge_header_bad_line =
      "p min 2147483647 3\nn 1 4\nn 3 -4\nn 3 -4\na\x98"
      "1 2 0 3 1\na 2 3 0 10 1\na 1 3 3\n";
  const std::string negative_capacity = "3\n4\n0\n-4\n1 2 1 -3\n2 3 1 10\n1 3 3 10\n";
  const std::string low_above_cap =
      "p min 3 3\nn 1 4\nn 3 -4\na 1 2 5 3 1\na 2 3 0 10 1\na 1 3 0 10 3\n";
  const std::string dimacs_negative_capacity = "p min 2 2\na 1 2 0 -3 1\na 2 1 0 5 1\n";
  const std::string above_2p53 =
      "p min 2 2\nn 1 0\na 1 2 0 9007199254740993 -1\na 2 1 0 9007199254740993 0\n";
  const std::string beyond_doubles =
      "numero \"9007199254740993\" fuori dall'intervallo da -9007199254740992 a 9007199254740992";
  run_table({
      {"node count beyond 31 bits", "p min 2147483648 0\n", true, 8, 1,
       "numero dei nodi \"2147483648\" oltre il massimo di 2147483647"},
      {"node count beyond 31 bits", "p min 2147483648 0\n", false, 3, 0, too_many_nodes},
      {"huge header, second n line of a node", huge_header_bad_line, true, 8, 4,
       "secondo flusso del nodo 3, il primo alla riga 3"},
      {"negative capacity", negative_capacity, true, 7, 0, no_flow},
      {"negative capacity", negative_capacity, false, 7, 0, no_flow},
      {"DIMACS lower bound above the capacity", low_above_cap, true, 7, 0, no_flow},
      {"DIMACS lower bound above the capacity", low_above_cap, false, 7, 0, no_flow},
      {"DIMACS negative capacity", dimacs_negative_capacity, true, 7, 0, no_flow},
      {"DIMACS negative capacity", dimacs_negative_capacity, false, 7, 0, no_flow},
      // -r takes 64-bit DIMACS numbers, the dense method those its doubles
      // hold exactly.
      {"DIMACS numbers above 2^53", above_2p53, true, 0, 0, "Costo: -9007199254740993.000"},
      {"DIMACS numbers above 2^53", above_2p53, false, 8, 3, beyond_doubles},
  });
}

// Problem lines whose counts no file of their lines bears out: refused at
// their line, or at the line where the file falls short of them, within the
// address-space limit; a valid file of 2^31 - 1 nodes asks for its nodes'
// memory only once read, and ends with the memory's status.
TEST(FlowBadInput, CraftedDimacsHeaders) {
  const std::string over_31_bits = "\" oltre il massimo di 2147483647";
  const std::string fewer_arcs = "righe a nel file: 0, archi annunciati dalla riga p: ";
  run_table({
      {"2^31 - 1 nodes, valid", "p min 2147483647 0\n", true, 6, 0, no_memory, true},
      {"2^31 - 1 nodes, valid", "p min 2147483647 0\n", false, 3, 0, too_many_nodes},
      {"2^31 - 1 nodes, short of its arcs", "p min 2147483647 1\nn 1 0\n", true, 8, 2,
       fewer_arcs + "1"},
      {"2^31 - 1 nodes, short of its arcs", "p min 2147483647 1\nn 1 0\n", false, 3, 0,
       too_many_nodes},
      {"2^31 nodes", "c\np min 2147483648 0\n", true, 8, 2,
       "numero dei nodi \"2147483648" + over_31_bits},
      {"2^31 nodes", "c\np min 2147483648 0\n", false, 3, 0, too_many_nodes},
      {"2^63 nodes", "p min 9223372036854775808 1\n", true, 8, 1,
       "numero dei nodi \"9223372036854775808" + over_31_bits},
      {"2^63 nodes", "p min 9223372036854775808 1\n", false, 3, 0, too_many_nodes},
      {"negative node count", "p min -2147483648 0\n", true, 8, 1,
       "numero dei nodi \"-2147483648\" minore di 1"},
      {"negative node count", "p min -2147483648 0\n", false, 8, 1,
       "numero dei nodi \"-2147483648\" minore di 1"},
      {"negative arc count", "p min 2 -1\n", true, 8, 1, "numero degli archi \"-1\" minore di 0"},
      {"negative arc count", "p min 2 -1\n", false, 8, 1, "numero degli archi \"-1\" minore di 0"},
      {"2^24 arcs", "p min 2 16777216\n", true, 8, 1, fewer_arcs + "16777216"},
      {"2^24 arcs", "p min 2 16777216\n", false, 8, 1, fewer_arcs + "16777216"},
      {"2^63 - 1 arcs", "p min 2 9223372036854775807\nn 2 0\n", true, 8, 2,
       fewer_arcs + "9223372036854775807"},
      {"2^63 - 1 arcs", "p min 2 9223372036854775807\nn 2 0\n", false, 8, 2,
       fewer_arcs + "9223372036854775807"},
  });
}
