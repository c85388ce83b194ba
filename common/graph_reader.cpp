// Reader of the graph description file, the loading steps, the checks after
// loading, the programs' command line and their loading call.
#include "common/graph_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/costs.h"
#include "common/errore.h"
#include "formats/dimacs.h"
#include "platform/command_line.h"
#include "platform/console.h"
#include "platform/program_info.h"

namespace integer {
inline namespace MINFLOW_NODES {

namespace console = platform::console;

using platform::fail;
using platform::fail_no_number;
using platform::fail_read;
using platform::quoted;
using platform::skip_blanks;
using platform::text_file;

namespace {

platform::line_number record_line[MAX_NODI][MAX_NODI];  // line of the last record of each pair

// The record input_arco read last: its line and pair.
struct record_place {
  platform::line_number line;
  std::int16_t from;
  std::int16_t to;
};
record_place last_record;

// A number read as value (clamped, with overflow) from text at line, in 16 bits.
std::int16_t in_16_bits(long long value, bool overflow, const std::string& text,
                        platform::line_number line) {
  if (overflow || value < INT16_MIN || value > INT16_MAX) {
    fail(line, "numero " + quoted(text) + " fuori dall'intervallo da -32768 a 32767");
  }
  return static_cast<std::int16_t>(value);
}

std::int16_t in_16_bits(const formats::dimacs_number& number, platform::line_number line) {
  return in_16_bits(number.value, number.overflow, number.text, line);
}

std::string letter(int node) { return std::string(1, static_cast<char>('A' + node)); }

// The supplies' checks of the layout with a node count: code 4 unless they sum
// exactly to zero, then code 6 at positive_line, where the positive ones first
// pass 32767 (0: they never do).
load_result supply_checks(long total, long positive, platform::line_number positive_line) {
  if (total != 0) return {exit_supply_not_zero, {}};
  if (positive_line != 0) {
    return {exit_bad_file,
            {positive_line, "la somma dei flussi positivi dei nodi (" + std::to_string(positive) +
                                ") supera 32767"}};
  }
  return {};
}

// A DIMACS file: node k is the letter of node k - 1, LOW and CAP the bounds,
// COST the cost. The tables hold one arc per ordered pair, so a second arc for
// a pair is an error rather than a silent replacement.
load_result load_dimacs(text_file& fp) {
  formats::dimacs_reader reader(fp);
  if (!reader.read_problem(MAX_NODI)) return {exit_too_many_nodes, {}};
  nnodi = static_cast<std::int16_t>(reader.nodes());
  long total = 0;
  long positive = 0;
  platform::line_number positive_line = 0;
  for (;;) {
    switch (reader.next()) {
      case formats::dimacs_reader::item::node: {
        const formats::dimacs_node& node = reader.node();
        std::int16_t supply = in_16_bits(node.supply, node.line);
        f[node.index] = supply;
        total += supply;
        if (supply > 0) positive += supply;
        if (positive > INT16_MAX && positive_line == 0) positive_line = node.line;
        break;
      }
      case formats::dimacs_reader::item::arc: {
        const formats::dimacs_arc& arc = reader.arc();
        platform::line_number& line = record_line[arc.from][arc.to];
        if (line != 0) {
          fail(arc.line, "secondo arco da " + std::to_string(arc.from + 1) + " a " +
                             std::to_string(arc.to + 1) + " (" + letter(arc.from) + letter(arc.to) +
                             "), il primo alla riga " + std::to_string(line) +
                             ": un solo arco per coppia di nodi");
        }
        k[arc.from][arc.to][0] = in_16_bits(arc.low, arc.line);
        k[arc.from][arc.to][1] = in_16_bits(arc.cap, arc.line);
        c[arc.from][arc.to] = in_16_bits(arc.cost, arc.line);
        line = arc.line;
        break;
      }
      case formats::dimacs_reader::item::end:
        return supply_checks(total, positive, positive_line);
    }
  }
}

}  // namespace

std::int16_t input_num(text_file& fp) {
  long long value;
  bool overflow;
  switch (fp.scan_int(value, overflow)) {
    case text_file::scan::ok:
      break;
    case text_file::scan::end_of_file:
      fail(fp, "numero atteso, il file finisce prima");
    case text_file::scan::read_error:
      fail_read(fp);
    case text_file::scan::too_long:
      fail(fp, "numero troppo lungo");
    case text_file::scan::no_match:
      fail_no_number(fp);
  }
  std::int16_t number = in_16_bits(value, overflow, fp.token(), fp.line());
  skip_blanks(fp);
  return number;
}

std::int16_t input_char(text_file& fp) {
  int ch;
  switch (fp.scan_char(ch)) {
    case text_file::scan::ok:
      break;
    case text_file::scan::read_error:
      fail_read(fp);
    default:
      fail(fp, "nodo atteso, il file finisce prima");
  }
  int index = ch - 'A';
  if (index < 0 || index >= MAX_NODI) {
    char last = static_cast<char>('A' + MAX_NODI - 1);
    fail(fp, "nodo " + quoted(std::string(1, static_cast<char>(ch))) +
                 " non valido, i nodi vanno da A a " + std::string(1, last));
  }
  skip_blanks(fp);
  return static_cast<std::int16_t>(index);
}

void input_arco(text_file& fp) {
  platform::line_number line = fp.line();
  std::int16_t orig = input_char(fp);
  std::int16_t dest = input_char(fp);
  c[orig][dest] = input_num(fp);
  k[orig][dest][0] = input_num(fp);
  k[orig][dest][1] = input_num(fp);
  record_line[orig][dest] = line;
  last_record = {line, orig, dest};
}

platform::line_number record_line_of(int i, int j) { return record_line[i][j]; }

load_result load_graph(text_file& fp, graph_layout layout) {
  nnodi = 0;
  std::memset(f, 0, sizeof f);
  std::memset(c, 0, sizeof c);
  std::memset(k, 0, sizeof k);
  std::memset(x, 0, sizeof x);
  std::memset(f_out, 0, sizeof f_out);
  std::memset(record_line, 0, sizeof record_line);
  try {
    if (layout == graph_layout::with_count && formats::dimacs_follows(fp)) return load_dimacs(fp);
    int nodes;
    if (layout == graph_layout::with_count) {
      platform::line_number line = fp.line();
      nnodi = input_num(fp);
      // The reason of a DIMACS file's count.
      if (nnodi < 1) fail(line, "numero dei nodi " + quoted(fp.token()) + " minore di 1");
      if (nnodi > MAX_NODI) return {exit_too_many_nodes, {}};
      nodes = nnodi;
    } else {
      nnodi = MAX_NODI;
      nodes = MAX_NODI;
    }
    // Sums taken exactly: a 16-bit total could wrap to zero.
    long total = 0;
    long positive = 0;
    platform::line_number positive_line = 0;  // where the positive supplies first pass 32767
    for (int i = 0; i < nodes; ++i) {
      platform::line_number line = fp.line();
      f[i] = input_num(fp);
      total += f[i];
      if (f[i] > 0) positive += f[i];
      if (positive > INT16_MAX && positive_line == 0) positive_line = line;
    }
    if (layout == graph_layout::with_count) {
      load_result checked = supply_checks(total, positive, positive_line);
      if (checked.code != 0) return checked;
    }
    arcs_beyond_count beyond;
    while (!fp.eof()) {
      input_arco(fp);
      if (last_record.from < nodes && last_record.to < nodes) continue;
      if (beyond.records++ == 0) {
        beyond.first_line = last_record.line;
        beyond.first_from = last_record.from;
        beyond.first_to = last_record.to;
      }
    }
    return {0, {}, beyond};
  } catch (platform::file_error& error) {
    return {exit_bad_file, std::move(error)};
  }
}

load_result set_bound_sums(long max_upper_sum) {
  for (int i = 0; i < nnodi; ++i) {
    long lower = 0;
    long upper = 0;
    platform::line_number line = 0;
    for (int j = 0; j < nnodi; ++j) {
      lower += k[i][j][0];
      upper += k[i][j][1];
      if (record_line_of(i, j) > line) line = record_line_of(i, j);
    }
    std::string node(1, static_cast<char>('A' + i));
    if (upper > max_upper_sum) {
      return {exit_bad_file,
              {line, "la somma dei limiti superiori degli archi uscenti da " + node + " (" +
                         std::to_string(upper) + ") supera " + std::to_string(max_upper_sum)}};
    }
    if (lower < INT16_MIN) {
      return {exit_bad_file,
              {line, "la somma dei limiti inferiori degli archi uscenti da " + node + " (" +
                         std::to_string(lower) + ") scende sotto -32768"}};
    }
    f_out[i][0] = static_cast<std::int16_t>(lower);
    f_out[i][1] = static_cast<std::int16_t>(upper);
  }
  return {};
}

load_result upper_bound_error(int i, int j, const std::string& what) {
  std::string arc{static_cast<char>('A' + i), static_cast<char>('A' + j)};
  return {exit_bad_file,
          {record_line_of(i, j), "il limite superiore dell'arco " + arc + " (" +
                                     std::to_string(k[i][j][1]) + ") " + what}};
}

namespace {

// The warning about the records beyond the node count, kept for the way out
// when the screen is about to be cleared under it.
char beyond_warning[256];

void write_beyond_warning() {
  console::flush();
  std::fputs(beyond_warning, stderr);
}

// One line on standard error about the arc records that name a letter at or
// beyond the node count: the first of them, and how many there are. When
// standard output and standard error are both terminals, the screen that the
// search clears would take it away: it comes at the end of the run instead.
void warn_beyond_count(const arcs_beyond_count& beyond) {
  if (beyond.records == 0) return;
  std::snprintf(beyond_warning, sizeof beyond_warning,
                "attenzione: riga %lld: l'arco %c%c tocca un nodo oltre i %d del grafo (da A a "
                "%c) e resta fuori dalla ricerca; archi di questo tipo nel file: %d.\n",
                beyond.first_line, 'A' + beyond.first_from, 'A' + beyond.first_to, nnodi,
                'A' + nnodi - 1, beyond.records);
  if (console::on_terminal() && isatty(STDERR_FILENO)) {
    std::atexit(write_beyond_warning);
  } else {
    std::fputs(beyond_warning, stderr);
  }
}

}  // namespace

std::vector<const char*> read_command_line(int argc, char** argv, const char* program) {
  namespace command_line = platform::command_line;
  static constexpr command_line::letter letters[] = {{'c'}};
  command_line::scanner scan(argc, argv, {letters, true});
  command_line::item item;
  std::vector<const char*> operands;
  while (scan.next(item)) {
    switch (item.what) {
      case command_line::item::kind::option:
        costs_listed = true;
        break;
      case command_line::item::kind::operand:
        operands.push_back(item.text);
        break;
      case command_line::item::kind::request:
        platform::answer_request(program, item.text);
      default:
        platform::print_unknown_option(program, item.word);
        console::exit_program(exit_usage);
    }
  }
  return operands;
}

void load_graph_named(const char* name, std::string_view usage) {
  if (name == nullptr) exit_with_usage(usage);
  auto fp = platform::text_file::open_argument(name);
  if (!fp) {
    platform::exit_unopened_file(name, errno, "\nImpossibile aprire il file specificato.\n",
                                 exit_cannot_open);
  }
  load_result loaded = load_graph(*fp, graph_layout::with_count);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
  warn_beyond_count(loaded.beyond);
}

}  // namespace MINFLOW_NODES
}  // namespace integer
