// The graph reader and the loading checks (built here with MAX_NODI = 5).
#include "common/graph_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/graph.h"

using namespace integer;
using platform::text_file;

namespace {

load_result load(const std::string& text, graph_layout layout = graph_layout::with_count) {
  text_file fp(text);
  return load_graph(fp, layout);
}

// A file and what loading it gives: the code and, for code 6, the error.
struct code_case {
  std::string text;
  int code;
  int line;            // for code 6
  const char* reason;  // for code 6
};

void expect_codes(const std::vector<code_case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    load_result result = load(c.text);
    EXPECT_EQ(result.code, c.code);
    if (c.code == 6) {
      EXPECT_EQ(result.error.line, c.line);
      EXPECT_EQ(result.error.reason, c.reason);
    }
  }
}

const char* const example = "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n";

void expect_example_loaded() {
  EXPECT_EQ(nnodi, 3);
  EXPECT_EQ(f[0], 4);
  EXPECT_EQ(f[1], 0);
  EXPECT_EQ(f[2], -4);
  EXPECT_EQ(c[0][1], 2);
  EXPECT_EQ(k[0][1][0], 0);
  EXPECT_EQ(k[0][1][1], 3);
  EXPECT_EQ(c[1][2], 1);
  EXPECT_EQ(k[1][2][1], 5);
  EXPECT_EQ(c[0][2], 6);
  EXPECT_EQ(k[0][2][0], 1);
  EXPECT_EQ(k[0][2][1], 4);
  // Pairs without a record stay at cost 0 and bounds 0 and 0.
  EXPECT_EQ(c[1][0], 0);
  EXPECT_EQ(k[2][0][1], 0);
}

}  // namespace

TEST(GraphReader, LayoutsThatGiveTheSameGraph) {
  const char* variants[] = {
      example,
      "3\r\n4\r\n0\r\n-4\r\nA B 2 0 3\r\nB C 1 0 5\r\nA C 6 1 4\r\n",  // CR LF
      "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4",                  // no final line end
      "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n\n  \n\t\n",      // blank lines after
      "3 4 0 -4 AB 2 0 3 BC1 0 5 AC 6 1 4",                            // letters together
      "  3\t\n\n4\n 0\n-4\n\tA\tB 2\t0 3\nB C 1 0 5\n\nA C 6 1 4\n",   // blanks between tokens
      "3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n\x1a"
      "A B 9 9 9\n",                                                // Ctrl-Z ends the file
      "3\n4\n0\n-4\nA B 7 7 7\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\n",  // the later record holds
  };
  for (const char* text : variants) {
    SCOPED_TRACE(text);
    load_result result = load(text);
    ASSERT_EQ(result.code, 0) << result.error.reason;
    expect_example_loaded();
  }
}

TEST(GraphReader, AcceptedOddities) {
  // A letter inside the tables but at or above the count is stored, and
  // the loading says so: the first such record and how many there are.
  load_result beyond = load("3\n4\n0\n-4\nA B 1 0 5\n\nA D 1 0 5\nE C 1 0 1\nD D 2 0 1\n");
  ASSERT_EQ(beyond.code, 0);
  EXPECT_EQ(k[0][3][1], 5);
  EXPECT_EQ(k[4][2][1], 1);
  EXPECT_EQ(beyond.beyond.records, 3);
  EXPECT_EQ(beyond.beyond.first_line, 7);
  EXPECT_EQ(beyond.beyond.first_from, 0);
  EXPECT_EQ(beyond.beyond.first_to, 3);
  EXPECT_EQ(load("3\n4\n0\n-4\nA C 1 0 5\n").beyond.records, 0);
  // The five-node layout has no count to pass.
  EXPECT_EQ(load("0 0 0 0 0\nE D 1 0 1\n", graph_layout::five_nodes).beyond.records, 0);
  // The count and supplies only: every pair has bounds 0 and 0.
  ASSERT_EQ(load("2\n0\n0\n").code, 0);
  EXPECT_EQ(k[0][1][1], 0);
  // Loading starts from zero tables.
  ASSERT_EQ(load(example).code, 0);
  ASSERT_EQ(load("3\n4\n0\n-4\n").code, 0);
  EXPECT_EQ(k[0][1][1], 0);
  EXPECT_EQ(c[0][2], 0);
}

