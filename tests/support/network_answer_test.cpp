// The exact check of flow -r's answers: flow's own listings pass, and a table
// of listings doctored one fault at a time must each be refused for that
// fault.
#include "tests/support/network_answer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "flow/run.h"
#include "tests/support/capture.h"

namespace {

using test_network_answer::check_network_answer;
using test_network_answer::verdict;

// Costs and a capacity that leave the cheap path at capacity.
const std::string path_graph = "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";
// Parallel arcs: the dear one first, and the flow fits only the second.
const std::string parallel_graph = "2\n3\n-3\n1 2 2 1\n1 2 1 3\n";
// A lower bound that holds the dear arc at 1.
const std::string bound_graph = "p min 2 2\nn 1 3\nn 2 -3\na 1 2 1 3 5\na 1 2 0 4 1\n";
// Flows in hundredths, costs in tenths.
const std::string decimal_graph = "3\n1.25\n0\n-1.25\n1 2 0.5 1\n2 3 0.5 2\n1 3 2 2\n";

// flow's listing of graph with -r (and -p).
std::string flow_listing(const std::string& graph, bool potentials) {
  // A file of this process's own: the suites' tests run as processes side by
  // side.
  const std::string path =
      ::testing::TempDir() + "/network-answer-" + std::to_string(getpid()) + ".grf";
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before flow::run gets its path. Opening truncates the file: calls in one
  // process share the path, and a shorter graph leaves no tail of a longer one.
  std::ofstream(path, std::ios::binary) << graph;
  std::vector<std::string> args = {"flow", path, "-r"};
  if (potentials) args.push_back("-p");
  std::vector<char*> argv;
  // The pointers aim into the strings of args, so args must be complete by here: a later push_back
  // could move the strings and leave argv dangling.
  for (std::string& arg : args) argv.push_back(arg.data());
  // The closing null follows the convention of main's argv; the argument count passed below comes
  // from args and leaves it out.
  argv.push_back(nullptr);
  // Starts at a value other than 0, so that only a status assigned inside the captured call can
  // satisfy the check below.
  int status = -1;
  const std::string out = test_capture::captured_stdout(
      [&] { status = flow::run(static_cast<int>(args.size()), argv.data()); });
  // An EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
  // that returns a string. After a failure the caller still gets whatever was written.
  EXPECT_EQ(status, 0) << graph;
  return out;
}

// parallel_graph shows why the search for a reading matters here: its one line, 3 from node 1 to
// node 2, exceeds the first arc's capacity of 1 and so must be read onto the second arc.
TEST(NetworkAnswer, TakesFlowsOwnListings) {
  for (const std::string* graph : {&path_graph, &parallel_graph, &bound_graph, &decimal_graph}) {
    for (bool potentials : {false, true}) {
      // The same flag goes to both calls: with false the checker refuses text after the cost, with
      // true it demands the potentials there.
      const auto check = check_network_answer(*graph, flow_listing(*graph, potentials), potentials);
      EXPECT_EQ(check.result, verdict::right)
          << *graph << "-p " << potentials << ": " << check.fault;
    }
  }
}

TEST(NetworkAnswer, RefusesDoctoredListings) {
  struct test_case {
    const char* name;
    const std::string& graph;
    bool potentials;
    // Only the first occurrence is replaced, so from must be long enough to pin the intended
    // place.
    std::string from, to;  // the text of flow's listing replaced
    verdict result;
    std::string fault;                     // a part of the fault reported
    // Lets a listing from a run that ended with status 0 be held against other data. no_room_graph
    // keeps path_graph's supplies, so the balances pass and the bounds of arc 1, from 0 to -3, are
    // what is refused.
    const std::string* checked = nullptr;  // the graph checked, when not the one listed
  };
  // path_graph with its first arc's capacity below zero.
  const std::string no_room_graph = "3\n4\n0\n-4\n1 2 1 -3\n2 3 1 10\n1 3 3 10\n";
  // flow's listing of path_graph, in parts.
  const std::string flows = "Arco (1,2)\t= 3.000\nArco (2,3)\t= 3.000\nArco (1,3)\t= 1.000\n";
  // With arc costs 1, 1 and 3, these potentials give reduced costs 1 - 3 + 1 = -1, 1 - 1 + 0 = 0
  // and 3 - 3 + 0 = 0, so the block below lists arc (1,2) alone.
  const std::string potentials =
      "Potenziale del nodo 1\t= 3.000\nPotenziale del nodo 2\t= 1.000\n"
      "Potenziale del nodo 3\t= 0.000\n";
  // The leading newline is the empty line that the checker requires before the heading. The
  // backslash after \x85 also ends the hex escape, which would otherwise take in any hex digit
  // that followed.
  const std::string reduced =
      "\nArchi con costo ridotto non nullo:\nArco (1,2)\tcosto ridotto -1.000, alla capacit\x85\n";
  // A row must pass every check before the one it aims at. In the first, 4 units over nodes 1, 2,
  // 3 balance and cost 4 + 4 = 8 as stated, so only the capacity of 3 on arc (1,2) refuses them.
  // In the slackness row, potentials 3, 2, 0 give arc (2,3) the reduced cost 1 - 2 + 0 = -1, which
  // demands its capacity of 10 while it carries nothing.
  const test_case table[] = {
      {"an arc above its capacity", path_graph, false, flows + "\nCosto: 9.000",
       "Arco (1,2)\t= 4.000\nArco (2,3)\t= 4.000\n\nCosto: 8.000", verdict::wrong, "in bounds"},
      {"a node out of balance", path_graph, false, "(2,3)\t= 3.000", "(2,3)\t= 2.000",
       verdict::wrong, "node 2 sends out -1, its supply 0"},
      {"a cost one off", path_graph, false, "Costo: 9.000", "Costo: 10.000", verdict::wrong,
       "cost 10, not the sum 9"},
      {"a cost one thousandth off", decimal_graph, false, "Costo: 1.500", "Costo: 1.501",
       verdict::wrong, "cost 1.501, not the sum 1.500"},
      {"a cost with a digit beyond the file's decimals", path_graph, false, "Costo: 9.000",
       "Costo: 9.001", verdict::wrong, "no cost line"},
      {"a flow with two decimals", path_graph, false, "(1,3)\t= 1.000", "(1,3)\t= 1.00",
       verdict::wrong, "flow line 3 malformed"},
      {"a zero flow listed", path_graph, false, flows, flows + "Arco (1,3)\t= 0.000\n",
       verdict::wrong, "flow line 4: a zero flow listed"},
      {"a node beyond the graph", path_graph, false, "(1,3)\t= 1", "(1,4)\t= 1", verdict::wrong,
       "flow line 3: a node beyond 3"},
      {"an arc whose capacity is below zero", path_graph, false, "", "", verdict::wrong,
       "arc 1 (1,2): no flow from 0 to -3", &no_room_graph},
      {"a line after the cost", path_graph, false, "Costo: 9.000\n", "Costo: 9.000\n\n",
       verdict::wrong, "a line past the cost"},
      {"the flow of a dearer path, potentials to match but the arc not at capacity", path_graph,
       true, flows + "\nCosto: 9.000\n\nPotenziali dei nodi:\n" + potentials + reduced,
       "Arco (1,3)\t= 4.000\n\nCosto: 12.000\n\nPotenziali dei nodi:\n" +
           std::string("Potenziale del nodo 1\t= 3.000\nPotenziale del nodo 2\t= 2.000\n") +
           "Potenziale del nodo 3\t= 0.000\n\nArchi con costo ridotto non nullo:\n" +
           "Arco (2,3)\tcosto ridotto -1.000, alla capacit\x85\n",
       verdict::wrong, "complementary slackness"},
      {"potentials shifted by one", path_graph, true, "1.000\nPotenziale del nodo 3\t= 0.000",
       "1.000\nPotenziale del nodo 3\t= 1.000", verdict::wrong,
       "node 3, last of its part, at potential 1"},
      {"a potential off, its reduced cost line kept", path_graph, true,
       "Potenziale del nodo 2\t= 1.000", "Potenziale del nodo 2\t= 2.000", verdict::wrong,
       "arc 2 (2,3): no line of its reduced cost -1"},
      {"a reduced cost off", path_graph, true, "ridotto -1.000", "ridotto -2.000", verdict::wrong,
       "not -1"},
      {"the wrong bound named", path_graph, true, "alla capacit\x85", "a zero", verdict::wrong,
       "sits at"},
      {"a reduced-cost line too many", path_graph, true, "capacit\x85\n",
       "capacit\x85\nArco (2,3)\tcosto ridotto 1.000, a zero\n", verdict::wrong,
       "a line past the reduced costs"},
      {"the flows of parallel arcs out of file order", parallel_graph, false,
       "Arco (1,2)\t= 3.000\n\nCosto: 3.000",
       "Arco (1,2)\t= 2.000\nArco (1,2)\t= 1.000\n\nCosto: 5.000", verdict::wrong, "in bounds"},
      {"the flow of an arc held at its lower bound moved to the other", bound_graph, false,
       "Arco (1,2)\t= 1.000\nArco (1,2)\t= 2.000\n\nCosto: 7.000",
       "Arco (1,2)\t= 3.000\n\nCosto: 3.000", verdict::wrong, "cost 3, not the sum 15"},
      {"a digit beyond the file's decimals", decimal_graph, false, "(1,3)\t= 0.250",
       "(1,3)\t= 0.255", verdict::wrong, "flow line 3 malformed"},
      {"a size line of another graph", decimal_graph, false, "3 nodi", "4 nodi", verdict::wrong,
       "no line \"ad una rete di 3 nodi e 3 archi.\""},
      {"computed in wide integers", path_graph, true, "Simplesso su rete",
       "Calcolo in interi a 128 bit: i dati scalati non stanno in interi a 64 bit.\n\n"
       "Simplesso su rete",
       verdict::unchecked, "wide integers"},
  };
  for (const test_case& c : table) {
    std::string listing = flow_listing(c.graph, c.potentials);
    const std::size_t at = listing.find(c.from);
    // Stops the test when flow's wording or numbers no longer contain the text: without a place to
    // doctor the row would prove nothing, and replace would throw on npos.
    ASSERT_NE(at, std::string::npos) << c.name;
    listing.replace(at, c.from.size(), c.to);
    const auto check =
        check_network_answer(c.checked ? *c.checked : c.graph, listing, c.potentials);
    EXPECT_EQ(check.result, c.result) << c.name << ": " << check.fault;
    // The verdict alone is not enough, since an earlier check could refuse the listing too; the
    // text of the fault shows that the intended check did.
    EXPECT_NE(check.fault.find(c.fault), std::string::npos) << c.name << ": " << check.fault;
  }
}

}  // namespace
