// Screen layout of the integer solvers on a terminal window: the rule that
// picks a layout, and the screen drawn again when the layout changes.
#include "common/screen.h"

#include <cstring>

#include "common/graph.h"
#include "platform/console.h"

namespace integer {
inline namespace MINFLOW_NODES {

namespace console = platform::console;

namespace {

constexpr int full_cell = 8;

// The heading as last printed.
char heading_text[heading_limit];
std::size_t heading_size = 0;

// What the screen shows: the layout it was drawn with and the window's
// changes counted then. At start the driver has cleared the screen and
// printed the heading as it always did: 8-column cells.
block_layout drawn = {false, full_cell};
unsigned drawn_changes = 0;

// True when every line of text is at most cols columns wide with tab stops
// every tab columns, and every tab ends a cell whose text leaves a blank.
bool heading_fits(std::string_view text, int cols, int tab) {
  int column = 0;      // columns used on the line
  int cell_start = 0;  // column where the text of the cell began
  for (char ch : text) {
    if (ch == '\n') {
      column = 0;
      cell_start = 0;
      continue;
    }
    if (ch == '\t') {
      if (column - cell_start >= tab) return false;
      column += tab - column % tab;
      cell_start = column;
    } else {
      ++column;
    }
    if (cols > 0 && column > cols) return false;
  }
  return true;
}

}  // namespace

block_layout layout_for(int cols, int rows, const block_shape& shape) {
  constexpr block_layout flowing = {true, full_cell};
  int nodes = shape.nodes < 1 ? 1 : shape.nodes;
  // The block's rows: the header, an empty row, the matrix, the rows under
  // it and an empty row, after which the cursor rests on the row below.
  if (rows > 0 && rows < shape.block_row + nodes + shape.lines_under + 3) return flowing;
  int tab = full_cell;
  if (cols > 0 && cols / nodes < tab) tab = cols / nodes;
  if (tab < shape.widest + 1) return flowing;
  if (cols > 0 && shape.header_width > cols) return flowing;
  if (!heading_fits(shape.heading, cols, tab)) return flowing;
  return {false, tab};
}

void print_heading(std::string_view text) {
  heading_size = text.size() <= heading_limit ? text.size() : 0;
  std::memcpy(heading_text, text.data(), heading_size);
  console::goto_xy(1, 1);
  console::put_text(text);
}

void arrange_screen(int block_row, int widest, int header_width, int lines_under) {
  console::window_size window = console::window();
  std::string_view heading(heading_text, heading_size);
  block_layout wanted = layout_for(window.cols, window.rows,
                                   {nnodi, block_row, widest, header_width, heading, lines_under});
  if (wanted.flowing) {
    // The text goes on from where the cursor stands.
    console::set_flowing(true);
    console::set_tab_width(full_cell);
  } else if (wanted != drawn || window.changes != drawn_changes) {
    console::set_flowing(false);
    console::set_tab_width(wanted.tab);
    console::clear_screen();
    console::goto_xy(1, 1);
    console::put_text(heading);
  }
  drawn = wanted;
  drawn_changes = window.changes;
}

}  // namespace MINFLOW_NODES
}  // namespace integer