TEST(GraphReader, FiveNodeLayoutHasNoCountAndNoZeroSumTest) {
  load_result result = load("2 0 0 -2 0\nAB 1 0 2\nE A 3 0 1\n", graph_layout::five_nodes);
  ASSERT_EQ(result.code, 0) << result.error.reason;
  EXPECT_EQ(nnodi, MAX_NODI);
  EXPECT_EQ(f[0], 2);
  EXPECT_EQ(f[3], -2);
  EXPECT_EQ(k[0][1][1], 2);
  EXPECT_EQ(c[4][0], 3);
  EXPECT_EQ(load("1 1 1 1 1\n", graph_layout::five_nodes).code, 0);
  // A node count in front is read as the first supply.
  ASSERT_EQ(load("3\n4\n0\n-4\n0\n", graph_layout::five_nodes).code, 0);
  EXPECT_EQ(f[0], 3);
}

TEST(GraphReader, CodesOfTheLoadingChecks) {
  expect_codes({
      // Above MAX_NODI: nothing more is read, even text that is no number.
      {"6\nzzz\n", 3, 0, ""},
      // A count of 0 or below: the reason of a DIMACS file's count.
      {"0\nA B 1 2 3\n", 6, 1, "numero dei nodi \"0\" minore di 1"},
      {"\n-2\nB A 1 0 1\n", 6, 2, "numero dei nodi \"-2\" minore di 1"},
      {"-0\n", 6, 1, "numero dei nodi \"-0\" minore di 1"},
      {"5\n0\n0\n0\n0\n0\n", 0, 0, ""},
      // Supplies that do not sum to zero, tested before any record.
      {"3\n3\n0\n-2\nA B x\n", 4, 0, ""},
      {"3\n3\n0\n-3\n", 0, 0, ""},
      // The exact sum counts, not its 16-bit wrap.
      {"3\n32767\n32767\n2\n", 4, 0, ""},
      {"4\n20000\n20000\n-20000\n-20000\n", 6, 3,
       "la somma dei flussi positivi dei nodi (40000) supera 32767"},
      // Text that the model cannot hold.
      {"", 6, 1, "numero atteso, il file finisce prima"},
      {"3\n4\n0\n", 6, 3, "numero atteso, il file finisce prima"},
      {"3\n4\nquattro\n-4\n", 6, 3, "numero atteso al posto di \"quattro\""},
      {"3\n4\n-\n-4\n", 6, 3, "numero atteso al posto di \"-\""},
      {"3\n4\n0\n-4\nA B 2 0\n", 6, 5, "numero atteso, il file finisce prima"},
      {"3\n4\n0\n-4\nA\n", 6, 5, "nodo atteso, il file finisce prima"},
      {"3\n4\n0\n-4\nA F 2 0 3\n", 6, 5, "nodo \"F\" non valido, i nodi vanno da A a E"},
      {"3\n4\n0\n-4\na b 2 0 3\n", 6, 5, "nodo \"a\" non valido, i nodi vanno da A a E"},
      {"3\n4\n0\n-4\n1 2 2 0 3\n", 6, 5, "nodo \"1\" non valido, i nodi vanno da A a E"},
      {"3\n4\n0\n-4\nA B 2 0 3\n\x01 B 1 0 1\n", 6, 6,
       "nodo \"\\x01\" non valido, i nodi vanno da A a E"},
      {"3\n4\n0\n-4\nA B 2 0 32768\n", 6, 5,
       "numero \"32768\" fuori dall'intervallo da -32768 a 32767"},
      {"3\n4\n0\n-4\nA B 2 -32769 3\n", 6, 5,
       "numero \"-32769\" fuori dall'intervallo da -32768 a 32767"},
      {"3\n123456789012345678901234567890\n", 6, 2,
       "numero \"123456789012345678901234567890\" fuori dall'intervallo da -32768 a 32767"},
      {"3\n4\n0\n-4\nA B 2.5 0 3\n", 6, 5, "numero atteso al posto di \".5\""},
      {"3\n4\n0\n-4\nA B 2 0 3 \v\n", 6, 5, "nodo \"\\x0B\" non valido, i nodi vanno da A a E"},
  });
  // Bounds at the 16-bit limits are numbers like any other.
  EXPECT_EQ(load("2\n0\n0\nA B 1 -32768 32767\n").code, 0);
}

