// Reader of the integer solvers' listings, line by line.
#include "tests/support/integer_listing.h"

#include <cstdio>
#include <string>

namespace test_listing {

namespace {

// The next line of text from at, without its line feed; false at the end.
bool next_line(std::string_view text, std::size_t& at, std::string_view& line, bool& whole) {
  // Text that ends in a line feed gives no empty line after it: "a\n" is the one line "a".
  if (at >= text.size()) return false;
  std::size_t end = text.find('\n', at);
  whole = end != std::string_view::npos;
  if (!whole) end = text.size();
  line = text.substr(at, end - at);
  at = whole ? end + 1 : end;
  return true;
}

// The integer that is the whole of text ("-" and digits), in value.
bool whole_number(std::string_view text, long long& value) {
  std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
  // An empty text and a lone "-" have no digits and are refused. The bound of 18 digits keeps
  // std::stoll within long long, so it cannot throw on a longer run of digits.
  if (text.size() == digits || text.size() - digits > 18) return false;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  value = std::stoll(std::string(text));
  return true;
}

// A block's header: the text before the count, and the count.
bool block_header(std::string_view line, std::string_view& before, long& number) {
  for (std::string_view word :
       {std::string_view("Soluzione N. "), std::string_view("Spanning tree N. ")}) {
    long long value = 0;
    // "Soluzione N. 12" gives 12. When something other than a number follows, the line is no
    // header and read_listing counts it among the other lines.
    if (line.substr(0, word.size()) == word && whole_number(line.substr(word.size()), value)) {
      before = word;
      number = static_cast<long>(value);
      return true;
    }
  }
  return false;
}

// One matrix row: nodes entries, each followed by a tab.
bool matrix_row(std::string_view line, int nodes, std::vector<int>& row) {
  row.clear();
  std::size_t at = 0;
  for (int col = 0; col < nodes; ++col) {
    std::size_t tab = line.find('\t', at);
    long long value = 0;
    if (tab == std::string_view::npos || !whole_number(line.substr(at, tab - at), value)) {
      return false;
    }
    row.push_back(static_cast<int>(value));
    at = tab + 1;
  }
  // After the last entry, at stands just past its tab, so anything left over makes the row fail.
  // With 2 nodes "0\t1\t" has size 4 and at goes 0, 2, 4.
  return at == line.size();
}

}  // namespace

listing read_listing(std::string_view text, int nodes) {
  listing l;
  std::size_t at = 0;
  std::string_view line;
  bool whole = true;
  int pass = 0;
  // The block being read is not in l.blocks yet, hence the + 1. The listing returned keeps the
  // whole blocks read before the fault.
  auto fail = [&](const std::string& what) {
    l.fault = "block " + std::to_string(l.blocks.size() + 1) + ": " + what;
    return l;
  };
  while (next_line(text, at, line, whole)) {
    if (!whole) {
      l.fault = "the text ends inside a line";
      return l;
    }
    std::string_view before;
    long number = 0;
    // sscanf needs a terminated string, which a view into the text is not.
    std::string s(line);
    long long value = 0;
    if (block_header(line, before, number)) {
      if (l.blocks.empty()) l.header = before;
      if (before != l.header) return fail("header \"" + s + "\" unlike the first");
      if (number != static_cast<long>(l.blocks.size()) + 1) return fail("numbered " + s);
      block b;
      b.number = number;
      b.pass = pass;
      // The check at the top of the loop sees only lines read there, so each line read inside a
      // block has its own test of whole.
      if (!next_line(text, at, line, whole) || !whole || !line.empty()) {
        return fail("no empty line after the header");
      }
      // A negative count is taken as 0, since the cast would turn it into a huge size.
      b.flow.resize(static_cast<std::size_t>(nodes < 0 ? 0 : nodes));
      for (std::size_t r = 0; r < b.flow.size(); ++r) {
        if (!next_line(text, at, line, whole) || !whole) {
          return fail("cut in row " + std::to_string(r + 1));
        }
        if (!matrix_row(line, nodes, b.flow[r])) {
          return fail("row " + std::to_string(r + 1) + " \"" + std::string(line) + "\"");
        }
      }
      if (!next_line(text, at, line, whole) || !whole) return fail("cut after the matrix");
      // The cost line is optional. When it is there one more line is read, so that either way line
      // is the block's closing line at the test below.
      if (line.substr(0, 7) == "Costo: ") {
        if (!whole_number(line.substr(7), b.cost))
          return fail("cost line \"" + std::string(line) + "\"");
        b.costed = true;
        if (!next_line(text, at, line, whole) || !whole) return fail("cut after the cost line");
      }
      if (!line.empty()) return fail("no empty line after the matrix");
      // Blocks are added only here, past every check, so l.blocks never holds a partial one and
      // its size gives the next number expected.
      l.blocks.push_back(std::move(b));
    } else if (int p = 0; std::sscanf(s.c_str(), "Passata %d", &p) == 1) {
      // The pass holds for all blocks that follow until another such line changes it.
      pass = p;
    } else if (line == "Nessuna soluzione elencata.") {
      l.none = true;
    } else if (std::sscanf(s.c_str(), "Soluzione di costo minimo: N. %ld, costo %lld.", &number,
                           &value) == 2) {
      l.summary = true;
      l.cheapest = number;
      l.cheapest_cost = value;
    } else if (std::sscanf(s.c_str(), "Soluzione di costo minimo finora: N. %ld, costo %lld.",
                           &number, &value) == 2) {
      l.summary = l.so_far = true;
      l.cheapest = number;
      l.cheapest_cost = value;
    } else if (std::sscanf(s.c_str(), "Flussi distinti elencati: %ld.", &number) == 1) {
      l.distinct = number;
    } else {
      // Empty lines outside the blocks count here too.
      ++l.other_lines;
    }
  }
  return l;
}

}  // namespace test_listing
