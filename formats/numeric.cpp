// Tokens of flow's own graph layout.
#include "formats/numeric.h"

#include <cmath>

namespace formats {

using platform::fail;
using platform::fail_no_number;
using platform::fail_read;
using platform::quoted;
using platform::text_file;

// The line and the token are taken before the blanks are skipped, because that skip may cross line
// feeds and leave fp.line() past the number. The token is a reference into fp, so a caller that
// needs the text after its next read must copy it.
graph_item read_item(text_file& fp, const item_name& what) {
  double value = 0;
  switch (fp.scan_double(value)) {
    case text_file::scan::ok:
      break;
    case text_file::scan::end_of_file:
      fail(fp.line(), "il file finisce dove si attende " + what());
    case text_file::scan::read_error:
      fail_read(fp);
    case text_file::scan::too_long:
      fail(fp.line(), "numero troppo lungo");
    case text_file::scan::no_match:
      fail_no_number(fp);
  }
  graph_item result{value, fp.line(), fp.token()};
  // "%lf" also accepts words such as "inf" and "nan", which are turned away here so that callers
  // can compare and truncate the value freely.
  if (!std::isfinite(value)) fail(result.line, "numero " + quoted(result.token) + " non finito");
  platform::skip_blanks(fp);
  return result;
}

std::int32_t read_endpoint(text_file& fp, const item_name& what) {
  const graph_item node = read_item(fp, what);
  // 2.9 becomes 2 and gives index 1, while 0.9 becomes 0 and is refused. Both range tests run on
  // the double, since converting one out of range to std::int32_t is undefined.
  const double number = std::trunc(node.value);
  if (number < 1) {
    fail(node.line, "nodo " + quoted(node.token) + " non valido, i nodi si contano da 1");
  }
  if (number > INT32_MAX) {
    fail(node.line, "nodo " + quoted(node.token) + " oltre il massimo di 2147483647");
  }
  return static_cast<std::int32_t>(number) - 1;
}

namespace {

// An endpoint of arc number arc, below nodes when nodes is not 0.
std::int32_t read_arc_end(text_file& fp, const char* what, long long arc, std::int32_t nodes) {
  // Taken before the read, which ends by skipping blanks and may move to a later line.
  const platform::line_number line = fp.line();
  const std::int32_t node = read_endpoint(fp, [what, arc] { return arc_item(what, arc); });
  // With nodes at 5, node 5 has index 4 and passes; node 6 has index 5 and fails.
  if (nodes != 0 && node >= nodes) {
    fail(line, "nodo " + std::to_string(static_cast<long long>(node) + 1) +
                   " oltre il numero dei nodi, " + std::to_string(nodes));
  }
  return node;
}

}  // namespace

bool read_arc_record(text_file& fp, long long arc, const record_limits& limits,
                     arc_record_text& record) {
  if (fp.eof() || !record_follows(fp)) return false;
  record.line = fp.line();
  // Tested only once a record has begun, so blanks after the last permitted arc are no error.
  if (arc >= limits.arcs) {
    fail(record.line, "archi oltre il massimo di " + std::to_string(limits.arcs));
  }
  record.from = read_arc_end(fp, "l'origine", arc, limits.nodes);
  record.to = read_arc_end(fp, "la destinazione", arc, limits.nodes);
  const graph_item cost = read_item(fp, [arc] { return arc_item("il costo", arc); });
  record.cost = cost.value;
  // Copied, because reading the capacity replaces the token.
  record.cost_text.assign(cost.token);
  const graph_item capacity = read_item(fp, [arc] { return arc_item("la portata", arc); });
  record.capacity = capacity.value;
  record.capacity_text = capacity.token;
  return true;
}

// (The skip after a number stops at a vertical tab or a form feed.)
bool record_follows(text_file& fp) {
  int ch;
  do {
    ch = fp.get();
    if (fp.error()) fail_read(fp);
    if (fp.eof()) return false;
  } while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f');
  // Put back so that the next scan sees the record's first character.
  fp.unget(ch);
  return true;
}

std::string supply_item(long long node) { return "il flusso del nodo " + std::to_string(node + 1); }

std::string arc_item(const char* what, long long arc) {
  return std::string(what) + " dell'arco " + std::to_string(arc + 1);
}

}  // namespace formats