TEST(GraphReader, BoundSumsAreExact) {
  ASSERT_EQ(load("3\n0\n0\n0\nA B 0 1 20000\nA C 0 2 12766\nB C 0 -5 7\n").code, 0);
  load_result sums = set_bound_sums(32766);
  ASSERT_EQ(sums.code, 0) << sums.error.reason;
  EXPECT_EQ(f_out[0][0], 3);
  EXPECT_EQ(f_out[0][1], 32766);
  EXPECT_EQ(f_out[1][0], -5);
  EXPECT_EQ(f_out[1][1], 7);
  EXPECT_EQ(f_out[2][1], 0);

  ASSERT_EQ(load("3\n0\n0\n0\nA B 0 1 20000\n\nA C 0 2 12767\n").code, 0);
  sums = set_bound_sums(32766);
  EXPECT_EQ(sums.code, 6);
  EXPECT_EQ(sums.error.line, 7);
  EXPECT_EQ(sums.error.reason,
            "la somma dei limiti superiori degli archi uscenti da A (32767) supera 32766");

  ASSERT_EQ(load("2\n0\n0\nB A 0 -20000 0\nB B 0 -20000 0\n").code, 0);
  sums = set_bound_sums(32766);
  EXPECT_EQ(sums.code, 6);
  EXPECT_EQ(sums.error.line, 5);
  EXPECT_EQ(sums.error.reason,
            "la somma dei limiti inferiori degli archi uscenti da B (-40000) scende sotto -32768");
}

namespace {

// The graph tables as loaded, for comparing two loads.
struct tables {
  int nodes;
  std::string cells;
};

tables loaded_tables() {
  std::string cells(reinterpret_cast<const char*>(f), sizeof f);
  cells.append(reinterpret_cast<const char*>(c), sizeof c);
  cells.append(reinterpret_cast<const char*>(k), sizeof k);
  return {nnodi, cells};
}

}  // namespace

