// The rule that lays the solution blocks out on a terminal window.
#include "common/screen.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace integer;

namespace {

constexpr std::string_view pass_line = "Passata 3 di 7. ESC per fermare.\n";  // 32 columns
constexpr std::string_view cost_heading =
    "Matrice dei dei costi per unit\x85 di flusso\n\n"  // 41 columns
    "0\t-32768\t1\t0\t0\t\n"
    "0\t0\t-2\t7\t0\t\n\n";

struct layout_case {
  const char* what;
  int cols;
  int rows;
  block_shape shape;
  block_layout expected;
};

constexpr block_layout flowing = {true, 8};

const layout_case cases[] = {
    // 8 columns a node while the block fits: the screen as it always was.
    {"10 nodes on 80 columns", 80, 25, {10, 3, 6, 18, pass_line}, {false, 8}},
    {"15 nodes on 132 columns", 132, 40, {15, 3, 5, 18, pass_line}, {false, 8}},
    {"size unknown", 0, 0, {15, 3, 6, 18, pass_line}, {false, 8}},
    // Narrower cells: as wide as the window allows, a blank after the widest.
    {"11 nodes on 80 columns", 80, 25, {11, 3, 1, 18, pass_line}, {false, 7}},
    {"12 nodes, one character", 80, 25, {12, 3, 1, 18, pass_line}, {false, 6}},
    {"12 nodes, five characters", 80, 25, {12, 3, 5, 18, pass_line}, {false, 6}},
    {"15 nodes, one character", 80, 25, {15, 3, 1, 18, pass_line}, {false, 5}},
    {"15 nodes, four characters", 80, 25, {15, 3, 4, 18, pass_line}, {false, 5}},
    {"one column short of 5 a node", 74, 25, {15, 3, 4, 18, pass_line}, flowing},
    // Blocks one after another.
    {"15 nodes, five characters", 80, 25, {15, 3, 5, 18, pass_line}, flowing},
    {"12 nodes, six characters", 80, 25, {12, 3, 6, 18, pass_line}, flowing},
    {"rows for the block and the cursor", 80, 18, {12, 3, 1, 18, pass_line}, {false, 6}},
    {"one row short", 80, 17, {12, 3, 1, 18, pass_line}, flowing},
    {"columns unknown, one row short", 0, 17, {12, 3, 1, 18, pass_line}, flowing},
    {"rows unknown, narrow", 60, 0, {12, 3, 1, 18, pass_line}, {false, 5}},
    {"header wider than the window", 40, 25, {3, 3, 1, 41, ""}, flowing},
    {"pass line wider than the window", 31, 25, {3, 3, 1, 18, pass_line}, flowing},
    {"pass line as wide as the window", 32, 25, {3, 3, 1, 18, pass_line}, {false, 8}},
    // velda2: its heading has tabs of its own, and 18 rows to hold.
    {"velda2 on 80x25", 80, 25, {5, 10, 2, 14, cost_heading}, {false, 8}},
    {"velda2 on 80x17", 80, 17, {5, 10, 2, 14, cost_heading}, flowing},
    {"velda2, title wider than 40 columns", 40, 25, {5, 10, 2, 14, cost_heading}, flowing},
    {"velda2, title as wide as the window", 41, 25, {5, 10, 2, 14, cost_heading}, {false, 8}},
    // With -c the block has its cost line under the matrix: one row more.
    {"velda2 -c on 80x19", 80, 19, {5, 10, 2, 14, cost_heading, 1}, {false, 8}},
    {"velda2 -c on 80x18", 80, 18, {5, 10, 2, 14, cost_heading, 1}, flowing},
    {"velda2 on 80x18", 80, 18, {5, 10, 2, 14, cost_heading}, {false, 8}},
    {"12 nodes -c, one row short", 80, 18, {12, 3, 1, 18, pass_line, 1}, flowing},
};

TEST(ScreenLayout, CellsNarrowWhileTheBlockFitsOtherwiseBlocksFlow) {
  for (const layout_case& c : cases) {
    block_layout got = layout_for(c.cols, c.rows, c.shape);
    EXPECT_EQ(got.flowing, c.expected.flowing) << c.what;
    if (!c.expected.flowing) {
      EXPECT_EQ(got.tab, c.expected.tab) << c.what;
    }
  }
}

TEST(ScreenLayout, HeadingCellsNeedABlankAfterTheirText) {
  // 6 nodes on 40 columns: cells of 6, too narrow for "-32768".
  block_shape shape = {6, 10, 1, 14, "1\t-32768\t\n"};
  EXPECT_TRUE(layout_for(40, 25, shape).flowing);
  shape.heading = "1\t-3276\t\n";
  EXPECT_EQ(layout_for(40, 25, shape), (block_layout{false, 6}));
}

}  // namespace
