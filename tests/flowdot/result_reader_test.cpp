// Reading flow's results of -s and -j, told apart from the listings by their
// first byte: what each keeps, and the malformed texts refused at their line.
#include "flowdot/result_reader.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using flowdot::flow_result;
using flowdot::read_solver_output;

// Gives the tests a plain result to inspect. When the text yields no result, the failure is
// recorded but not fatal, and an empty flow_result comes back, so the caller's checks go on
// without dereferencing an empty optional. A refusal still leaves as an exception.
flow_result result_of(const std::string& text) {
  const auto out = read_solver_output(text, 0);
  EXPECT_TRUE(out && out->result) << text;
  return out && out->result ? *out->result : flow_result{};
}

TEST(ResultReader, SolutionLinesKeepEveryArcAndItsTextInFileOrder) {
  const flow_result r = result_of(
      "\n  \nc flow g.grf\nc status optimal\ns 4.50\nf 1 2 2\nf 1 2 0\nf 2 3 "
      "2.000000000000000000001\n");
  // The leading blank lines don't hide the layout: the first byte after them decides the form.
  EXPECT_EQ(r.form, flowdot::result_form::solution_lines);
  EXPECT_TRUE(r.has_solution);
  EXPECT_EQ(r.status, "optimal");
  EXPECT_EQ(r.cost, "4.50");
  ASSERT_EQ(r.arcs.size(), 3u);
  EXPECT_EQ(r.arcs[1].from, 1);
  EXPECT_EQ(r.arcs[1].to, 2);
  EXPECT_EQ(r.arcs[1].flow, "0");
  // Blank lines and c lines count too: two blanks, two c lines and the s line put the first f line
  // at 6 and this one at 7. It repeats the arc 1 2 with a flow of 0, and neither fact drops it.
  EXPECT_EQ(r.arcs[1].line, 7);
  EXPECT_EQ(r.arcs[2].flow, "2.000000000000000000001");
  // The text keeps its last digit, but the double can't: near 2 neighbouring doubles lie about
  // 4e-16 apart, so 1e-21 is lost.
  EXPECT_DOUBLE_EQ(r.arcs[2].flow_value, 2.0);
}

// Without an s line there is no solution to report, yet the status and the cut are still taken
// from their c lines.
TEST(ResultReader, SolutionLinesOfARunWithoutOptimumHaveNoSolution) {
  const flow_result r = result_of("c flow g.grf\nc status infeasible\nc cut 1 3\n");
  EXPECT_FALSE(r.has_solution);
  EXPECT_EQ(r.status, "infeasible");
  EXPECT_EQ(r.cut, (std::vector<long long>{1, 3}));
}

TEST(ResultReader, JsonKeepsNumbersAsWrittenAndPassesOverOtherKeys) {
  // The nested "arcs" inside "extra" must be passed over whole. Were it taken for the real key,
  // the later "arcs" would count as repeated, which is refused.
  const flow_result r = result_of(R"({"program":"flow","file":"g.min","method":"network",
    "extra":{"nested":[1,{"arcs":[]}]},"status":"optimal",
    "cost":123456789012345678901234567890.25,
    "arcs":[{"from":1,"to":2,"flow":3.000,"reduced_cost":-1,"note":[true]},
            {"from":2,"to":3,"flow":18446744073709551616,"reduced_cost":0}],
    "potentials":[0,-1e0,2.5]})");
  EXPECT_EQ(r.form, flowdot::result_form::json);
  EXPECT_TRUE(r.has_solution);
  EXPECT_EQ(r.method, "network");
  EXPECT_EQ(r.cost, "123456789012345678901234567890.25");
  ASSERT_EQ(r.arcs.size(), 2u);
  EXPECT_EQ(r.arcs[0].flow, "3.000");
  EXPECT_EQ(r.arcs[0].reduced_cost, "-1");
  EXPECT_EQ(r.arcs[0].line, 4);
  EXPECT_EQ(r.arcs[1].flow, "18446744073709551616");  // past 64 bits
  EXPECT_EQ(r.potentials, (std::vector<std::string>{"0", "-1e0", "2.5"}));
  EXPECT_EQ(r.potential_values, (std::vector<double>{0, -1, 2.5}));
}

// Neither "cost" nor "arcs" is required here, whereas an optimal status without "cost" is refused
// among the malformed cases below.
TEST(ResultReader, JsonOfARunWithoutOptimumNeedsNoArcs) {
  const flow_result r =
      result_of(R"({"program":"flow","status":"infeasible","method":"dense","cut":[2,4]})");
  EXPECT_FALSE(r.has_solution);
  EXPECT_EQ(r.cut, (std::vector<long long>{2, 4}));
}

TEST(ResultReader, AListingIsStillTheListingReadersToRead) {
  const auto out = read_solver_output("\n\nPassata 1 di 1. ESC per fermare.\n", 0);
  ASSERT_TRUE(out && out->listing);
  EXPECT_FALSE(out->result);
  // Blanks alone give an empty optional, not an error, so callers must test the outer value before
  // its members.
  EXPECT_FALSE(read_solver_output(" \n\t\n", 0));
}

