// The solution block, written without formatting each entry afresh: the
// header is kept as text whose count's digits are stepped in place, and the
// matrix, when every entry is a single digit, is turned into its text four
// entries at a time; otherwise the matrix text of the block before is kept
// and only the entries that changed are written over, unless one changed
// width. Listing every solution of a dense graph is mostly printing, and
// most entries stay the same from one block to the next. On a terminal each
// block first takes the layout the window calls for (common/screen.h).
#include "common/solution.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/costs.h"
#include "common/screen.h"
#include "platform/console.h"

namespace integer {
inline namespace MINFLOW_NODES {

namespace console = platform::console;

std::int32_t count;

namespace {

// Room for the largest block: a header of a few words with the widest count,
// "-32768\t" per entry and a line feed per row, and the closing line feed.
constexpr std::size_t largest_header = 64;
constexpr std::size_t short_header = 32;
constexpr std::size_t largest_matrix = MAX_NODI * (MAX_NODI * 7 + 1) + 1;
static_assert(largest_header + largest_matrix + cost_line_limit <= console::reserve_limit);

// The header as last printed, when it is kept as text.
struct header_text {
  char text[largest_header];
  std::size_t size = 0;
  std::size_t count_begin = 0;  // the count's digits, text[count_begin, count_end)
  std::size_t count_end = 0;
  std::int32_t shown_count = 0;
  std::string_view before;  // the block's texts it was built from
  std::string_view after;
  bool kept = false;     // the header is kept as text at all
  bool current = false;  // text shows shown_count
};

// The matrix text of the last block not written four entries at a time.
struct matrix_text {
  char text[largest_matrix];
  std::size_t size = 0;
  bool valid = false;
  int size_nodes = 0;  // rows and columns shown
  // The matrix as the text shows it, and where each entry's text ends and
  // how wide it is; an entry outside the nnodi by nnodi block has width 0.
  std::int16_t shown[MAX_NODI * MAX_NODI];
  std::uint16_t entry_end[MAX_NODI * MAX_NODI];
  std::uint8_t entry_width[MAX_NODI * MAX_NODI];
};

header_text header;
matrix_text matrix;

// Characters of v as "%d" writes it.
inline unsigned width_of(std::int16_t v) {
  unsigned magnitude = static_cast<unsigned>(v < 0 ? -v : v);
  unsigned w = v < 0 ? 2 : 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++w;
  }
  return w;
}

// Writes v as "%d" does, its last character just before end.
inline void write_entry(char* end, std::int16_t v) {
  unsigned magnitude = static_cast<unsigned>(v < 0 ? -v : v);
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (v < 0) *--end = '-';
}

// Formats the header of block with count. A header is kept as text only
// when it fits and is plain ASCII: its bytes are then the same whether the
// console takes them as the program's text or passes them as they are.
void format_header(const solution_block& block) {
  header.before = block.before_count;
  header.after = block.after_count;
  header.current = false;
  header.kept = block.before_count.size() + block.after_count.size() + 11 <= largest_header;
  for (std::string_view part : {block.before_count, block.after_count}) {
    for (char ch : part) {
      if (static_cast<unsigned char>(ch) >= 0x80) header.kept = false;
    }
  }
  if (!header.kept) return;
  char* p = header.text;
  std::memcpy(p, block.before_count.data(), block.before_count.size());
  p += block.before_count.size();
  header.count_begin = static_cast<std::size_t>(p - header.text);
  char digits[16];
  char* d = digits + sizeof digits;
  std::uint32_t magnitude =
      count < 0 ? 0u - static_cast<std::uint32_t>(count) : static_cast<std::uint32_t>(count);
  do {
    *--d = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (count < 0) *--d = '-';
  auto count_width = static_cast<std::size_t>(digits + sizeof digits - d);
  std::memcpy(p, d, count_width);
  p += count_width;
  header.count_end = static_cast<std::size_t>(p - header.text);
  std::memcpy(p, block.after_count.data(), block.after_count.size());
  p += block.after_count.size();
  header.size = static_cast<std::size_t>(p - header.text);
  header.shown_count = count;
  header.current = true;
}

// Characters of the block's cost line, 0 without one.
int cost_width = 0;

// On a terminal: the layout for this block, from its widest entry, its
// header's width and the cost line under the matrix.
void arrange_for(const solution_block& block, const std::int16_t (*m)[MAX_NODI]) {
  std::int16_t low = 0;
  std::int16_t high = 0;
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      if (m[i][j] < low) low = m[i][j];
      if (m[i][j] > high) high = m[i][j];
    }
  }
  unsigned widest = width_of(low) > width_of(high) ? width_of(low) : width_of(high);
  std::string_view after = block.after_count.substr(0, block.after_count.find('\n'));
  std::size_t header_width = block.before_count.size() + after.size();
  std::int32_t magnitude = count;
  unsigned count_width = count < 0 ? 2 : 1;
  while (magnitude >= 10 || magnitude <= -10) {
    magnitude /= 10;
    ++count_width;
  }
  int line_width = static_cast<int>(header_width + count_width);
  if (cost_width > line_width) line_width = cost_width;
  arrange_screen(block.row, static_cast<int>(widest), line_width, costs_listed ? 1 : 0);
}

// The header of a block whose header is not kept as it stands. On a
// terminal every block comes here: the layout is taken for the window first,
// and the header's texts are forgotten, so that the next block comes here
// too; a file or a pipe comes here only when the header must change.
[[gnu::noinline]] void build_header(const solution_block& block,
                                    const std::int16_t (*m)[MAX_NODI]) {
  bool terminal = console::on_terminal();
  if (terminal) arrange_for(block, m);
  format_header(block);
  if (terminal) header.before = {};
}

// The header texts of block are the ones the header was built from.
inline bool same_texts(const solution_block& block) {
  return header.before.data() == block.before_count.data() &&
         header.before.size() == block.before_count.size() &&
         header.after.data() == block.after_count.data() &&
         header.after.size() == block.after_count.size();
}

// Makes the header show the next count, count + 1, for the next block, in
// place: stepped now, long before that block copies it, the digits are not
// read back just after they were written. When that cannot be done (a count
// that is not positive, the largest count, or one more digit), the next
// block formats its header.
inline void step_header() {
  std::size_t i = header.count_end;
  if (count < 1 || count == INT32_MAX) {
    header.current = false;
    return;
  }
  while (true) {
    if (i == header.count_begin) {
      header.current = false;
      return;
    }
    --i;
    if (header.text[i] != '9') break;
    header.text[i] = '0';
  }
  ++header.text[i];
  header.shown_count = count + 1;
}

// Writes the n by n matrix m at p when every entry is 0 to 9, and gives the
// end of its text, or nullptr when some entry is not (what was written is
// then to be written over). On a little-endian machine the 16-bit entries 0
// to 9 plus 0x0930 in each lane are the bytes "d\td\t...". A size known when
// compiling unrolls the loops.
template <int fixed>
inline char* write_digits(char* p, const std::int16_t (*m)[MAX_NODI], int size) {
  constexpr std::uint64_t lanes = 0x0001000100010001;
  using eight = std::uint16_t __attribute__((vector_size(16)));
  // Lanes with bits set from 4 up where an entry is outside 0 to 9: such an
  // entry has one in itself or once 6 is added (where a carry may spoil the
  // next lane, it is flagged anyway).
  std::uint64_t wrong = 0;
  eight wrong8 = {};
  const int n = fixed != 0 ? fixed : size;
  for (int r = 0; r < n; ++r) {
    int c = 0;
    if constexpr (fixed == MAX_NODI) {
      // Whole rows of the table lie one after the other: eight entries at a
      // time may run into the next row, whose text then writes over what
      // this row's left past its end.
      const std::int16_t* flat = &m[0][0];
      for (; c < n && r * n + c + 8 <= n * n; c += 8) {
        eight v;
        std::memcpy(&v, flat + r * n + c, sizeof v);
        wrong8 |= v | (v + 6);
        v += 0x0930;
        std::memcpy(p, &v, sizeof v);
        p += 2 * (c + 8 <= n ? 8 : n - c);
      }
    }
    for (; c + 4 <= n; c += 4) {
      std::uint64_t w;
      std::memcpy(&w, &m[r][c], sizeof w);
      wrong |= w | (w + 6 * lanes);
      w += 0x0930 * lanes;
      std::memcpy(p, &w, sizeof w);
      p += sizeof w;
    }
    for (; c < n; ++c) {
      auto v = static_cast<std::uint16_t>(m[r][c]);
      wrong |= static_cast<std::uint16_t>(v | (v + 6));
      auto text = static_cast<std::uint16_t>(v + 0x0930);
      std::memcpy(p, &text, sizeof text);
      p += sizeof text;
    }
    *p++ = '\n';
  }
  *p++ = '\n';
  std::uint64_t halves[2];
  std::memcpy(halves, &wrong8, sizeof halves);
  wrong |= halves[0] | halves[1];
  return (wrong & (0xFFF0 * lanes)) == 0 ? p : nullptr;
}

inline char* write_digits(char* p, const std::int16_t (*m)[MAX_NODI]) {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  // Held here: the text written might alias nnodi.
  const int n = nnodi;
  if (n == MAX_NODI) return write_digits<MAX_NODI>(p, m, n);
  return write_digits<0>(p, m, n);
}

// Formats the whole matrix text from m.
void build_matrix(const std::int16_t (*m)[MAX_NODI]) {
  char* p = matrix.text;
  for (int i = 0; i < MAX_NODI; ++i) {
    for (int j = 0; j < MAX_NODI; ++j) {
      std::int16_t v = m[i][j];
      int e = i * MAX_NODI + j;
      matrix.shown[e] = v;
      matrix.entry_width[e] = 0;
      if (i >= nnodi || j >= nnodi) continue;
      unsigned w = width_of(v);
      p += w;
      write_entry(p, v);
      matrix.entry_end[e] = static_cast<std::uint16_t>(p - matrix.text);
      matrix.entry_width[e] = static_cast<std::uint8_t>(w);
      *p++ = '\t';
    }
    if (i < nnodi) *p++ = '\n';
  }
  *p++ = '\n';
  matrix.size = static_cast<std::size_t>(p - matrix.text);
  matrix.size_nodes = nnodi;
  matrix.valid = true;
}

// Writes v over entry e of the matrix text; false when its width differs.
inline bool patch_entry(int e, std::int16_t v) {
  matrix.shown[e] = v;
  unsigned width = matrix.entry_width[e];
  if (width == 0) return true;  // not shown
  if (width_of(v) != width) return false;
  write_entry(matrix.text + matrix.entry_end[e], v);
  return true;
}

// Brings the matrix text up to m; false when it must be formatted again.
bool patch_matrix(const std::int16_t (*m)[MAX_NODI]) {
  if (!matrix.valid || matrix.size_nodes != nnodi) return false;
  // Compared four entries at a time, the last few one by one.
  constexpr int entries = MAX_NODI * MAX_NODI;
  const std::int16_t* now = &m[0][0];
  int e = 0;
  for (; e + 4 <= entries; e += 4) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, now + e, sizeof a);
    std::memcpy(&b, matrix.shown + e, sizeof b);
    for (std::uint64_t changed = a ^ b; changed != 0;) {
      int lane = std::countr_zero(changed) / 16;
      changed &= ~(std::uint64_t{0xFFFF} << (16 * lane));
      if (!patch_entry(e + lane, now[e + lane])) return false;
    }
  }
  for (; e < entries; ++e) {
    if (now[e] != matrix.shown[e] && !patch_entry(e, now[e])) return false;
  }
  return true;
}

