// Tokens of flow's own graph layout.
#include "formats/numeric.h"

#include <cmath>

namespace formats {

using platform::fail;
using platform::fail_no_number;
using platform::fail_read;
using platform::quoted;
using platform::text_file;

// Scans one number, turns each failed outcome into an error naming the line, then moves past the
// blanks behind it. The failing cases have no break: they count on the fail functions throwing.
graph_item read_item(text_file& fp, const std::function<std::string()>& what) {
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
  // Line and token are taken before the skip below, which may move on to later lines.
  graph_item result{value, fp.line(), fp.token()};
  if (!std::isfinite(value)) fail(result.line, "numero " + quoted(result.token) + " non finito");
  platform::skip_blanks(fp);
  return result;
}

std::int32_t read_endpoint(text_file& fp, const std::function<std::string()>& what) {
  const graph_item node = read_item(fp, what);
  // Truncation comes before the range tests: 1.9 passes as node 1, index 0, while 0.9 becomes 0
  // and is refused.
  const double number = std::trunc(node.value);
  if (number < 1) {
    fail(node.line, "nodo " + quoted(node.token) + " non valido, i nodi si contano da 1");
  }
  // Tested while still a double, because converting an out-of-range value to int32_t is undefined.
  if (number > INT32_MAX) {
    fail(node.line, "nodo " + quoted(node.token) + " oltre il massimo di 2147483647");
  }
  return static_cast<std::int32_t>(number) - 1;
}

// (The skip after a number stops at a vertical tab or a form feed.)
bool record_follows(text_file& fp) {
  int ch;
  do {
    ch = fp.get();
    // Tested before end of file, so a failed read is not taken for the end of the records.
    if (fp.error()) fail_read(fp);
    if (fp.eof()) return false;
  } while (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f');
  // The first non-blank character goes back for the next scan to read.
  fp.unget(ch);
  return true;
}

// Takes an index from 0: node 2 is named "il flusso del nodo 3".
std::string supply_item(long long node) { return "il flusso del nodo " + std::to_string(node + 1); }

std::string arc_item(const char* what, long long arc) {
  return std::string(what) + " dell'arco " + std::to_string(arc + 1);
}

}  // namespace formats
