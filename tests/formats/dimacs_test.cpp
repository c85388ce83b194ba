// The DIMACS reader: the problem line, comments and blank lines, the n and a
// lines with their bounds, numbers of any length and sign (beyond 64 bits
// flagged, never misread), node ids out of range, odd white space and
// carriage returns, and every error with the line it blames and its message.
#include "formats/dimacs.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_error.h"
#include "platform/text_file.h"

namespace {

using formats::dimacs_arc;
using formats::dimacs_node;
using formats::dimacs_reader;
using platform::file_error;
using platform::text_file;

// What a whole read of a text gives: the problem, every n and a line in
// order, or the error that stopped it.
struct read_result {
  bool fits = false;  // read_problem's answer
  int nodes = 0;
  long long arcs = 0;
  platform::line_number problem_line = 0;
  std::vector<dimacs_node> supplies;
  std::vector<dimacs_arc> arc_lines;
  std::optional<file_error> error;
};

read_result read_all(const std::string& text, long long max_nodes = 100) {
  read_result result;
  text_file fp(text);
  dimacs_reader reader(fp);
  try {
    result.fits = reader.read_problem(max_nodes);
    if (!result.fits) return result;
    result.nodes = reader.nodes();
    result.arcs = reader.arcs();
    result.problem_line = reader.problem_line();
    for (auto item = reader.next(); item != dimacs_reader::item::end; item = reader.next()) {
      if (item == dimacs_reader::item::node) {
        result.supplies.push_back(reader.node());
      } else {
        result.arc_lines.push_back(reader.arc());
      }
    }
  } catch (file_error& error) {
    result.error = error;
  }
  return result;
}

TEST(DimacsReader, ReadsCommentsBlankLinesAndOddWhiteSpace) {
  // Comments before and after the problem line, blank lines and lines of
  // blanks, tabs, vertical tabs and form feeds between words, carriage
  // returns at the line ends and inside a word (the text file drops them),
  // a last line without its line feed.
  const std::string text =
      "c a comment: p min 9 9 is no problem line\r\n"
      "\n"
      "  \t\n"
      "\t p  min\t3 \v 2 \f\r\n"
      "c\n"
      "n 1 +5\n"
      "\n"
      "  n\t3\t-5  \n"
      "a 1 2 -1 4\r0 -7\n"
      "c between the arcs\n"
      "a\v2\f3 0 0 0";
  const read_result r = read_all(text);
  ASSERT_FALSE(r.error) << r.error->line << ": " << r.error->reason;
  ASSERT_TRUE(r.fits);
  EXPECT_EQ(r.nodes, 3);
  EXPECT_EQ(r.arcs, 2);
  EXPECT_EQ(r.problem_line, 4);
  ASSERT_EQ(r.supplies.size(), 2u);
  EXPECT_EQ(r.supplies[0].line, 6);
  EXPECT_EQ(r.supplies[0].index, 0);
  EXPECT_EQ(r.supplies[0].supply.value, 5);
  EXPECT_EQ(r.supplies[0].supply.text, "+5");
  EXPECT_EQ(r.supplies[1].line, 8);
  EXPECT_EQ(r.supplies[1].index, 2);
  EXPECT_EQ(r.supplies[1].supply.value, -5);
  ASSERT_EQ(r.arc_lines.size(), 2u);
  const dimacs_arc& first = r.arc_lines[0];
  EXPECT_EQ(first.line, 9);
  EXPECT_EQ(first.from, 0);
  EXPECT_EQ(first.to, 1);
  EXPECT_EQ(first.low.value, -1);
  EXPECT_EQ(first.cap.value, 40);
  EXPECT_EQ(first.cap.text, "40");
  EXPECT_EQ(first.cost.value, -7);
  const dimacs_arc& second = r.arc_lines[1];
  EXPECT_EQ(second.line, 11);
  EXPECT_EQ(second.from, 1);
  EXPECT_EQ(second.to, 2);
  EXPECT_EQ(second.low.value, 0);
  EXPECT_EQ(second.cap.value, 0);
  EXPECT_EQ(second.cost.value, 0);
}

TEST(DimacsReader, ProblemWithoutNodeOrArcLines) {
  // A node without an n line supplies nothing: the reader lists none.
  for (const std::string text : {"p min 1 0", "p min 4 0\n\n", "c\np min 1 0\nc end\n\x1a a 1"}) {
    SCOPED_TRACE(text);
    const read_result r = read_all(text);
    ASSERT_FALSE(r.error) << r.error->reason;
    EXPECT_TRUE(r.supplies.empty());
    EXPECT_TRUE(r.arc_lines.empty());
  }
}

// A node count above the caller's limit ends the reading at the problem
// line, with no error: the caller says what that means. Within the limit
// but beyond 31 bits, the count is an error of its line.
TEST(DimacsReader, NodeCountAboveTheLimitStopsAtTheProblemLine) {
  struct row {
    const char* text;
    long long max_nodes;
    bool fits;
    const char* reason;  // the error, or nullptr
  };
  const row rows[] = {
      {"p min 5 0\n", 5, true, nullptr},
      {"p min 6 0\n", 5, false, nullptr},
      {"p min 6 0\nanything at all\n", 5, false, nullptr},
      {"p min 2147483648 0\n", 5, false, nullptr},
      {"p min 2147483647 0\n", LLONG_MAX, true, nullptr},
      {"p min 2147483648 0\n", LLONG_MAX, false,
       "numero dei nodi \"2147483648\" oltre il massimo di 2147483647"},
      {"p min 99999999999999999999 0\n", LLONG_MAX, false,
       "numero dei nodi \"99999999999999999999\" oltre il massimo di 2147483647"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    const read_result read = read_all(r.text, r.max_nodes);
    EXPECT_EQ(read.fits, r.fits);
    ASSERT_EQ(read.error.has_value(), r.reason != nullptr);
    if (read.error) {
      EXPECT_EQ(read.error->line, 1);
      EXPECT_EQ(read.error->reason, r.reason);
    }
  }
}

// The second n line of a node names the line of the first, wherever the
// node stands in a count that the problem line may claim far beyond the
// lines of the file: a node numbered beyond the n lines read so far, one
// of them again once the lines read have caught up with it, the last node.
TEST(DimacsReader, SecondSupplyOfANodeAnywhereInALargeCount) {
  struct row {
    const char* name;
    std::string lines;  // after the problem line, from line 2
    platform::line_number line;
    std::string reason;
  };
  std::string up_to_4100;
  for (int k = 1; k <= 4100; ++k) up_to_4100 += "n " + std::to_string(k) + " 0\n";
  const row rows[] = {
      {"the last node", "n 2147483647 1\nn 1 0\nn 2147483647 -1\n", 4,
       "secondo flusso del nodo 2147483647, il primo alla riga 2"},
      {"a node far beyond the lines read", "n 900000 1\nn 3 0\nn 3 0\n", 4,
       "secondo flusso del nodo 3, il primo alla riga 3"},
      {"a node that the lines read then reach", "n 5000 1\n" + up_to_4100 + "n 5000 2\n", 4103,
       "secondo flusso del nodo 5000, il primo alla riga 2"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const read_result read = read_all("p min 2147483647 0\n" + r.lines, LLONG_MAX);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->line, r.line);
    EXPECT_EQ(read.error->reason, r.reason);
  }
}

// A lower bound above the capacity, which the reader refuses by default, is
// read as it stands for a caller that takes such arcs.
TEST(DimacsReader, CrossedBoundsKeptWhereTheCallerTakesThem) {
  text_file fp("p min 3 2\na 1 2 6 5 3\na 2 3 -1 -2 1\n");
  dimacs_reader reader(fp, dimacs_reader::crossed_bounds::kept);
  ASSERT_TRUE(reader.read_problem(3));
  ASSERT_EQ(reader.next(), dimacs_reader::item::arc);
  EXPECT_EQ(reader.arc().low.value, 6);
  EXPECT_EQ(reader.arc().cap.value, 5);
  ASSERT_EQ(reader.next(), dimacs_reader::item::arc);
  EXPECT_EQ(reader.arc().low.value, -1);
  EXPECT_EQ(reader.arc().cap.value, -2);
  EXPECT_EQ(reader.next(), dimacs_reader::item::end);
}

// Numbers as whole words with an optional sign, read the same way whether
// they are short or long, followed by a line feed, a separator or the end of
// the text: beyond 64 bits the value is clamped to the range of long long
// and flagged, with its text kept for the message.
TEST(DimacsReader, NumbersBeyond64BitsAreClampedAndFlagged) {
  struct row {
    std::string word;
    long long value;
    bool overflow;
  };
  const row rows[] = {
      {"0", 0, false},
      {"-0", 0, false},
      {"+12", 12, false},
      {"007", 7, false},
      {"999999999999999999", 999'999'999'999'999'999, false},
      {"-999999999999999999", -999'999'999'999'999'999, false},
      {"9223372036854775807", LLONG_MAX, false},
      {"9223372036854775808", LLONG_MAX, true},
      {"-9223372036854775808", LLONG_MIN, false},
      {"-9223372036854775809", LLONG_MIN, true},
      {"18446744073709551616", LLONG_MAX, true},
      {"-99999999999999999999999999", LLONG_MIN, true},
      {std::string(400, '0'), 0, false},
  };
  for (const row& r : rows) {
    for (const char* after : {"\n", " \n", "\t", ""}) {
      SCOPED_TRACE(r.word + " followed by \"" + after + "\"");
      const read_result read = read_all("p min 1 0\nn 1 " + r.word + after);
      ASSERT_FALSE(read.error) << read.error->reason;
      ASSERT_EQ(read.supplies.size(), 1u);
      EXPECT_EQ(read.supplies[0].supply.value, r.value);
      EXPECT_EQ(read.supplies[0].supply.overflow, r.overflow);
      EXPECT_EQ(read.supplies[0].supply.text, r.word.substr(0, 33));
    }
  }
}

// Every error: the line it blames and its whole reason.
TEST(DimacsReader, RefusesWithTheLineAndTheReason) {
  struct row {
    const char* name;
    std::string text;
    platform::line_number line;
    std::string reason;
  };
  const std::string no_p = "il file finisce senza la riga p";
  const std::string number_for = "numero atteso al posto di ";
  const std::string nodes_1_to_3 = " non valido, i nodi vanno da 1 a 3";
  const row rows[] = {
      // The problem line.
      {"empty file", "", 1, no_p},
      {"comments only", "c one\n\nc two\n\n  \n", 3, no_p},
      {"n line first", "c\nn 1 2\np min 2 0\n", 2, "la riga p deve precedere le righe n e a"},
      {"a line first", "a 1 2 0 1 1\n", 1, "la riga p deve precedere le righe n e a"},
      {"unknown kind", "q min 2 0\n", 1, "tipo di riga \"q\" sconosciuto, si attende c, p, n o a"},
      {"kind longer than a letter", "pmin 2 0\n", 1,
       "tipo di riga \"pmin\" sconosciuto, si attende c, p, n o a"},
      {"comment word touching its text", "cx\np min 1 0\n", 1,
       "tipo di riga \"cx\" sconosciuto, si attende c, p, n o a"},
      {"long kind cut in the message", std::string(40, 'k') + " 1\n", 1,
       "tipo di riga \"" + std::string(32, 'k') + "...\" sconosciuto, si attende c, p, n o a"},
      {"no problem type", "p\n", 1, "la riga finisce dove si attende il tipo di problema"},
      {"p max", "p max 2 1\n", 1, "problema \"max\" non previsto, si attende \"min\""},
      {"upper-case type", "p MIN 2 1\n", 1, "problema \"MIN\" non previsto, si attende \"min\""},
      {"no node count", "p min\n", 1, "la riga finisce dove si attende il numero dei nodi"},
      {"no arc count", "p min 3 \n", 1, "la riga finisce dove si attende il numero degli archi"},
      {"node count not a number", "p min three 2\n", 1, number_for + "\"three\""},
      {"node count with a point", "p min 3.0 2\n", 1, number_for + "\"3.0\""},
      {"text after the counts", "p min 3 2 7\n", 1, "testo in eccesso alla fine della riga: \"7\""},
      {"no nodes", "p min 0 0\n", 1, "numero dei nodi \"0\" minore di 1"},
      {"arcs below zero", "c\np min 2 -1\n", 2, "numero degli archi \"-1\" minore di 0"},
      {"second p line", "p min 2 1\nc\np min 2 1\n", 3, "seconda riga p, la prima alla riga 1"},
      {"unknown kind after p", "p min 2 0\n\nx\n", 3,
       "tipo di riga \"x\" sconosciuto, si attende c, p, n o a"},
      // The n lines.
      {"node 0", "p min 3 0\nn 0 5\n", 2, "nodo \"0\"" + nodes_1_to_3},
      {"node above the count", "p min 3 0\nn 4 5\n", 2, "nodo \"4\"" + nodes_1_to_3},
      {"node below zero", "p min 3 0\nn -1 5\n", 2, "nodo \"-1\"" + nodes_1_to_3},
      {"node beyond 64 bits", "p min 3 0\nn 99999999999999999999 5\n", 2,
       "nodo \"99999999999999999999\"" + nodes_1_to_3},
      {"n without its node", "p min 3 0\nn\n", 2, "la riga finisce dove si attende il nodo"},
      {"n without its supply", "p min 3 0\nn 2\t\n", 2,
       "la riga finisce dove si attende il flusso del nodo"},
      {"supply not a number", "p min 3 0\nn 2 5x\n", 2, number_for + "\"5x\""},
      {"a lone sign", "p min 3 0\nn 2 -\n", 2, number_for + "\"-\""},
      {"two signs", "p min 3 0\nn 2 +-5\n", 2, number_for + "\"+-5\""},
      {"sign after the digits", "p min 3 0\nn 2 5-\n", 2, number_for + "\"5-\""},
      {"text after the supply", "p min 3 0\nn 2 5 6\n", 2,
       "testo in eccesso alla fine della riga: \"6\""},
      {"second supply of a node", "p min 3 0\nn 2 5\nc\nn 1 -5\nn 2 -5\n", 5,
       "secondo flusso del nodo 2, il primo alla riga 2"},
      {"number too long", "p min 3 0\nn 2 " + std::string(401, '1') + "\n", 2,
       "numero troppo lungo"},
      {"long word cut in the message", "p min 3 0\nn 2 " + std::string(50, '7') + "x\n", 2,
       number_for + "\"" + std::string(32, '7') + "...\""},
      {"byte quoted in the message", "p min 3 0\nn 2 \x85\n", 2, number_for + "\"\\x85\""},
      // The a lines.
      {"arc from node 0", "p min 3 1\na 0 2 0 1 1\n", 2, "nodo \"0\"" + nodes_1_to_3},
      {"arc to a node above", "p min 3 1\na 1 4 0 1 1\n", 2, "nodo \"4\"" + nodes_1_to_3},
      {"a without its origin", "p min 3 1\na\n", 2,
       "la riga finisce dove si attende l'origine dell'arco"},
      {"a without its destination", "p min 3 1\na 1\n", 2,
       "la riga finisce dove si attende la destinazione dell'arco"},
      {"a without its lower bound", "p min 3 1\na 1 2\n", 2,
       "la riga finisce dove si attende il limite inferiore dell'arco"},
      {"a without its capacity", "p min 3 1\na 1 2 0\n", 2,
       "la riga finisce dove si attende la portata dell'arco"},
      {"a without its cost", "p min 3 1\na 1 2 0 5", 2,
       "la riga finisce dove si attende il costo dell'arco"},
      {"capacity not a number", "p min 3 1\na 1 2 0 1.5 3\n", 2, number_for + "\"1.5\""},
      {"cost in hexadecimal", "p min 3 1\na 1 2 0 1 0x10\n", 2, number_for + "\"0x10\""},
      {"text after the cost", "p min 3 1\na 1 2 0 1 1 9\n", 2,
       "testo in eccesso alla fine della riga: \"9\""},
      {"lower bound above the capacity", "p min 3 1\na 1 2 6 5 3\n", 2,
       "limite inferiore \"6\" sopra la portata \"5\""},
      {"lower bound above a negative capacity", "p min 3 1\na 1 2 -1 -2 3\n", 2,
       "limite inferiore \"-1\" sopra la portata \"-2\""},
      {"more a lines than announced", "p min 3 1\na 1 2 0 1 1\nc\na 2 3 0 1 1\n", 4,
       "righe a oltre gli archi annunciati dalla riga p (1)"},
      {"a line where none is announced", "p min 3 0\na 1 2 0 1 1\n", 2,
       "righe a oltre gli archi annunciati dalla riga p (0)"},
      // Fewer a lines: blamed on the line of the last word of the file.
      {"fewer a lines than announced", "p min 3 3\na 1 2 0 1 1\na 2 3 0 1 1\n\n\n", 3,
       "righe a nel file: 2, archi annunciati dalla riga p: 3"},
      {"no a line of those announced", "p min 3 2\nc the end\n", 2,
       "righe a nel file: 0, archi annunciati dalla riga p: 2"},
      {"a lines cut by a Ctrl-Z byte",
       "p min 3 2\na 1 2 0 1 1\n\x1a"
       "a 2 3 0 1 1\n",
       2, "righe a nel file: 1, archi annunciati dalla riga p: 2"},
      // Line numbers count the line feeds, whatever the carriage returns.
      {"line counted over carriage returns", "c\r\n\r\np min 3 0\r\nn 9 1\r\n", 4,
       "nodo \"9\"" + nodes_1_to_3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    const read_result read = read_all(r.text);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->line, r.line);
    EXPECT_EQ(read.error->reason, r.reason);
  }
}

// Whether a text is in this layout, and what is left to the reader that
// follows: a DIMACS text from its first word, any other from its first
// character that is not white space.
TEST(DimacsReader, FollowsOnlyAFirstWordOfCOrP) {
  struct row {
    const char* text;
    bool follows;
    int next;  // the character read next
  };
  const row rows[] = {
      {"c comment\n", true, 'c'},
      {"p min 1 0\n", true, 'p'},
      {"\n \t\n\fp min 1 0\n", true, 'p'},
      {"c\n", true, 'c'},
      {"p", true, 'p'},
      {"c\tx", true, 'c'},
      {"3\n1 2 1 3\n", false, '3'},
      {"  A B 1 0 3", false, 'A'},
      {"cat\n", false, 'c'},
      {"pmin\n", false, 'p'},
      {"", false, text_file::end},
      {"n 1 2\n", false, 'n'},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    text_file fp(r.text);
    EXPECT_EQ(formats::dimacs_follows(fp), r.follows);
    EXPECT_EQ(fp.get(), r.next);
  }
  // After the test the reader takes the whole problem.
  text_file fp("\n\nc first\np min 2 1\na 1 2 0 1 1\n");
  ASSERT_TRUE(formats::dimacs_follows(fp));
  dimacs_reader reader(fp);
  ASSERT_TRUE(reader.read_problem(2));
  EXPECT_EQ(reader.problem_line(), 4);
  EXPECT_EQ(reader.next(), dimacs_reader::item::arc);
  EXPECT_EQ(reader.arc().line, 5);
  EXPECT_EQ(reader.next(), dimacs_reader::item::end);
}

}  // namespace
