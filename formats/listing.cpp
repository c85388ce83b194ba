// Reader of the solvers' stream output.
#include "formats/listing.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "formats/listing_text.h"
#include "platform/text_file.h"

namespace formats {

namespace {

[[noreturn]] void fail(int line, std::string reason);

// The listing as lines, without their line feeds, read as it comes: only the
// current line is held. The text file drops carriage returns (a listing that
// went through a text editor of another system) and ends at a byte 0x1A.
class lines {
 public:
  // Far beyond any line of the four programs (flow's widest tableau rows
  // included), and short of what would exhaust memory.
  static constexpr std::size_t max_line = std::size_t{1} << 24;

  explicit lines(platform::text_file& fp) : fp_(fp) {}

  // The next line, valid until the next call, or nullopt at the end of the
  // text; a read error is a malformed listing.
  std::optional<std::string_view> next() {
    if (at_end_) return std::nullopt;
    line_.clear();
    for (;;) {
      const int ch = fp_.get();
      if (ch == platform::text_file::end) {
        if (fp_.error()) fail(number_ + 1, "errore di lettura del listato");
        at_end_ = true;
        if (line_.empty()) return std::nullopt;
        break;
      }
      if (ch == '\n') break;
      if (line_.size() == max_line) {
        fail(number_ + 1, "riga pi\x97 lunga di " + std::to_string(max_line) + " caratteri");
      }
      line_ += static_cast<char>(ch);
    }
    ++number_;
    return std::string_view(line_);
  }
  // Number of the line next() gave last, from 1.
  int number() const { return number_; }