// Writes the matrix text, brought up to m, at p and gives its end.
[[gnu::noinline]] char* write_kept(char* p, const std::int16_t (*m)[MAX_NODI]) {
  if (!patch_matrix(m)) build_matrix(m);
  std::memcpy(p, matrix.text, matrix.size);
  return p + matrix.size;
}

// The block, its header built if it had to be, with its cost line when
// with_cost.
template <bool with_cost>
inline void print_block(const solution_block& block, const std::int16_t (*const m)[MAX_NODI],
                        std::int64_t cost) {
  console::goto_xy(1, block.row);
  constexpr std::size_t cost_room = with_cost ? cost_line_limit : 0;
  char* p;
  if (header.kept) {
    // The room taken is enough to copy a short header in one fixed-size
    // piece.
    p = console::reserve(largest_header + largest_matrix + cost_room);
    if (header.size <= short_header) {
      std::memcpy(p, header.text, short_header);
    } else {
      std::memcpy(p, header.text, header.size);
    }
    p += header.size;
  } else {
    console::put_text(block.before_count);
    console::put_int(count);
    console::put_text(block.after_count);
    p = console::reserve(largest_matrix + cost_room);
  }
  char* end = write_digits(p, m);
  if (end != nullptr) {
    matrix.valid = false;
  } else {
    end = write_kept(p, m);
  }
  if constexpr (with_cost) {
    // Under the matrix, before the block's closing empty line.
    end = write_cost_line(end - 1, cost, count, m);
    *end++ = '\n';
  }
  console::commit(end);
  if (header.kept) step_header();
}

// The block with its cost line. The header's texts are forgotten, so that
// the next block comes here too and the listing without costs tests nothing
// more per block.
[[gnu::noinline]] void print_costed_block(const solution_block& block,
                                          const std::int16_t (*const m)[MAX_NODI]) {
  std::int64_t cost = flow_cost(m);
  cost_width = cost_line_width(cost);
  build_header(block, m);
  print_block<true>(block, m, cost);
  header.before = {};
}

}  // namespace

void stampa_risultato(const solution_block& block) {
  // 32 bits that wrap, as the counter always has, past 2147483647.
  count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
  // In a local: the bytes written through p could otherwise be the block's.
  const std::int16_t(*const m)[MAX_NODI] = block.matrix;
  if (!same_texts(block) || (header.kept && (!header.current || header.shown_count != count))) {
    if (costs_listed) [[unlikely]] {
      print_costed_block(block, m);
      return;
    }
    build_header(block, m);
  }
  print_block<false>(block, m, 0);
}

}  // namespace MINFLOW_NODES
}  // namespace integer