// Malformed results: the line of the fault and some words of its reason.
TEST(ResultReader, RefusesMalformedResultsAtTheirLine) {
  // The line counts from 1, and the reason is only a fragment to be found in the full message.
  struct malformed {
    const char* text;
    int line;
    const char* reason;
  };
  // Some texts hold a second fault, which pins the order of the checks: the one with "from":1.0
  // also breaks off unclosed, yet the bad node is reported, and the bad "potentials" come before
  // the missing "status". In a new reason, keep a character that is no hexadecimal digit after
  // \x8a, or the escape swallows it.
  const malformed cases[] = {
      {"s 4\nf 1 2 1\ns 5\n", 3, "una seconda riga s"},
      {"c status optimal\nf 1 2 1\n", 2, "una riga f prima della riga s"},
      {"s 4\nf 1 2\n", 2, "\"f ORIGINE DESTINAZIONE FLUSSO\""},
      {"s 4\nf 0 2 1\n", 2, "\"f ORIGINE DESTINAZIONE FLUSSO\""},
      {"s 4\nf 1 2 1e3\n", 2, "\"f ORIGINE DESTINAZIONE FLUSSO\""},
      {"s 4.\n", 1, "\"s COSTO\""},
      {"s 4\nx 1\n", 2, "non \x8a una riga c, s o f"},
      {"{\"program\":\"flow\",\n\"status\":\"optimal\",\n\"cost\":4,\n\"arcs\":[{\"from\":1,", 4,
       "finisce prima di chiudersi"},
      {"{\"program\":\"flow\",\"status\":\"error\"} {}", 1, "non valido alla fine di"},
      {"{\"program\":\"flow\",\n\"status\":\"optimal\",\"cost\":tru}", 2, "\\x22cost\\x22:tru}\""},
      {"[{\"program\":\"flow\"}]", 1, "non \x8a un oggetto JSON"},
      {"{\"program\":\"velda3\",\"status\":\"optimal\"}", 1, "\"velda3\", non di flow"},
      {"{\"program\":\"flow\",\"status\":\"done\"}", 1, "il testo \"done\" di \"status\""},
      {"{\"program\":\"flow\",\"method\":\"fast\",\"status\":\"error\"}", 1, "\"fast\""},
      {"{\"status\":\"error\"}", 1, "non ha \"program\""},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"arcs\":[]}", 1, "non ha \"cost\""},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"cost\":\"4\",\"arcs\":[]}", 1,
       "il testo \"4\" di \"cost\" non \x8a un numero"},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"cost\":1,\"cost\":2}", 1,
       "la chiave \"cost\" ripetuta"},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"cost\":1,\"arcs\":[\n{\"from\":1,\"to\":2}]"
       "}",
       2, "l'arco 1 di \"arcs\" non ha \"flow\""},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"cost\":1,\"arcs\":[{\"from\":1.0,", 1,
       "il valore 1.0 di \"from\" non \x8a un nodo"},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"cost\":1,\"arcs\":[[1,2,3]]}", 1,
       "in \"arcs\" una lista al posto dell'oggetto di un arco"},
      {"{\"program\":\"flow\",\"status\":\"optimal\",\"cost\":1,\"arcs\":{}}", 1,
       "un oggetto come valore di \"arcs\""},
      {"{\"program\":\"flow\",\"potentials\":[1,\"2\"]}", 1, "il testo \"2\" di \"potentials\""},
      {"{\"program\":\"flow\",\"cut\":[0]}", 1, "il valore 0 di \"cut\""},
  };
  for (const malformed& c : cases) {
    try {
      read_solver_output(c.text, 0);
      // Reached only if the reader accepts the text; the loop then goes on to the remaining cases.
      ADD_FAILURE() << c.text << ": read";
    } catch (const flowdot::result_error& error) {
      EXPECT_EQ(error.line, c.line) << c.text << ": " << error.reason;
      EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << ": " << error.reason;
    }
  }
}

// Standard input as a pipe whose first read gives blanks only: the blanks
// are written first, the rest once the reader has emptied the pipe of them,
// so that the reader takes the blanks before it sees what follows.
std::optional<flowdot::solver_output> read_in_two_writes(const std::string& blanks,
                                                         const std::string& rest) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    EXPECT_EQ(write(ends[1], blanks.data(), blanks.size()), static_cast<ssize_t>(blanks.size()));
    // FIONREAD gives the bytes still unread in the pipe. Starting at 1 forces at least one query,
    // and the loop ends once the reader has drained the blanks.
    for (int waiting = 1; waiting > 0;) {
      ioctl(ends[1], FIONREAD, &waiting);
      sched_yield();
    }
    EXPECT_EQ(write(ends[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    // Closing the write end is what gives the reader its end of file; otherwise it would wait for
    // more.
    close(ends[1]);
  });
  auto fp = platform::text_file::open(("/dev/fd/" + std::to_string(ends[0])).c_str());
  // The path names this descriptor by number, so it has to stay open until the file has been
  // opened through it.
  close(ends[0]);
  std::optional<flowdot::solver_output> out;
  try {
    out = read_solver_output(*fp, 0);
  } catch (...) {
    // Destroying a thread that is still joinable terminates the program, so the join must come
    // before the exception leaves. The writer also uses this function's locals by reference.
    writer.join();
    throw;
  }
  writer.join();
  return out;
}

TEST(ResultReader, BlanksReadAloneStillCountTheirLines) {
  const auto json = read_in_two_writes("\n \n\t", R"({"program":"flow","status":"error"})");
  ASSERT_TRUE(json && json->result);
  EXPECT_EQ(json->result->status, "error");
  // A listing after them: its lines are counted from the first of the whole
  // text, and its first line keeps the blank before it.
  try {
    read_in_two_writes("\n\n\n", " Passata 1 di 1.\n");
    ADD_FAILURE() << "a line that opens no listing was read";
  } catch (const formats::listing_error& error) {
    EXPECT_EQ(error.line, 4);
    EXPECT_NE(error.reason.find("\" Passata 1 di 1.\""), std::string::npos) << error.reason;
  }
}

}  // namespace
