// Screen layout of the integer solvers on a terminal window.
//
// The screen holds the heading (the start line, or velda2's title and cost
// matrix) from row 1 and each solution block at its fixed row, over the block
// before it, with a cell of 8 columns per entry. When the window is too
// narrow for that, the cells get narrower tab stops, as long as every value
// still has a blank after it and the block then fits; when the block still
// does not fit, or the window is shorter than the heading rows plus the
// block, the blocks flow one after another as they do in a file (still in
// UTF-8, tabs written as blanks, no cursor placement), so that every row of
// the last block stays whole. Each block looks at the window again and, when
// the layout or the window's size has changed, draws the screen afresh:
// cleared, the heading kept from print_heading, then the block. A file or a
// pipe gets exactly the bytes it always got.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/node_limit.h"

namespace integer {
inline namespace MINFLOW_NODES {

// How blocks are laid out on a window.
struct block_layout {
  bool flowing;  // one block after another, as in a file
  int tab;       // columns of a cell when not flowing
  bool operator==(const block_layout&) const = default;
};

// What one block and the heading above it need.
struct block_shape {
  int nodes;         // rows and columns of the matrix
  int block_row;     // screen row of the block's header
  int widest;        // characters of the widest entry
  int header_width;  // characters of the header's line
  std::string_view heading;
  int lines_under = 0;  // rows of the block under its matrix (the cost line)
};

// The layout for a window of cols by rows (0: unknown, taken as large
// enough). Cells are 8 columns when the block fits so, otherwise as wide as
// the window allows, and at least the widest entry plus one blank; the
// header's line and the heading must fit the window with the same cells
// (every line within cols, every cell ended by a tab with a blank after its
// text), and the window must hold every row down to the one the cursor rests
// on after the block.
block_layout layout_for(int cols, int rows, const block_shape& shape);

// Prints the heading at row 1 (over the one before it) and keeps it for the
// screen's next drawing. The text is the program's literal text (code page
// 437); at most heading_limit bytes are kept.
constexpr std::size_t heading_limit = 512;
void print_heading(std::string_view text);

// On a terminal, before a block (its heading is the one kept by
// print_heading): takes the layout the window calls for now, drawing the
// screen afresh when it changes or the window's size has.
// lines_under is the number of the block's rows under its matrix, before
// its closing empty row.
void arrange_screen(int block_row, int widest, int header_width, int lines_under = 0);

}  // namespace MINFLOW_NODES
}  // namespace integer
