// The listing reader that the tests of the integer solvers rely on to find a
// cut or broken block: a table of listings, each with the fault it must
// report.
#include "tests/support/integer_listing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test_listing::read_listing;

// Both blocks are 2 by 2 with a tab after every entry, the last of a row included. The -2 takes
// the reader through its minus sign.
const std::string block1 = "Soluzione N. 1\n\n0\t1\t\n-2\t0\t\n\n";
const std::string block2 = "Soluzione N. 2\n\n3\t0\t\n0\t0\t\n\n";

TEST(IntegerListing, ReportsTheFirstFault) {
  struct test_case {
    const char* name;
    std::string text;
    std::string fault;  // empty: none
    std::size_t blocks;
  };
  // The last column counts the whole blocks read before the fault, which must survive it. A fault
  // inside a block names that block, so a cut in the second gives "block 2" with 1 block kept. A
  // cut outside the blocks names none.
  const test_case table[] = {
      {"two whole blocks", block1 + block2, "", 2},
      {"heading and pass lines between",
       "Passata 1 di 2.\n" + block1 + "Passata 2 di 2.\n" + block2, "", 2},
      {"cut inside a row", block1 + "Soluzione N. 2\n\n3\t0", "block 2: cut in row 1", 1},
      {"a line cut after the blocks", block1 + "Interrotto", "the text ends inside a line", 1},
      {"cut after a row", block1 + "Soluzione N. 2\n\n3\t0\t\n", "block 2: cut in row 2", 1},
      {"no closing empty line", block1 + "Soluzione N. 2\n\n3\t0\t\n0\t0\t\n",
       "block 2: cut after the matrix", 1},
      {"a row one entry short", "Soluzione N. 1\n\n0\t\n0\t0\t\n\n", "block 1: row 1 \"0\t\"", 0},
      {"an entry without its tab", "Soluzione N. 1\n\n0\t1\n0\t0\t\n\n", "block 1: row 1 \"0\t1\"",
       0},
      {"a number missing", block2, "block 1: numbered Soluzione N. 2", 0},
      {"a header of another program", block1 + "Spanning tree N. 2\n\n3\t0\t\n0\t0\t\n\n",
       "block 2: header \"Spanning tree N. 2\" unlike the first", 1},
  };
  for (const test_case& c : table) {
    SCOPED_TRACE(c.name);
    // Every matrix in the table is read as 2 by 2, so a row with one entry is short.
    test_listing::listing l = read_listing(c.text, 2);
    EXPECT_EQ(l.fault, c.fault);
    EXPECT_EQ(l.blocks.size(), c.blocks);
  }
}

TEST(IntegerListing, ReadsTheMatricesCostsPassesAndClosingLines) {
  std::string text =
      "Passata 3 di 4. ESC per fermare.\n"
      "Soluzione N. 1\n\n0\t1\t\n-2\t0\t\nCosto: -17\n\n"
      "\nInterrotto dall'utente.\n"
      "Soluzione di costo minimo finora: N. 1, costo -17.\n"
      "Flussi distinti elencati: 1.\n";
  test_listing::listing l = read_listing(text, 2);
  // These two assertions stop the test before blocks[0] is used on an empty list.
  ASSERT_EQ(l.fault, "");
  ASSERT_EQ(l.blocks.size(), 1u);
  EXPECT_EQ(l.header, "Soluzione N. ");
  // The 3 comes from "Passata 3 di 4", read before the block's header.
  EXPECT_EQ(l.blocks[0].pass, 3);
  EXPECT_EQ(l.blocks[0].flow, (test_listing::matrix{{0, 1}, {-2, 0}}));
  EXPECT_TRUE(l.blocks[0].costed);
  EXPECT_EQ(l.blocks[0].cost, -17);
  // The "finora" line sets both flags, while the line without that word would set summary alone.
  EXPECT_TRUE(l.summary);
  EXPECT_TRUE(l.so_far);
  EXPECT_EQ(l.cheapest, 1);
  EXPECT_EQ(l.cheapest_cost, -17);
  // The field starts at -1, so 1 shows that the closing line was read.
  EXPECT_EQ(l.distinct, 1);
  EXPECT_FALSE(l.none);
  EXPECT_EQ(l.other_lines, 2);  // the empty line and the message
}

}  // namespace
