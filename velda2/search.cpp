// velda2's search. The nodes are fixed in index order; for each node first its
// row of x (the diagonal included), then the rest of its column, so that when
// calcola(n) starts, nodes 0 to n - 1 are balanced. The last entry of each row
// and column part takes the exact rest. All arithmetic is 16-bit.
//
// What a column part can hold depends only on the amount it must place, and
// what a node's outflows and row part can hold only on the flow into the row
// from the nodes before it; so each is spread once per amount: every way
// calcola and distrib_row, or distrib_col, would set it, in their order, is
// kept in a list, and the walk goes down the lists, one level per part, never
// into a branch that the last entry's bounds would cut. A part whose list
// would not fit is spread by the distribution itself, entry by entry, as
// often as the walk comes to it.
#include "velda2/search.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "common/flow_sums.h"
#include "common/graph.h"
#include "common/screen.h"
#include "common/solution.h"
#include "platform/console.h"

namespace velda2 {

using namespace integer;
namespace console = platform::console;

namespace {

// "Soluzione N. %ld\n\n" from row 10.
constexpr solution_block block = {10, "Soluzione N. ", "\n\n", x};

constexpr std::int16_t last = MAX_NODI - 1;

inline std::int16_t w16(int value) { return static_cast<std::int16_t>(value); }

// Amounts a column part may have to place: 0 to 32767; flows into a row
// from the nodes before it: any 16-bit value.
constexpr int amounts = 1 << 15;
constexpr int row_keys = 1 << 16;

// The lists of the row parts (each way as the node's outflow less x[n][n],
// then x[n][n..4]) and column parts (x[n+1..4][n]) of nodes 0 to 3, as runs
// of entries in one pool.
struct pattern_list {
  std::int32_t begin;  // first entry in the pool
  std::int32_t size;   // ways listed
  bool built;
  bool too_long;  // spread entry by entry instead
};
//
// About 21 MiB in all, allocated when the first search starts (zero pages
// that the system hands out as they are touched), so that a program in a
// small address space starts, and ends with the message of memory run out.
using row_table = pattern_list[row_keys];
using col_table = pattern_list[amounts];
row_table* row_lists = nullptr;  // [last]
col_table* col_lists = nullptr;  // [last]

constexpr std::size_t pool_size = std::size_t{1} << 23;   // entries, 16 MiB
constexpr std::size_t list_limit = std::size_t{1} << 18;  // entries of one list
std::int16_t* pool = nullptr;
std::size_t pool_used = 0;
std::size_t list_end = 0;  // end of the room of the list being filled
bool lists_made = false;

// Entries of a row part with its outflow, and of a column part, of node n.
constexpr std::size_t row_width(int n) { return static_cast<std::size_t>(MAX_NODI + 1 - n); }
constexpr std::size_t col_width(int n) { return static_cast<std::size_t>(last - n); }

void column_of(std::int16_t n, std::int16_t fl);
void walk_from(std::int16_t n);

// distrib_row and, with collect, its steps for the outflow out, each
// completed part appended to the pool in place of what follows it (false
// when the list outgrows its room).
template <bool collect>
bool spread_row(std::int16_t fl, std::int16_t row, std::int16_t h, std::int16_t out) {
  if (h < last) {
    for (std::int16_t v = k[row][h][0]; v <= k[row][h][1]; ++v) {
      x[row][h] = v;
      console::tick();
      auto rest = w16(fl - v);
      if (rest >= 0 && !spread_row<collect>(rest, row, w16(h + 1), out)) return false;
    }
    return true;
  }
  if (k[row][last][0] <= fl && fl <= k[row][last][1]) {
    x[row][last] = fl;
    console::tick();
    if constexpr (collect) {
      if (pool_used + row_width(row) > list_end) return false;
      pool[pool_used++] = w16(out - x[row][row]);
      for (int j = row; j <= last; ++j) pool[pool_used++] = x[row][j];
    } else {
      auto fl1 = w16(w16(somma_row(row) - f[row]) - inizio_col(row, row));
      if (fl1 >= 0) column_of(row, fl1);
    }
  }
  return true;
}

// distrib_col and, with collect, its steps collected as spread_row's.
template <bool collect>
bool spread_col(std::int16_t fl, std::int16_t col, std::int16_t h) {
  if (h < last) {
    for (std::int16_t v = k[h][col][0]; v <= k[h][col][1]; ++v) {
      x[h][col] = v;
      console::tick();
      auto rest = w16(fl - v);
      if (rest >= 0 && !spread_col<collect>(rest, col, w16(h + 1))) return false;
    }
    return true;
  }
  if (k[last][col][0] <= fl && fl <= k[last][col][1]) {
    x[last][col] = fl;
    console::tick();
    if constexpr (collect) {
      if (pool_used + col_width(col) > list_end) return false;
      for (int i = col + 1; i <= last; ++i) pool[pool_used++] = x[i][col];
    } else {
      walk_from(w16(col + 1));
    }
  }
  return true;
}

// calcola's steps for node row when the flow into it from the nodes before
// it is before.
bool collect_outflows(std::int16_t row, std::int16_t before) {
  for (std::int16_t fl = f_out[row][0]; fl <= f_out[row][1]; ++fl) {
    console::tick();
    auto fl1 = w16(fl - before);
    if (fl1 >= 0 && !spread_row<true>(fl1, row, row, fl)) return false;
  }
  return true;
}

// Fills the list of node n's row part for the flow fl into it from the
// nodes before it, or of its column part for the amount fl.
template <bool row>
[[gnu::noinline]] void make_list(pattern_list& list, std::int16_t n, std::int16_t fl) {
  list.built = true;
  lists_made = true;
  std::size_t begin = pool_used;
  list_end = begin + (list_limit < pool_size - begin ? list_limit : pool_size - begin);
  bool fits = row ? collect_outflows(n, fl) : spread_col<true>(fl, n, w16(n + 1));
  if (!fits) {
    pool_used = begin;
    list.too_long = true;
    return;
  }
  std::size_t width = row ? row_width(n) : col_width(n);
  list.begin = static_cast<std::int32_t>(begin);
  list.size = static_cast<std::int32_t>((pool_used - begin) / width);
}

// That list, made on first use.
template <bool row>
inline const pattern_list& list_for(std::int16_t n, std::int16_t fl) {
  pattern_list& list = row ? row_lists[n][fl + (row_keys / 2)] : col_lists[n][fl];
  if (!list.built) [[unlikely]]
    make_list<row>(list, n, fl);
  return list;
}

template <int n>
void node();

// The column part of node n with fl to place, then the nodes after it.
template <int n>
void column(std::int16_t fl) {
  if constexpr (n == last - 1) {
    // One entry: it takes the rest.
    if (k[last][n][0] <= fl && fl <= k[last][n][1]) {
      x[last][n] = fl;
      console::tick();
      node<n + 1>();
    }
  } else {
    const pattern_list& list = list_for<false>(n, fl);
    if (list.too_long) [[unlikely]] {
      distrib_col(fl, n, n + 1);
      return;
    }
    const std::int16_t* way = pool + list.begin;
    for (std::int32_t w = 0; w < list.size; ++w, way += col_width(n)) {
      for (int i = n + 1; i <= last; ++i) x[i][n] = way[i - n - 1];
      console::tick();
      node<n + 1>();
    }
  }
}

// calcola(n): every total outflow of node n, its row part, and the column
// part with what its row leaves.
template <int n>
void node() {
  if constexpr (n == last) {
    // calcola(0) has tested the balance of the last node.
    stampa_risultato(block);
  } else {
    const std::int16_t before = inizio_row(n, n - 1);
    const pattern_list& list = list_for<true>(n, before);
    if (list.too_long) [[unlikely]] {
      for (std::int16_t fl = f_out[n][0]; fl <= f_out[n][1]; ++fl) {
        console::tick();
        auto fl1 = w16(fl - before);
        if (fl1 >= 0) distrib_row(fl1, n, n);
      }
      return;
    }
    // What the column must take: the outflow, which the row part brings to
    // its total, less the supply and the inflow fixed so far, x[n][n]
    // included.
    const auto taken = w16(f[n] + inizio_col(n, n - 1));
    const std::int16_t* way = pool + list.begin;
    for (std::int32_t w = 0; w < list.size; ++w, way += row_width(n)) {
      for (int j = n; j <= last; ++j) x[n][j] = way[j - n + 1];
      console::tick();
      auto col = w16(way[0] - taken);
      if (col >= 0) column<n>(col);
    }
  }
}

// Forgets every list, for a search on other bounds.
void clear_lists() {
  if (pool == nullptr) allocate_lists();
  if (!lists_made) return;
  lists_made = false;
  std::memset(row_lists, 0, last * sizeof(row_table));
  std::memset(col_lists, 0, last * sizeof(col_table));
  pool_used = 0;
}

void walk_from(std::int16_t n) {
  switch (n) {
    case 0:
      node<0>();
      break;
    case 1:
      node<1>();
      break;
    case 2:
      node<2>();
      break;
    case 3:
      node<3>();
      break;
    default:
      node<last>();
      break;
  }
}

void column_of(std::int16_t n, std::int16_t fl) {
  switch (n) {
    case 0:
      column<0>(fl);
      break;
    case 1:
      column<1>(fl);
      break;
    case 2:
      column<2>(fl);
      break;
    default:
      column<last - 1>(fl);
      break;
  }
}

}  // namespace

void allocate_lists() {
  if (pool != nullptr) return;
  row_lists = static_cast<row_table*>(std::calloc(last, sizeof(row_table)));
  col_lists = static_cast<col_table*>(std::calloc(last, sizeof(col_table)));
  pool = static_cast<std::int16_t*>(std::calloc(pool_size, sizeof(std::int16_t)));
  if (row_lists == nullptr || col_lists == nullptr || pool == nullptr) throw std::bad_alloc();
}

// The title and the cost matrix are the heading of the screen, kept for the
// screen's next drawing.
void stampa_matrice() {
  constexpr std::string_view title = "Matrice dei dei costi per unit\x85 di flusso\n\n";
  // Each entry is at most "-32768\t", each row ends with a line feed.
  static_assert(title.size() + MAX_NODI * (MAX_NODI * 7 + 1) + 1 <= heading_limit);
  char text[heading_limit];
  std::memcpy(text, title.data(), title.size());
  std::size_t size = title.size();
  for (int i = 0; i < MAX_NODI; ++i) {
    for (int j = 0; j < MAX_NODI; ++j) {
      int n = std::snprintf(text + size, sizeof text - size, "%d\t", c[i][j]);
      size += static_cast<std::size_t>(n);
    }
    text[size++] = '\n';
  }
  text[size++] = '\n';
  print_heading({text, size});
}

void calcola(std::int16_t n) {
  if (n == 0) {
    clear_lists();
    // Every part places exactly its amount, so each of nodes 0 to 3 ends
    // with outflow less inflow equal to its supply (in 16 bits), and the
    // last node's test comes out the same for every flow: the supplies
    // summing to 0. When they do not, nothing can be listed.
    std::int16_t others = 0;
    for (int i = 0; i < last; ++i) others = w16(others + f[i]);
    if (w16(-others) != f[last]) return;
  }
  walk_from(n);
}

void distrib_row(std::int16_t fl, std::int16_t row, std::int16_t h) {
  allocate_lists();
  spread_row<false>(fl, row, h, 0);
}

void distrib_col(std::int16_t fl, std::int16_t col, std::int16_t h) {
  allocate_lists();
  spread_col<false>(fl, col, h);
}

}  // namespace velda2
