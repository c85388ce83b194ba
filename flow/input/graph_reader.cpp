// One pass over a graph file for the network method.
#include "flow/input/graph_reader.h"

#include <climits>
#include <cmath>
#include <string>

#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"
#include "formats/dimacs.h"
#include "formats/numeric.h"

namespace flow {

using formats::arc_item;
using formats::graph_item;
using formats::read_endpoint;
using formats::read_item;
using formats::record_follows;
using formats::supply_item;

using platform::fail;
using platform::quoted;
using platform::text_file;

namespace {

constexpr std::size_t report_every = 65'536;

// The engine numbers the arcs in 31 bits.
void check_arc_count(const network_file& file, platform::line_number line) {
  if (file.arcs() == INT32_MAX) fail(line, "archi oltre il massimo di 2147483647");
}

decimal item_decimal(const graph_item& item) { return parse_decimal(item.token, item.value); }

// An endpoint of arc f, which must be a node of the graph.
std::int32_t read_node(text_file& fp, const network_file& file, const char* what, long long f) {
  const platform::line_number line = fp.line();
  const std::int32_t node = read_endpoint(fp, [what, f] { return arc_item(what, f); });
  if (node >= file.nodes) {
    fail(line, "nodo " + std::to_string(static_cast<long long>(node) + 1) +
                   " oltre il numero dei nodi, " + std::to_string(file.nodes));
  }
  return node;
}

// Gives false when the supplies do not sum to zero, before any record is
// read, as the dense method's first pass does.
bool read_own_layout(text_file& fp, network_file& file, void (*on_arcs)(std::size_t)) {
  double sum = 0;
  const graph_item count = read_item(fp, [] { return std::string("il numero dei nodi"); });
  const double n = std::trunc(count.value);
  if (n < 1) fail(count.line, "numero dei nodi " + quoted(count.token) + " minore di 1");
  if (n > INT32_MAX) {
    fail(count.line, "numero dei nodi " + quoted(count.token) + " oltre il massimo di 2147483647");
  }
  file.nodes = static_cast<std::int32_t>(n);
  for (std::int32_t k = 0; k < file.nodes; ++k) {
    const graph_item supply = read_item(fp, [k] { return supply_item(k); });
    sum += supply.value;
    file.supply.push_back(item_decimal(supply));
  }
  if (round_z(&sum) != 0) return false;
  for (long long f = 0; !fp.eof() && record_follows(fp); ++f) {
    check_arc_count(file, fp.line());
    file.from.push_back(read_node(fp, file, "l'origine", f));
    file.to.push_back(read_node(fp, file, "la destinazione", f));
    file.cost.push_back(item_decimal(read_item(fp, [f] { return arc_item("il costo", f); })));
    file.upper.push_back(item_decimal(read_item(fp, [f] { return arc_item("la portata", f); })));
    if (on_arcs != nullptr && file.arcs() % report_every == 0) on_arcs(file.arcs());
  }
  return true;
}

// A DIMACS number, which must fit 64 bits.
decimal dimacs_decimal(const formats::dimacs_number& number, platform::line_number line) {
  if (number.overflow) {
    fail(line, "numero " + quoted(number.text) +
                   " fuori dall'intervallo da -9223372036854775808 a 9223372036854775807");
  }
  return integer_decimal(number.value);
}

// Gives false when the supplies do not sum to zero.
bool read_dimacs(text_file& fp, network_file& file, void (*on_arcs)(std::size_t)) {
  using formats::dimacs_reader;
  dimacs_reader reader(fp);
  reader.read_problem(INT32_MAX);
  file.nodes = reader.nodes();
  const auto n = static_cast<std::size_t>(file.nodes);
  std::vector<decimal> supplies(n);
  std::vector<double> written(n, 0.0);  // summed in node order, as the dense method sums them
  const auto announced = static_cast<std::size_t>(reader.arcs());
  // The problem line announces the arcs; a count the file cannot hold is
  // not taken at its word.
  if (announced <= (std::size_t{1} << 24)) {
    file.from.reserve(announced);
    file.to.reserve(announced);
    file.lower.reserve(announced);
    file.upper.reserve(announced);
    file.cost.reserve(announced);
  }
  bool lower_bounds = false;
  for (auto item = reader.next(); item != dimacs_reader::item::end; item = reader.next()) {
    if (item == dimacs_reader::item::node) {
      const formats::dimacs_node& node = reader.node();
      supplies[static_cast<std::size_t>(node.index)] = dimacs_decimal(node.supply, node.line);
      written[static_cast<std::size_t>(node.index)] = static_cast<double>(node.supply.value);
      continue;
    }
    const formats::dimacs_arc& arc = reader.arc();
    check_arc_count(file, arc.line);
    file.from.push_back(arc.from);
    file.to.push_back(arc.to);
    const decimal low = dimacs_decimal(arc.low, arc.line);
    if (low.mantissa != 0) lower_bounds = true;
    file.lower.push_back(low);
    file.upper.push_back(dimacs_decimal(arc.cap, arc.line));
    file.cost.push_back(dimacs_decimal(arc.cost, arc.line));
    if (on_arcs != nullptr && file.arcs() % report_every == 0) on_arcs(file.arcs());
  }
  if (!lower_bounds) file.lower.clear();
  file.supply.reserve(n);
  for (const decimal& supply : supplies) file.supply.push_back(supply);
  double sum = 0;
  for (double supply : written) sum += supply;
  return round_z(&sum) == 0;
}

}  // namespace

read_outcome read_network_file(text_file& fp, network_file& file, void (*on_arcs)(std::size_t)) {
  read_outcome result;
  file = network_file{};
  try {
    const bool balanced = formats::dimacs_follows(fp) ? read_dimacs(fp, file, on_arcs)
                                                      : read_own_layout(fp, file, on_arcs);
    if (!balanced) result.code = exit_supply_not_zero;
  } catch (platform::file_error& error) {
    result.code = exit_bad_file;
    result.error = std::move(error);
  }
  return result;
}

}  // namespace flow
