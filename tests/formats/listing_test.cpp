// The reader of the solvers' listings: which block it keeps, both character
// sets, blank input as no listing, and the listings it refuses, with the line
// it blames.
#include "formats/listing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "formats/listing_text.h"

namespace {

using formats::listing;
using formats::listing_error;
using formats::read_listing;
using formats::solver;

const std::string velda3_run =
    "Passata 1 di 2. ESC per fermare.\n"
    "Soluzione N. 1\n\n0\t2\t\n0\t0\t\n\n"
    "Passata 2 di 2. ESC per fermare.\n"
    "Soluzione N. 2\n\n0\t1\t\n-1\t0\t\n\n";

// The second argument of read_listing picks the block: 0 the last one, any other number the block
// of that number. One text is read with 0, 1 and 3 to show the three outcomes.
TEST(ListingReader, KeepsTheLastBlockOrTheOneAskedFor) {
  listing last = read_listing(velda3_run, 0).value();
  EXPECT_EQ(last.program, solver::velda3);
  EXPECT_EQ(last.blocks, 2);
  // ASSERT rather than EXPECT, because the lines below go through chosen, and the test must stop
  // here when no block was kept.
  ASSERT_TRUE(last.chosen);
  EXPECT_EQ(last.chosen->number, 2);
  EXPECT_EQ(last.chosen->line, 8);
  // The parentheses around the matrix are needed: the preprocessor does not group by braces, so
  // its commas would otherwise split the macro's arguments.
  EXPECT_EQ(last.chosen->flows, (formats::matrix{{0, 1}, {-1, 0}}));

  listing first = read_listing(velda3_run, 1).value();
  ASSERT_TRUE(first.chosen);
  EXPECT_EQ(first.chosen->flows, (formats::matrix{{0, 2}, {0, 0}}));

  // A number past the last block is no error: the listing is still returned, with blocks counted,
  // but chosen stays empty. A caller has to check chosen even after a successful read.
  EXPECT_FALSE(read_listing(velda3_run, 3)->chosen);
  // Blank lines only: no listing at all.
  EXPECT_FALSE(read_listing(" \n\t\n\n", 0));
  // A run stopped with ESC keeps its blocks.
  EXPECT_EQ(read_listing(velda3_run + "\nInterrotto dall'utente.\n", 0).value().blocks, 2);
}

// velda2 opens with a matrix of costs, which goes to costs and does not count as a block, so
// blocks is 1 although the text holds two matrices. Its block header is worded like velda3's, so
// only the opening line tells the two programs apart.
TEST(ListingReader, TakesVelda2InBothCharacterSetsAndCarriageReturns) {
  const std::string body = " di flusso\n\n0\t3\t\n0\t0\t\n\nSoluzione N. 1\n\n0\t2\t\n0\t0\t\n\n";
  // The last letter of the opening line's "unità" is the single byte 0x85 in code page 437 and the
  // two bytes 0xC3 0xA0 in UTF-8. Both spellings must lead to the same listing.
  for (const std::string& a_grave : {std::string("\x85"), std::string("\xc3\xa0")}) {
    listing l = read_listing("Matrice dei dei costi per unit" + a_grave + body, 0).value();
    EXPECT_EQ(l.program, solver::velda2);
    EXPECT_EQ(l.costs, (formats::matrix{{0, 3}, {0, 0}}));
    EXPECT_EQ(l.blocks, 1);
  }
  std::string crlf;
  // The range of a string literal includes its terminating zero, hence the test for it in the
  // body: a zero byte appended to the text would stand as an extra line after the last line feed.
  for (char ch : "Inizio ricerca. ESC per fermare.\nSpanning tree N. 1\n\n0\t3\t\n0\t0\t\n\n") {
    if (ch == '\n') crlf += '\r';
    if (ch != '\0') crlf += ch;
  }
  listing tree = read_listing(crlf, 0).value();
  EXPECT_EQ(tree.program, solver::marbin2);
  EXPECT_EQ(tree.blocks, 1);
}

// Lines between the title and "Risultato:" are progress. The reader takes the size from the one
// that gives it and passes over the others, even a row of numbers that looks like a matrix.
TEST(ListingReader, ReadsFlowsResultAfterAnyProgressLines) {
  const std::string run =
      "\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n"
      "Elaborazione del file dati g, il problema \xc3\xa8 riconducibile\n"
      "ad un sitema di 3 equazioni in 7 incognite.\n\n"
      "FASE I ......... OK\n\n0.000\t1.000\t\n\nVariabili in base:\t4\t\n\n"
      "Risultato:\nArco (1,3)\t= 1.000\nArco (2,3)\t= -0.000\n\nCosto: 9.000\n\n"
      "Operazioni di pivot eseguite: 3\n";
  listing l = read_listing(run, 0).value();
  EXPECT_EQ(l.program, solver::flow);
  EXPECT_EQ(l.equations, 3);
  EXPECT_EQ(l.unknowns, 7);
  ASSERT_TRUE(l.has_result);
  ASSERT_EQ(l.arcs.size(), 2u);
  EXPECT_EQ(l.arcs[0].from, 1);
  EXPECT_EQ(l.arcs[0].to, 3);
  EXPECT_EQ(l.arcs[0].text, "1.000");
  // The value of "-0.000" is compared as a number, and negative zero equals 0.0, so this holds
  // whichever sign of zero the reader stores.
  EXPECT_EQ(l.arcs[1].value, 0.0);
  EXPECT_EQ(l.arcs[1].line, 15);
  EXPECT_EQ(l.cost, "9.000");

  // A run that failed has no result, which is not a malformed listing.
  listing failed = read_listing(
                       "\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n"
                       "FASE I ...... FAILED\n\nTrovata regione illimitata nel simplesso.\n",
                       0)
                       .value();
  EXPECT_FALSE(failed.has_result);

  // Counts past 2^62 (here 2^63 and more, which no 64-bit sum holds) are no
  // size line: the counts stay unknown.
  std::string huge = run;
  // Only the digit 3 is replaced, so the line keeps its wording and differs in nothing but the
  // size of the number. It is then passed over like any other progress line: equations stays at
  // -1, its value for unknown, and the result further down is still read.
  huge.replace(huge.find("3 equazioni"), 1, "22222222222222222222");
  listing too_big = read_listing(huge, 0).value();
  EXPECT_EQ(too_big.equations, -1);
  EXPECT_TRUE(too_big.has_result);
}

// flow -r on a graph without a feasible flow, up to its cut line.
const std::string failed_network_run =
    "\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n"
    "Simplesso su rete ...................................... FAILED\n\n"
    "Impossibile trovare una soluzione base in FASE I.\n";

// The cut line is optional and belongs to a run without a result. An empty cut_nodes therefore
// means that the listing named no cut, not that the cut had no nodes: a cut line without nodes is
// refused among the malformed cases.
TEST(ListingReader, TakesTheCutThatEndsAFailedRun) {
  const listing l = read_listing(failed_network_run + "Nodi del taglio: 2 5 17\n\n", 0).value();
  EXPECT_EQ(l.program, solver::flow);
  EXPECT_FALSE(l.has_result);
  EXPECT_EQ(l.cut_nodes, (std::vector<int>{2, 5, 17}));
  // Without the cut line there is none.
  EXPECT_TRUE(read_listing(failed_network_run, 0).value().cut_nodes.empty());
}

TEST(ListingReader, ReadsANetworkListingOfFlowR) {
  // As flow -r writes it: the network's size, no pivot count, more decimals
  // where the data's scale needs them.
  const std::string run =
      "\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n"
      "Elaborazione del file dati g, il problema \x8a riconducibile\n"
      "ad una rete di 3 nodi e 4 archi.\n\n"
      "Epsilon di macchina: 1e-07\n\n"
      "Calcolo in interi a 128 bit: i dati scalati non stanno in interi a 64 bit.\n\n"
      "Simplesso su rete ...................................... OK\n\n"
      "Risultato:\nArco (1,2)\t= 4.0000\nArco (1,2)\t= 2.5000\nArco (2,3)\t= 6.5000\n\n"
      "Costo: 14.00000\n";
  // Arc (1,2) appears twice because the graph has two parallel arcs. Each line gives its own entry
  // in the listing's order, so code that uses arcs must not take the pair of nodes as a unique
  // key.
  listing l = read_listing(run, 0).value();
  EXPECT_EQ(l.program, solver::flow);
  EXPECT_TRUE(l.network);
  EXPECT_EQ(l.nodes, 3);
  EXPECT_EQ(l.arc_count, 4);
  // The two kinds of size exclude each other here: a network line fills nodes and arc_count and
  // leaves the dense method's equations at -1.
  EXPECT_EQ(l.equations, -1);
  ASSERT_TRUE(l.has_result);
  ASSERT_EQ(l.arcs.size(), 3u);
  // The text is kept with the decimals it was written with, four here against three in a dense
  // listing, beside the parsed value. The cost has its own count, five in this run.
  EXPECT_EQ(l.arcs[1].text, "2.5000");
  EXPECT_EQ(l.arcs[1].value, 2.5);
  EXPECT_EQ(l.arcs[2].line, 16);
  EXPECT_EQ(l.cost, "14.00000");
  // The dense method's listing is no network's.
  EXPECT_FALSE(read_listing("SOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO "
                            "ORIENTATO.\nad un sitema di 3 equazioni in 7 incognite.\n",
                            0)
                   ->network);
}

// The listing of flow -p on its example, dense or -r.
std::string potentials_run(bool network, const std::string& bound) {
  // The two forms differ in three places: the size line, the pivot count, which only the dense
  // method prints, and the header over the reduced costs. Without the pivot count two empty lines
  // separate the cost from the potentials, and the reader has to take both spacings.
  return std::string("\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n") +
         (network ? "ad una rete di 3 nodi e 3 archi.\n\n"
                  : "ad un sitema di 3 equazioni in 7 incognite.\n\n") +
         "Risultato:\nArco (1,3)\t= 1.000\nArco (2,3)\t= 3.000\nArco (1,2)\t= 3.000\n\n"
         "Costo: 9.000\n\n" +
         (network ? "" : "Operazioni di pivot eseguite: 3\n") +
         "\nPotenziali dei nodi:\n"
         "Potenziale del nodo 1\t= 3.000\nPotenziale del nodo 2\t= 1.000\n"
         "Potenziale del nodo 3\t= 0.000\n\n" +
         (network ? "Archi con costo ridotto non nullo:\n" : "Archi fuori base:\n") +
         "Arco (1,2)\tcosto ridotto -1.000, " + bound + "\n";
}

// All four pairs of method and character set must give the same values. Potentials are stored by
// position, so the entry at index 0 is node 1's.
TEST(ListingReader, ReadsThePotentialsOfFlowP) {
  for (const bool network : {false, true}) {
    // The a-grave in code page 437 and in UTF-8.
    for (const std::string bound : {"alla capacit\x85", "alla capacit\xc3\xa0"}) {
      // Names the method in a failure message, since the same checks run in every turn of the
      // loops.
      SCOPED_TRACE(network ? "-r" : "dense");
      listing l = read_listing(potentials_run(network, bound), 0).value();
      ASSERT_TRUE(l.has_potentials);
      EXPECT_EQ(l.potentials, (std::vector<std::string>{"3.000", "1.000", "0.000"}));
      EXPECT_EQ(l.potential_values, (std::vector<double>{3, 1, 0}));
      ASSERT_EQ(l.reduced_costs.size(), 1u);
      EXPECT_EQ(l.reduced_costs[0].from, 1);
      EXPECT_EQ(l.reduced_costs[0].to, 2);
      EXPECT_EQ(l.reduced_costs[0].text, "-1.000");
      EXPECT_EQ(l.reduced_costs[0].value, -1.0);
      // The expected bound is the code page 437 spelling in both turns: the reader brings the
      // UTF-8 form to it, so code that compares bounds needs one spelling only.
      EXPECT_EQ(l.reduced_costs[0].bound, "alla capacit\x85");
    }
  }
  // Without -p, none.
  const std::string dense = potentials_run(false, "a zero");
  // The cut falls before the line feed that precedes "Potenziali", so the text left ends with the
  // complete pivot line and its own line feed.
  const std::string without_potentials = dense.substr(0, dense.find("\nPotenziali"));
  EXPECT_FALSE(read_listing(without_potentials, 0)->has_potentials);
  // A basis that forms no tree: the one line.
  const std::string singular =
      "SOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\nRisultato:\n\n"
      "Costo: 0.000\n\nPotenziali non calcolabili: la base finale non forma un albero.\n";
  listing l = read_listing(singular, 0).value();
  // has_potentials with an empty list tells this case, where potentials were asked for and could
  // not be computed, from a run without them, where the flag is false.
  EXPECT_TRUE(l.has_potentials);
  EXPECT_TRUE(l.potentials.empty());
}

// Three blocks cover the three forms: cost right under the matrix, cost after the empty line, and
// no cost. The same text is read once for each block.
TEST(ListingReader, TakesACostLineUnderABlock) {
  // Right under the matrix, or after its empty line; only the chosen block
  // keeps its cost.
  const std::string run =
      "Passata 1 di 1. ESC per fermare.\n"
      "Soluzione N. 1\n\n0\t2\t\n0\t0\t\nCosto: 6\n\n"
      "Soluzione N. 2\n\n0\t1\t\n-1\t0\t\n\nCosto: -1234567890123\n\n"
      "Soluzione N. 3\n\n0\t0\t\n0\t0\t\n\n";
  listing first = read_listing(run, 1).value();
  ASSERT_TRUE(first.chosen);
  EXPECT_TRUE(first.chosen->has_cost);
  EXPECT_EQ(first.chosen->cost, 6);
  listing second = read_listing(run, 2).value();
  ASSERT_TRUE(second.chosen);
  EXPECT_TRUE(second.chosen->has_cost);
  // A cost of this size does not fit in 32 bits, so the check fails if the reader or the field
  // narrows it.
  EXPECT_EQ(second.chosen->cost, -1234567890123);
  listing last = read_listing(run, 0).value();
  EXPECT_EQ(last.blocks, 3);
  ASSERT_TRUE(last.chosen);
  // The last block has no cost line. A cost left over from block 2 while the reader moves on would
  // show up here.
  EXPECT_FALSE(last.chosen->has_cost);
}

// The closing lines name a best block and a number of flows, but they are neither blocks nor costs
// of a block: blocks stays 2, and the chosen block keeps the -3 of its own cost line. They may
// also follow the line of a stopped run, where a further block would be refused.
TEST(ListingReader, TakesTheClosingLinesOfACostListing) {
  const std::string blocks =
      "Passata 1 di 1. ESC per fermare.\n"
      "Soluzione N. 1\n\n0\t2\t\n0\t0\t\nCosto: 6\n\n"
      "Soluzione N. 2\n\n0\t1\t\n-1\t0\t\nCosto: -3\n\n";
  for (const std::string& end :
       {std::string("Soluzione di costo minimo: N. 2, costo -3.\nFlussi distinti elencati: 2.\n"),
        std::string("Interrotto dall'utente.\nSoluzione di costo minimo finora: N. 2, costo -3.\n"
                    "Flussi distinti elencati: 2.\n")}) {
    listing l = read_listing(blocks + end, 0).value();
    EXPECT_EQ(l.blocks, 2) << end;
    ASSERT_TRUE(l.chosen) << end;
    EXPECT_EQ(l.chosen->cost, -3) << end;
  }
  // A run that listed nothing is still a listing, so the result has a value and only chosen is
  // empty. Blank input, in contrast, gives no value at all.
  EXPECT_FALSE(
      read_listing("Passata 1 di 1. ESC per fermare.\nNessuna soluzione elencata.\n", 0)->chosen);
}

// The solvers' tables are 16-bit: both ends of the range are entries.
TEST(ListingReader, TakesEntriesOverTheWholeSixteenBitRange) {
  // The nearest values outside, 32768 and -32769, are refused in the table of malformed cases, so
  // the two tests together fix both limits exactly.
  const listing l = read_listing(
                        "Passata 1 di 1. ESC per fermare.\n"
                        "Soluzione N. 1\n\n0\t32767\t\n-32768\t0\t\n\n",
                        0)
                        .value();
  ASSERT_TRUE(l.chosen);
  EXPECT_EQ(l.chosen->flows, (formats::matrix{{0, 32767}, {-32768, 0}}));
}

// One refused text with what the error must say about it. The name only labels failures.
struct malformed_case {
  const char* name;
  std::string text;
  // Counted from 1 over the whole text, the opening lines that the case puts in front included.
  int line;
  // A part of the reason, not all of it, so the wording around it may change. Accented letters are
  // written as their code page 437 bytes, 0x8A for è and 0x97 for ù, because that is how the
  // reader's reasons hold them.
  const char* reason_part;
};

TEST(ListingReader, RefusesWhatIsNoListing) {
  const std::string marbin2 = "Inizio ricerca. ESC per fermare.\n";
  const std::string flow =
      "SOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\nRisultato:\n";
  const std::string failed_run = failed_network_run;
  const malformed_case cases[] = {
      {"another program", "Hello\n", 1, "non apre un listato"},
      {"cut inside a block", marbin2 + "Spanning tree N. 1\n\n0\t3\t\n", 4, "finisce dentro"},
      {"no empty line after the header", marbin2 + "Spanning tree N. 1\n0\t3\t\n", 3,
       "manca la riga vuota"},
      {"out of sequence", marbin2 + "Spanning tree N. 2\n\n0\t\n\n", 2, "fuori sequenza"},
      {"entry without its tab", marbin2 + "Spanning tree N. 1\n\n0\t3\n0\t0\t\n\n", 4,
       "seguiti da una tabulazione"},
      {"rows of two lengths", marbin2 + "Spanning tree N. 1\n\n0\t3\t\n0\t\n\n", 5, "righe prima"},
      {"not square", marbin2 + "Spanning tree N. 1\n\n0\t3\t\n\n", 5, "non \x8a quadrata"},
      {"blocks of two sizes",
       marbin2 + "Spanning tree N. 1\n\n0\t\n\nSpanning tree N. 2\n\n0\t1\t\n0\t0\t\n\n", 6,
       "i blocchi prima"},
      {"entry beyond 16 bits", marbin2 + "Spanning tree N. 1\n\n32768\t\n\n", 4, "tabulazione"},
      {"entry below 16 bits", marbin2 + "Spanning tree N. 1\n\n-32769\t\n\n", 4, "tabulazione"},
      {"stray line", marbin2 + "Spanning tree N. 1\n\n0\t\n\nciao\n", 6, "non \x8a di un blocco"},
      {"pass line in marbin2", marbin2 + "Passata 1 di 2. ESC per fermare.\n", 2, "marbin2"},
      {"text after the stop", marbin2 + "Interrotto dall'utente.\nSpanning tree N. 1\n", 3,
       "testo dopo"},
      {"block after the closing lines",
       marbin2 + "Spanning tree N. 1\n\n0\t\n\nSoluzione di costo minimo: N. 1, costo 0.\n"
                 "Spanning tree N. 2\n\n0\t\n\n",
       7, "dopo le righe finali"},
      {"closing line cut",
       marbin2 + "Spanning tree N. 1\n\n0\t\n\nSoluzione di costo minimo: N. 1\n", 6,
       "non \x8a di un blocco"},
      {"flow arc line", flow + "Arco 1,2\t= 1.000\n", 3, "non \x8a un arco"},
      {"flow value", flow + "Arco (1,2)\t= 1e3\n", 3, "non valido"},
      {"flow without cost", flow + "Arco (1,2)\t= 1.000\n\n", 4, "costo"},
      {"endless line", flow.substr(0, 69) + std::string((1 << 24) + 1, '0'), 2, "pi\x97 lunga"},
      {"flow trailing text", flow + "\nCosto: 1.000\n\nfine\n", 6, "non \x8a del risultato"},
      // A cost line cut short, or any other text in it.
      {"cost cut in its integer part", flow + "\nCosto: 9", 4, "costo \"9\" non valido"},
      {"cost cut in its decimals", flow + "\nCosto: 92.5", 4, "costo \"92.5\" non valido"},
      {"cost that is no number", flow + "\nCosto: banana\n", 4, "costo \"banana\" non valido"},
      {"cost with text after it", flow + "\nCosto: 9.000 euro\n", 4, "non valido"},
      {"cost of no digits", flow + "\nCosto: -.000\n", 4, "non valido"},
      {"flow value cut short", flow + "Arco (1,2)\t= 3.00\n\nCosto: 1.000\n", 3, "non valido"},
      {"flow value of two points", flow + "Arco (1,2)\t= 3.0.00\n", 3, "non valido"},
      // The cut of a run without a feasible flow: ascending nodes, one blank apart, last.
      {"cut out of order", failed_run + "Nodi del taglio: 1 3 2\n", 7, "nodi del taglio"},
      {"cut of two blanks", failed_run + "Nodi del taglio: 1  3\n", 7, "nodi del taglio"},
      {"cut of no node", failed_run + "Nodi del taglio: \n", 7, "nodi del taglio"},
      {"cut with node 0", failed_run + "Nodi del taglio: 0 1\n", 7, "nodi del taglio"},
      {"text after the cut", failed_run + "Nodi del taglio: 1\n\nfine\n", 9, "segue i nodi"},
      // Costs of the integer solvers' blocks: one a block, an integer, in
      // its place.
      {"two cost lines", marbin2 + "Spanning tree N. 1\n\n0\t\nCosto: 1\n\nCosto: 1\n", 7,
       "non \x8a di un blocco"},
      {"cost of no integer", marbin2 + "Spanning tree N. 1\n\n0\t\n\nCosto: 1.5\n", 6,
       "non \x8a di un blocco"},
      {"text after the cost", marbin2 + "Spanning tree N. 1\n\n0\t\nCosto: 1\nciao\n", 6,
       "manca la riga vuota dopo la riga del costo"},
      {"cost before any block", marbin2 + "Costo: 1\n", 2, "non \x8a di un blocco"},
      // The lines of flow -p.
      {"potential out of order",
       flow + "\nCosto: 1.000\n\nPotenziali dei nodi:\nPotenziale del nodo 2\t= 0.000\n", 7,
       "potenziale del nodo 1"},
      {"potential cut short",
       flow + "\nCosto: 1.000\n\nPotenziali dei nodi:\nPotenziale del nodo 1\t= 0.0\n", 7,
       "potenziale \"0.0\" non valido"},
      {"potentials without their end",
       flow + "\nCosto: 1.000\n\nPotenziali dei nodi:\nPotenziale del nodo 1\t= 0.000\n", 7,
       "finisce dentro i potenziali"},
      {"the network's header in a dense listing",
       flow + "\nCosto: 1.000\n\nPotenziali dei nodi:\nPotenziale del nodo 1\t= 0.000\n\n"
              "Archi con costo ridotto non nullo:\n",
       9, "manca la riga \"Archi fuori base:\""},
      {"reduced cost without its bound",
       flow + "\nCosto: 1.000\n\nPotenziali dei nodi:\nPotenziale del nodo 1\t= 0.000\n\n"
              "Archi fuori base:\nArco (1,1)\tcosto ridotto 1.000\n",
       10, "non valido"},
      {"unknown bound",
       flow + "\nCosto: 1.000\n\nPotenziali dei nodi:\nPotenziale del nodo 1\t= 0.000\n\n"
              "Archi fuori base:\nArco (1,1)\tcosto ridotto 1.000, in base\n",
       10, "non valido"},
      {"potentials twice",
       flow + "\nCosto: 1.000\n\nPotenziali non calcolabili: no.\nPotenziali dei nodi:\n", 7,
       "non \x8a del risultato"},
  };
  for (const malformed_case& c : cases) {
    try {
      read_listing(c.text, 0);
      // Reached only when the read did not throw. ADD_FAILURE is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << c.name << ": read as a listing";
    } catch (const listing_error& error) {
      // The reason is printed with a wrong line, because a case may be refused by a different rule
      // from the one it was written for.
      EXPECT_EQ(error.line, c.line) << c.name << ": " << error.reason;
      EXPECT_NE(error.reason.find(c.reason_part), std::string::npos)
          << c.name << ": " << error.reason;
    }
  }
}

// The literal parts of a line, as the reader matches them, skip each
// conversion whole (flags, width, precision, length), and join makes one text
// of a line and its line feeds.
TEST(ListingText, LiteralTextLiesBetweenTheConversions) {
  using formats::listing_text::literal_part;
  // Three conversions give four parts, numbered from 0. A format that ends in a conversion has an
  // empty last part, so part 3 exists and is "".
  constexpr std::string_view arc = "Arco (%d,%d)\t= %s";
  // constexpr makes the compiler evaluate literal_part, so this also fails to build if the
  // function can no longer run at compile time.
  constexpr std::string_view arc_parts[] = {literal_part(arc, 0), literal_part(arc, 1),
                                            literal_part(arc, 2), literal_part(arc, 3)};
  EXPECT_EQ(arc_parts[0], "Arco (");
  EXPECT_EQ(arc_parts[1], ",");
  EXPECT_EQ(arc_parts[2], ")\t= ");
  EXPECT_EQ(arc_parts[3], "");
  // Each conversion here has something a plain skip of two characters would get wrong: a flag,
  // width, precision and length in the first, two length letters in the second, one in the third.
  // Parts 0 and 3 are empty because a conversion opens the text and two others touch.
  constexpr std::string_view wide = "%-12.3Lf|%lld nodi, %zu%s.";
  constexpr std::string_view wide_parts[] = {literal_part(wide, 0), literal_part(wide, 1),
                                             literal_part(wide, 2), literal_part(wide, 3),
                                             literal_part(wide, 4)};
  EXPECT_EQ(wide_parts[0], "");
  EXPECT_EQ(wide_parts[1], "|");
  EXPECT_EQ(wide_parts[2], " nodi, ");
  EXPECT_EQ(wide_parts[3], "");
  EXPECT_EQ(wide_parts[4], ".");
  // A line without conversions is a single part, the whole text.
  constexpr std::string_view plain = literal_part(formats::listing_text::result, 0);
  EXPECT_EQ(plain, "Risultato:");

  // The line feeds around the line, and the terminating zero.
  constexpr auto line = formats::listing_text::join("\n", formats::listing_text::cost, "\n\n");
  // sizeof counts the whole array: one line feed, the nine characters of "Costo: %s", two line
  // feeds and the terminating zero make 13. The explicit length on the right keeps the literal's
  // own zero in the comparison.
  EXPECT_EQ(std::string_view(line.text, sizeof line.text), std::string_view("\nCosto: %s\n\n", 13));
}

}  // namespace