 private:
  platform::text_file& fp_;
  std::string line_;
  bool at_end_ = false;
  int number_ = 0;
};

[[noreturn]] void fail(int line, std::string reason) {
  throw listing_error{line, std::move(reason)};
}

std::string quoted(std::string_view line) { return platform::quoted(std::string(line)); }

// Takes prefix off the front of s when s starts with it.
bool take(std::string_view& s, std::string_view prefix) {
  if (!s.starts_with(prefix)) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// Takes an optional minus sign and decimal digits, up to limit in size.
bool take_integer(std::string_view& s, long long& value, long long limit) {
  std::size_t i = 0;
  bool negative = i < s.size() && s[i] == '-';
  if (negative) ++i;
  std::size_t first = i;
  long long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    const int digit = s[i] - '0';
    if (v > (limit - digit) / 10) return false;  // checked before it can overflow
    v = v * 10 + digit;
    ++i;
  }
  if (i == first) return false;
  value = negative ? -v : v;
  s.remove_prefix(i);
  return true;
}

// A whole line that is exactly prefix, a number and suffix.
bool number_line(std::string_view line, std::string_view prefix, std::string_view suffix,
                 long long& value) {
  return take(line, prefix) && take_integer(line, value, std::numeric_limits<int>::max()) &&
         line == suffix;
}

// A number as flow prints a flow or a cost: an optional minus sign, digits,
// a point and three decimals or more.
bool flow_number(std::string_view s) {
  if (s.starts_with('-')) s.remove_prefix(1);
  const std::size_t point = s.find('.');
  if (point == 0 || point == std::string_view::npos || s.size() - point - 1 < 3) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (i != point && (s[i] < '0' || s[i] > '9')) return false;
  }
  return true;
}

// The integer solvers' tables are 16-bit: what their matrices print.
constexpr long long entry_min = std::numeric_limits<std::int16_t>::min();
constexpr long long entry_max = std::numeric_limits<std::int16_t>::max();

// A matrix row: one or more numbers, each followed by a tab.
bool matrix_row(std::string_view line, std::vector<long>& row) {
  row.clear();
  while (!line.empty()) {
    long long value;
    if (!take_integer(line, value, -entry_min) || value > entry_max || !take(line, "\t")) {
      return false;
    }
    row.push_back(static_cast<long>(value));
  }
  return !row.empty();
}

// A line "Costo: N" of an integer solver's block.
bool cost_line(std::string_view line, long long& cost) {
  return take(line, "Costo: ") && take_integer(line, cost, std::numeric_limits<long long>::max()) &&
         line.empty();
}

// The rows of a matrix up to the empty line after them. what names the
// matrix in a message. With cost, a line "Costo: N" may end the rows too,
// followed by an empty line or the end of the listing: N goes to cost.
matrix read_matrix(lines& in, const std::string& what, std::optional<long long>* cost = nullptr) {
  matrix m;
  std::vector<long> row;
  for (;;) {
    std::optional<std::string_view> line = in.next();
    if (!line) fail(in.number(), "il listato finisce dentro " + what);
    if (line->empty()) break;
    long long value;
    if (cost != nullptr && !m.empty() && cost_line(*line, value)) {
      *cost = value;
      line = in.next();
      if (line && !line->empty())
        fail(in.number(), "manca la riga vuota dopo la riga del costo (" + what + ")");
      break;
    }
    if (!matrix_row(*line, row)) {
      fail(in.number(), "riga " + quoted(*line) + " dentro " + what +
                            ": ci vanno numeri seguiti da una tabulazione");
    }
    if (!m.empty() && row.size() != m.front().size()) {
      fail(in.number(), "riga di " + std::to_string(row.size()) + " numeri dentro " + what +
                            ", le righe prima ne hanno " + std::to_string(m.front().size()));
    }
    m.push_back(row);
  }
  if (m.empty() || m.size() != m.front().size()) {
    fail(in.number(), what + " non \x8a quadrata: " + std::to_string(m.size()) + " righe di " +
                          std::to_string(m.empty() ? 0 : m.front().size()) + " numeri");
  }
  return m;
}

void expect_empty(lines& in, const std::string& after) {
  std::optional<std::string_view> line = in.next();
  if (!line || !line->empty()) fail(in.number(), "manca la riga vuota dopo " + after);
}

constexpr std::string_view velda2_title = "Matrice dei dei costi per unit";
constexpr std::string_view velda2_title_end = " di flusso";
constexpr std::string_view velda3_pass = "Passata ";
constexpr std::string_view velda3_pass_end = ". ESC per fermare.";
constexpr std::string_view marbin2_start = "Inizio ricerca. ESC per fermare.";
constexpr std::string_view interrupted = "Interrotto dall'utente.";

bool is_velda2_title(std::string_view line) {
  // a-grave in code page 437 or in UTF-8.
  return take(line, velda2_title) && (take(line, "\x85") || take(line, "\xc3\xa0")) &&
         line == velda2_title_end;
}

bool is_pass_line(std::string_view line) {
  long long pass, last;
  return take(line, velda3_pass) && take_integer(line, pass, 1 << 20) && take(line, " di ") &&
         take_integer(line, last, 1 << 20) && line == velda3_pass_end;
}

// A closing line of a listing written with -c: the first of the cheapest
// blocks (so far, when ESC stopped the search), velda3's count of distinct
// flows, or the word that no block was listed.
bool is_cost_summary(std::string_view line) {
  long long number, cost;
  if (line == "Nessuna soluzione elencata.") return true;
  if (number_line(line, "Flussi distinti elencati: ", ".", number)) return true;
  if (!take(line, "Soluzione di costo minimo")) return false;
  take(line, " finora");
  return take(line, ": N. ") && take_integer(line, number, std::numeric_limits<int>::max()) &&
         take(line, ", costo ") &&
         take_integer(line, cost, std::numeric_limits<long long>::max()) && line == ".";
}

void read_blocks(lines& in, listing& out, long wanted) {
  const std::string_view header =
      out.program == solver::marbin2 ? "Spanning tree N. " : "Soluzione N. ";
  std::size_t size = 0;          // of every block, from the first one
  bool cost_may_follow = false;  // the last block has no cost line yet
  bool closed = false;           // the closing lines of -c have begun
  while (std::optional<std::string_view> line = in.next()) {
    if (line->empty()) continue;
    if (is_cost_summary(*line)) {
      closed = true;
      cost_may_follow = false;
      continue;
    }
    long long number;
    if (cost_may_follow && cost_line(*line, number)) {
      cost_may_follow = false;
      if (out.chosen && out.chosen->number == out.blocks) {
        out.chosen->has_cost = true;
        out.chosen->cost = number;
      }
      continue;
    }
    cost_may_follow = false;
    if (out.program == solver::velda3 && is_pass_line(*line)) continue;
    if (number_line(*line, header, "", number)) {
      const int at = in.number();
      if (closed) fail(at, "blocco " + quoted(*line) + " dopo le righe finali del listato");
      if (number != out.blocks + 1) {
        fail(at, "blocco " + quoted(*line) + " fuori sequenza: il blocco prima \x8a il numero " +
                     std::to_string(out.blocks));
      }
      const std::string what = "il blocco " + quoted(*line);
      expect_empty(in, what);
      std::optional<long long> cost;
      matrix flows = read_matrix(in, what, &cost);
      if (size != 0 && flows.size() != size) {
        fail(at, what + " ha " + std::to_string(flows.size()) + " righe, i blocchi prima " +
                     std::to_string(size));
      }
      size = flows.size();
      out.blocks = static_cast<long>(number);
      if (wanted == 0 || wanted == number) {
        out.chosen =
            solution_block{out.blocks, at, std::move(flows), cost.has_value(), cost.value_or(0)};
      }
      cost_may_follow = !cost;
      continue;
    }
    if (*line == interrupted && out.program != solver::velda2) {
      while (std::optional<std::string_view> rest = in.next()) {
        if (!rest->empty() && !is_cost_summary(*rest)) {
          fail(in.number(), "testo dopo " + quoted(interrupted));
        }
      }
      return;
    }
    fail(in.number(),
         "la riga " + quoted(*line) + " non \x8a di un blocco di " + solver_name(out.program));
  }
}

// flow's lines, and the literal parts of those that hold numbers, from the
// definitions its writers print.
namespace text = listing_text;
using text::literal_part;
constexpr std::string_view system_size[] = {literal_part(text::system_size, 0),
                                            literal_part(text::system_size, 1),
                                            literal_part(text::system_size, 2)};
constexpr std::string_view network_size[] = {literal_part(text::network_size, 0),
                                             literal_part(text::network_size, 1),
                                             literal_part(text::network_size, 2)};
constexpr std::string_view arc_flow[] = {literal_part(text::arc_flow, 0),
                                         literal_part(text::arc_flow, 1),
                                         literal_part(text::arc_flow, 2)};
constexpr std::string_view cost_opening = literal_part(text::cost, 0);
constexpr std::string_view cut_opening = literal_part(text::cut_nodes, 0);
constexpr std::string_view pivots_opening = literal_part(text::pivots, 0);
constexpr std::string_view potential[] = {literal_part(text::potential, 0),
                                          literal_part(text::potential, 1)};
constexpr std::string_view reduced_cost[] = {
    literal_part(text::reduced_cost, 0), literal_part(text::reduced_cost, 1),
    literal_part(text::reduced_cost, 2), literal_part(text::reduced_cost, 3)};
// What opens the line in place of the potentials, up to its ": ".
constexpr std::string_view no_potentials = [] {
  const std::string_view line = text::no_potentials;
  std::size_t end = 0;
  while (line.substr(end, 2) != ": ") ++end;
  return line.substr(0, end + 2);
}();
// The bound word at capacity without its a-grave, and the a-grave.
constexpr std::string_view capacity_word = [] {
  const std::string_view word = text::at_capacity;
  return word.substr(0, word.size() - 1);
}();
constexpr std::string_view a_grave =
    std::string_view(text::at_capacity).substr(capacity_word.size());
static_assert(a_grave == "\x85");

// The bound word of a line of flow -p, a-grave in code page 437 or UTF-8;
// empty when it is none of them.
std::string bound_word(std::string_view s) {
  if (s == text::at_zero || s == text::at_lower_bound) return std::string(s);
  if (take(s, capacity_word) && (s == a_grave || s == "\xc3\xa0")) return text::at_capacity;
  return "";
}

// The two groups of flow -p, from the line after "Potenziali dei nodi:": a
// potential for each node in order, an empty line, the header of the arcs
// (the one of the method that wrote the listing) and the arcs, up to the end
// of the listing.
void read_potentials(lines& in, listing& out) {
  out.has_potentials = true;
  out.potentials_line = in.number();
  std::optional<std::string_view> line;
  for (;;) {
    line = in.next();
    if (!line) fail(in.number(), "il listato finisce dentro i potenziali");
    if (line->empty()) break;
    std::string_view s = *line;
    long long node;
    if (!take(s, potential[0]) || !take_integer(s, node, 1 << 30) || !take(s, potential[1]) ||
        node != static_cast<long long>(out.potentials.size()) + 1) {
      fail(in.number(), "la riga " + quoted(*line) + " non \x8a il potenziale del nodo " +
                            std::to_string(out.potentials.size() + 1));
    }
    if (!flow_number(s)) fail(in.number(), "potenziale " + quoted(s) + " non valido");
    out.potentials.emplace_back(s);
    out.potential_values.push_back(std::strtod(out.potentials.back().c_str(), nullptr));
  }
  line = in.next();
  const std::string_view header = out.network ? std::string_view(text::nonzero_reduced_cost)
                                              : std::string_view(text::off_basis);
  if (!line || *line != header) {
    fail(in.number(), "manca la riga " + quoted(header) + " dopo i potenziali");
  }
  while ((line = in.next())) {
    if (line->empty()) continue;
    std::string_view s = *line;
    long long from, to;
    if (!take(s, reduced_cost[0]) || !take_integer(s, from, 1 << 30) || !take(s, reduced_cost[1]) ||
        !take_integer(s, to, 1 << 30) || !take(s, reduced_cost[2])) {
      fail(in.number(), "la riga " + quoted(*line) + " non \x8a un arco con il suo costo ridotto");
    }
    const std::size_t comma = s.find(reduced_cost[3]);
    const std::string_view value = s.substr(0, comma);
    listed_reduced_cost a;
    if (comma != std::string_view::npos)
      a.bound = bound_word(s.substr(comma + reduced_cost[3].size()));
    if (!flow_number(value) || a.bound.empty()) {
      fail(in.number(), "costo ridotto " + quoted(s) + " non valido nella riga dell'arco");
    }
    a.from = static_cast<int>(from);
    a.to = static_cast<int>(to);
    a.text = std::string(value);
    a.value = std::strtod(a.text.c_str(), nullptr);
    a.line = in.number();
    out.reduced_costs.push_back(std::move(a));
  }
}

// The nodes of the cut that proves a graph infeasible, the listing's last
// line but for empty ones: node numbers from 1, ascending, one blank apart.
void read_cut(lines& in, std::string_view s, listing& out) {
  const std::string line(s);
  for (bool first = true; first || !s.empty(); first = false) {
    long long node;
    if ((!first && !take(s, " ")) || !take_integer(s, node, 1 << 30) || node < 1 ||
        (!out.cut_nodes.empty() && node <= out.cut_nodes.back())) {
      fail(in.number(), "la riga " + quoted(line) + " non d\x85 i nodi del taglio in ordine");
    }
    out.cut_nodes.push_back(static_cast<int>(node));
  }
  while (std::optional<std::string_view> rest = in.next()) {
    if (!rest->empty()) fail(in.number(), "la riga " + quoted(*rest) + " segue i nodi del taglio");
  }
}

void read_flow_result(lines& in, listing& out) {
  while (std::optional<std::string_view> line = in.next()) {
    if (std::string_view cut = *line; take(cut, cut_opening)) {
      read_cut(in, cut, out);
      return;
    }
    std::string_view s = *line;
    long long m, n;
    if (take(s, system_size[0]) && take_integer(s, m, 1LL << 62) && take(s, system_size[1]) &&
        take_integer(s, n, 1LL << 62) && s == system_size[2]) {
      out.equations = m;
      out.unknowns = n;
    }
    s = *line;
    if (take(s, network_size[0]) && take_integer(s, n, 1LL << 62) && take(s, network_size[1]) &&
        take_integer(s, m, 1LL << 62) && s == network_size[2]) {
      out.network = true;
      out.nodes = n;
      out.arc_count = m;
    }
    if (*line == text::result) {
      out.has_result = true;
      break;
    }
  }
  if (!out.has_result) return;
  // The arcs of the basis, up to an empty line.
  for (;;) {
    std::optional<std::string_view> line = in.next();
    if (!line) fail(in.number(), "il listato finisce dentro il risultato");
    if (line->empty()) break;
    std::string_view s = *line;
    long long from, to;
    listed_arc a;
    if (!take(s, arc_flow[0]) || !take_integer(s, from, 1 << 30) || !take(s, arc_flow[1]) ||
        !take_integer(s, to, 1 << 30) || !take(s, arc_flow[2]) || s.empty()) {
      fail(in.number(), "la riga " + quoted(*line) + " non \x8a un arco del risultato");
    }
    if (!flow_number(s)) {
      fail(in.number(), "flusso " + quoted(s) + " non valido nella riga dell'arco");
    }
    std::string text(s);
    a.value = std::strtod(text.c_str(), nullptr);
    a.from = static_cast<int>(from);
    a.to = static_cast<int>(to);
    a.text = std::move(text);
    a.line = in.number();
    out.arcs.push_back(std::move(a));
  }
  std::optional<std::string_view> line = in.next();
  std::string_view s = line ? *line : std::string_view();
  if (!line || !take(s, cost_opening) || s.empty()) {
    fail(in.number(), "manca la riga del costo dopo gli archi del risultato");
  }
  if (!flow_number(s)) fail(in.number(), "costo " + quoted(s) + " non valido");
  out.cost = std::string(s);
  long long pivots;
  bool counted = false;
  while (std::optional<std::string_view> rest = in.next()) {
    if (rest->empty()) continue;
    if (!counted && number_line(*rest, pivots_opening, "", pivots)) {
      counted = true;
      continue;
    }
    if (!out.has_potentials && *rest == text::potentials) {
      read_potentials(in, out);
      continue;
    }
    if (!out.has_potentials && rest->starts_with(no_potentials)) {
      out.has_potentials = true;
      out.potentials_line = in.number();
      continue;
    }
    fail(in.number(), "la riga " + quoted(*rest) + " non \x8a del risultato di flow");
  }
}

}  // namespace