TEST(GraphReader, DimacsFilesLoadAsTheirLetterFiles) {
  struct Case {
    const char* dimacs;
    const char* letters;
  } cases[] = {
      // Nodes without an n line supply 0; the order of the lines is free
      // after p, and comments and blank lines stand anywhere.
      {"c example\np min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 2\na 2 3 0 5 1\na 1 3 1 4 6\n", example},
      {"\n  c\r\np\tmin 3 3\r\na 1 3 1 4 6\r\n\nc between\na 2 3 0 5 1\nn 3 -4\n"
       "a  1  2  0  3  2 \nn 1 +4",
       example},
      // A loop is stored like any arc; negative lower bounds and costs, the
      // 16-bit limits and the node limit as in the letter layout.
      {"p min 5 3\nn 5 -7\nn 2 7\na 2 2 -3 9 -1\na 2 5 -32768 32767 -32768\na 5 1 0 0 0\n",
       "5 0 7 0 0 -7 BB -1 -3 9 BE -32768 -32768 32767 EA 0 0 0"},
      // A problem without arcs.
      {"p min 2 0\n", "2 0 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dimacs);
    load_result result = load(c.letters);
    ASSERT_EQ(result.code, 0) << result.error.reason;
    tables letters = loaded_tables();
    result = load(c.dimacs);
    ASSERT_EQ(result.code, 0) << result.error.reason;
    tables dimacs = loaded_tables();
    EXPECT_EQ(dimacs.nodes, letters.nodes);
    EXPECT_TRUE(dimacs.cells == letters.cells);
  }
  // The bound checks name the line of the a line.
  ASSERT_EQ(load("p min 3 2\nc\na 1 2 1 20000 0\n\na 1 3 2 12767 0\n").code, 0);
  load_result sums = set_bound_sums(32766);
  EXPECT_EQ(sums.code, 6);
  EXPECT_EQ(sums.error.line, 5);
}

TEST(GraphReader, CodesOfDimacsFiles) {
  expect_codes({
      // A first word that merely begins with c or p is read as the letter
      // layout, as before.
      {"cat 3\n", 6, 1, "numero atteso al posto di \"cat\""},
      {"\n pmin 2 0\n", 6, 2, "numero atteso al posto di \"pmin\""},
      // Node limit (nothing more read), supplies.
      {"p min 6 0\nzzz\n", 3, 0, ""},
      {"p min 99999999999999999999 0\n", 3, 0, ""},
      {"p min 2 0\nn 1 3\nn 2 -2\n", 4, 0, ""},
      {"p min 3 0\nn 1 20000\nn 3 -40000\n", 6, 3,
       "numero \"-40000\" fuori dall'intervallo da -32768 a 32767"},
      {"p min 4 0\nn 1 20000\nn 2 -20000\nn 4 20000\nn 3 -20000\n", 6, 4,
       "la somma dei flussi positivi dei nodi (40000) supera 32767"},
      // The layout.
      {"", 6, 1, "numero atteso, il file finisce prima"},
      {"c nothing else\n\n", 6, 1, "il file finisce senza la riga p"},
      {"c\na 1 2 0 1 0\np min 2 1\n", 6, 2, "la riga p deve precedere le righe n e a"},
      {"p min 2 0\nx 1 2\n", 6, 2, "tipo di riga \"x\" sconosciuto, si attende c, p, n o a"},
      {"p min 2 0\ncomment\n", 6, 2,
       "tipo di riga \"comment\" sconosciuto, si attende c, p, n o a"},
      {"p max 2 0\n", 6, 1, "problema \"max\" non previsto, si attende \"min\""},
      {"p\n", 6, 1, "la riga finisce dove si attende il tipo di problema"},
      {"p min 2\n", 6, 1, "la riga finisce dove si attende il numero degli archi"},
      {"p min 2 0\np min 2 0\n", 6, 2, "seconda riga p, la prima alla riga 1"},
      {"p min 0 0\n", 6, 1, "numero dei nodi \"0\" minore di 1"},
      {"p min 2 -1\n", 6, 1, "numero degli archi \"-1\" minore di 0"},
      {"p min 2 0 0\n", 6, 1, "testo in eccesso alla fine della riga: \"0\""},
      {"p min 2 2\na 1 2 0 1 0\n", 6, 2, "righe a nel file: 1, archi annunciati dalla riga p: 2"},
      {"p min 2 1\na 1 2 0 1 0\na 2 1 0 1 0\n", 6, 3,
       "righe a oltre gli archi annunciati dalla riga p (1)"},
      {"p min 2 1\na 1 2 0 1\n", 6, 2, "la riga finisce dove si attende il costo dell'arco"},
      {"p min 2 0\nn 1\n", 6, 2, "la riga finisce dove si attende il flusso del nodo"},
      {"p min 2 0\nn 1 0\nn 1 0\n", 6, 3, "secondo flusso del nodo 1, il primo alla riga 2"},
      {"p min 2 0\nn 3 0\n", 6, 2, "nodo \"3\" non valido, i nodi vanno da 1 a 2"},
      {"p min 2 1\na 0 1 0 1 0\n", 6, 2, "nodo \"0\" non valido, i nodi vanno da 1 a 2"},
      {"p min 2 1\na 1 B 0 1 0\n", 6, 2, "numero atteso al posto di \"B\""},
      {"p min 2 1\na 1 2 0 1.5 0\n", 6, 2, "numero atteso al posto di \"1.5\""},
      {"p min 2 1\na 1 2 0 1 -\n", 6, 2, "numero atteso al posto di \"-\""},
      {"p min 2 1\na 1 2 0 1 2-\n", 6, 2, "numero atteso al posto di \"2-\""},
      {"p min 2 1\na 1 2 \x01 1 0\n", 6, 2, "numero atteso al posto di \"\\x01\""},
      {"p min 2 1\na 1 2 3 2 0\n", 6, 2, "limite inferiore \"3\" sopra la portata \"2\""},
      {"p min 2 1\na 1 2 0 32768 0\n", 6, 2,
       "numero \"32768\" fuori dall'intervallo da -32768 a 32767"},
      {"p min 2 1\na 1 2 0 1 123456789012345678901234567890123456789\n", 6, 2,
       "numero \"12345678901234567890123456789012...\" fuori dall'intervallo da -32768 a 32767"},
      {"p min 2 1\na 1 2 0 1 -" + std::string(400, '0') + "\n", 6, 2, "numero troppo lungo"},
      // One arc per ordered pair: a second one is no silent replacement.
      {"p min 2 3\na 1 2 0 1 0\na 2 1 0 1 0\nc\na 1 2 0 1 5\n", 6, 5,
       "secondo arco da 1 a 2 (AB), il primo alla riga 2: un solo arco per coppia di nodi"},
  });
}
