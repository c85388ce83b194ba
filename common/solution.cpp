// The solution block, formatted straight into the output buffer: listing
// every solution of a dense graph is mostly printing.
#include "common/solution.h"

#include "platform/console.h"

std::int32_t count;

namespace {

// Writes v as "%d" does and gives the end.
inline char* format_entry(char* p, std::int16_t v) {
  if (v >= 0 && v < 10) {
    *p++ = static_cast<char>('0' + v);
    return p;
  }
  int magnitude = v < 0 ? -v : v;
  if (v < 0) *p++ = '-';
  char digits[5];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

// Room for the largest block: "-32768\t" per entry and a line feed per row.
constexpr std::size_t largest_matrix = MAX_NODI * (MAX_NODI * 7 + 1) + 1;
static_assert(largest_matrix <= console::reserve_limit);

}  // namespace

void stampa_risultato(const solution_block& block) {
  // 32 bits that wrap, as the counter always has, past 2147483647.
  count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
  console::goto_xy(1, block.row);
  console::put_text(block.before_count);
  console::put_int(count);
  console::put_text(block.after_count);
  // In a local: the bytes written through p could otherwise be the block's.
  const std::int16_t(*const matrix)[MAX_NODI] = block.matrix;
  char* p = console::reserve(largest_matrix);
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      p = format_entry(p, matrix[i][j]);
      *p++ = '\t';
    }
    *p++ = '\n';
  }
  *p++ = '\n';
  console::commit(p);
}