const char* solver_name(solver program) {
  switch (program) {
    case solver::velda2:
      return "velda2";
    case solver::velda3:
      return "velda3";
    case solver::marbin2:
      return "marbin2";
    case solver::flow:
      return "flow";
  }
  return "";
}

std::optional<listing> read_listing(platform::text_file& fp, long wanted) {
  lines in(fp);
  std::optional<std::string_view> first;
  while ((first = in.next()) && first->find_first_not_of(" \t") == std::string_view::npos) {
  }
  if (!first) return std::nullopt;
  listing out;
  if (is_velda2_title(*first)) {
    out.program = solver::velda2;
    expect_empty(in, "il titolo di velda2");
    out.costs = read_matrix(in, "la matrice dei costi");
  } else if (is_pass_line(*first)) {
    out.program = solver::velda3;
  } else if (*first == marbin2_start) {
    out.program = solver::marbin2;
  } else if (*first == text::title) {
    out.program = solver::flow;
    read_flow_result(in, out);
    return out;
  } else {
    fail(in.number(),
         "la riga " + quoted(*first) + " non apre un listato di velda2, velda3, marbin2 o flow");
  }
  read_blocks(in, out, wanted);
  return out;
}

std::optional<listing> read_listing(std::string_view text, long wanted) {
  platform::text_file fp{std::string(text)};
  return read_listing(fp, wanted);
}

}  // namespace formats
