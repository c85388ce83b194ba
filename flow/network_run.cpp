// The run of flow with -r: reading, the numbers, the method and the listing.
#include "flow/network_run.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "flow/errore.h"
#include "flow/exit_codes.h"
#include "flow/network.h"
#include "flow/network_reader.h"
#include "flow/status_line.h"
#include "flow/tolerance.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;

namespace {

__extension__ using int128 = __int128;

// The bound on a scaled number and on the total cost: 2^62, so that a sum
// of two of them stays within 63 bits.
constexpr int128 integer_limit = int128{1} << 62;

// Most decimals a long double listing shows: beyond them its digits are noise.
constexpr int long_double_places = 18;

int128 magnitude(int128 value) { return value < 0 ? -value : value; }

// The k-th number of column times 10^places, when it stays within the limit.
bool scaled(const decimal_column& column, std::size_t k, int places, long long& value) {
  int128 v = column.mantissa(k);
  if (v == 0) {
    value = 0;
    return true;
  }
  for (long long shift = static_cast<long long>(column.exponent(k)) + places; shift > 0; --shift) {
    v *= 10;
    if (magnitude(v) >= integer_limit) return false;
  }
  value = static_cast<long long>(v);
  return true;
}

bool scaled_column(const decimal_column& column, int places, std::vector<long long>& values) {
  if (column.inexact()) return false;
  values.resize(column.size());
  for (std::size_t k = 0; k < column.size(); ++k) {
    if (!scaled(column, k, places, values[k])) return false;
  }
  return true;
}

// The k-th number of column times 10^places, in long double: exact while it
// is whole and below 2^64, as most scaled data are.
long double long_double_value(const decimal_column& column, std::size_t k, int places) {
  return static_cast<long double>(column.mantissa(k)) *
         std::pow(10.0L, static_cast<long double>(column.exponent(k)) + places);
}

// The column times 10^places; false when a number is then not finite.
bool long_double_column(const decimal_column& column, int places,
                        std::vector<long double>& values) {
  values.resize(column.size());
  for (std::size_t k = 0; k < column.size(); ++k) {
    values[k] = long_double_value(column, k, places);
    if (!std::isfinite(values[k])) return false;
  }
  return true;
}

// Node n takes what balances the others: the dense method leaves its equation
// out, so that supplies summing to zero within eps are met by all the others.
template <typename Number>
bool balance_last_node(std::vector<Number>& supply) {
  int128 others = 0;
  long double others_long = 0;
  for (std::size_t k = 0; k + 1 < supply.size(); ++k) {
    if constexpr (std::is_same_v<Number, long long>) {
      others += supply[k];
    } else {
      others_long += supply[k];
    }
  }
  if constexpr (std::is_same_v<Number, long long>) {
    if (magnitude(others) >= integer_limit) return false;
    supply.back() = static_cast<long long>(-others);
  } else {
    supply.back() = -others_long;
  }
  return true;
}

// The file's numbers as integers scaled by 10^flow_places (supplies and
// bounds) and 10^cost_places (costs); false when they do not fit.
bool make_integers(const network_file& file, int flow_places, int cost_places,
                   network_problem<long long>& problem) {
  if (!scaled_column(file.supply, flow_places, problem.supply) ||
      !scaled_column(file.upper, flow_places, problem.upper) ||
      !scaled_column(file.lower, flow_places, problem.lower) ||
      !scaled_column(file.cost, cost_places, problem.cost) || !balance_last_node(problem.supply)) {
    return false;
  }
  problem.from = file.from;
  problem.to = file.to;
  // The total cost, worked out in 128 bits, stays within 64 too.
  int128 total = 0;
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    int128 bound = magnitude(problem.upper[k]);
    if (!problem.lower.empty()) bound = std::max(bound, magnitude(problem.lower[k]));
    total += bound * magnitude(problem.cost[k]);
    if (total >= integer_limit) return false;
  }
  return fits_engine(problem);
}

// The same in long double, scaled alike so that the sums of data in tenths
// stay exact; false when a scaled number is not finite.
bool make_long_doubles(const network_file& file, int flow_places, int cost_places,
                       network_problem<long double>& problem) {
  if (!long_double_column(file.supply, flow_places, problem.supply) ||
      !long_double_column(file.upper, flow_places, problem.upper) ||
      !long_double_column(file.lower, flow_places, problem.lower) ||
      !long_double_column(file.cost, cost_places, problem.cost)) {
    return false;
  }
  balance_last_node(problem.supply);
  problem.from = file.from;
  problem.to = file.to;
  return true;
}

// Appends value / 10^places with decimals (at least places) digits after
// the point.
void append_fixed(std::string& text, int128 value, int places, int decimals) {
  char digits[48];  // 39 digits and the zeros before a point; places stay below
  int count = 0;
  __extension__ unsigned __int128 rest = magnitude(value);
  for (; rest > UINT64_MAX; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
  for (auto low = static_cast<std::uint64_t>(rest); low != 0; low /= 10) {
    digits[count++] = static_cast<char>('0' + low % 10);
  }
  while (count < places + 1) digits[count++] = '0';
  if (value < 0) text.push_back('-');
  for (int k = count - 1; k >= places; --k) text.push_back(digits[k]);
  text.push_back('.');
  for (int k = places - 1; k >= 0; --k) text.push_back(digits[k]);
  text.append(static_cast<std::size_t>(decimals - places), '0');
}

std::string fixed_point(int128 value, int places, int decimals) {
  std::string text;
  append_fixed(text, value, places, decimals);
  return text;
}

std::string fixed_point(long double value, int decimals) {
  decimals = std::min(decimals, long_double_places);
  char text[8192];
  std::snprintf(text, sizeof text, "%.*Lf", decimals, value);
  // A value that rounds to zero prints without its sign.
  if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1)) return text + 1;
  return text;
}

// What the status line of a long run names: the reading and its arcs so far,
// then the method (status_line.h).
std::atomic<bool> solving{false};
std::atomic<std::size_t> arcs_read{0};

void count_arcs(std::size_t arcs) { arcs_read.store(arcs, std::memory_order_relaxed); }

void describe_run(std::string& text, double seconds) {
  char line[128];
  if (solving.load(std::memory_order_relaxed)) {
    std::snprintf(line, sizeof line, "Simplesso su rete  %.1f s", seconds);
  } else {
    std::snprintf(line, sizeof line, "Lettura del file  %zu archi  %.1f s",
                  arcs_read.load(std::memory_order_relaxed), seconds);
  }
  text += line;
}

// How the numbers of one run are printed.
struct scales {
  int flow_places = 0;  // the flows are integers times 10^-flow_places
  int cost_places = 0;  // the costs are integers times 10^-cost_places
  int flow_decimals() const { return std::max(3, flow_places); }
  int cost_decimals() const { return std::max(3, flow_places + cost_places); }
  int potential_decimals() const { return std::max(3, cost_places); }
};

void append_flow(std::string& text, long long flow, const scales& s) {
  append_fixed(text, flow, s.flow_places, s.flow_decimals());
}
// value / 10^places: exact from its digits when it is whole and below 2^63.
std::string scaled_text(long double value, int places, int decimals) {
  if (places <= long_double_places && std::fabs(value) < 0x1p63L && value == std::trunc(value)) {
    return fixed_point(int128{static_cast<long long>(value)}, places, decimals);
  }
  return fixed_point(value / std::pow(10.0L, places), decimals);
}

void append_flow(std::string& text, long double flow, const scales& s) {
  text += scaled_text(flow, s.flow_places, s.flow_decimals());
}

std::string cost_text(const network_problem<long long>& problem, const std::vector<long long>& flow,
                      const scales& s) {
  int128 total = 0;
  for (std::size_t k = 0; k < flow.size(); ++k) total += int128{problem.cost[k]} * flow[k];
  return fixed_point(total, s.flow_places + s.cost_places, s.cost_decimals());
}
std::string cost_text(const network_problem<long double>& problem,
                      const std::vector<long double>& flow, const scales& s) {
  long double total = 0;
  for (std::size_t k = 0; k < flow.size(); ++k) total += problem.cost[k] * flow[k];
  return scaled_text(total, s.flow_places + s.cost_places, s.cost_decimals());
}

// A potential or a reduced cost: an integer of the costs' scale.
std::string potential_text(int128 value, const scales& s) {
  return fixed_point(value, s.cost_places, s.potential_decimals());
}
std::string potential_text(long double value, const scales& s) {
  return scaled_text(value, s.cost_places, s.potential_decimals());
}

// The index of each node's connected part, taking the arcs without their
// direction: the smallest node of the part.
std::vector<std::int32_t> connected_parts(const std::vector<std::int32_t>& from,
                                          const std::vector<std::int32_t>& to, std::size_t nodes) {
  std::vector<std::int32_t> part(nodes);
  for (std::size_t k = 0; k < nodes; ++k) part[k] = static_cast<std::int32_t>(k);
  auto up = [&](std::int32_t k) -> std::int32_t& { return part[static_cast<std::size_t>(k)]; };
  auto root = [&](std::int32_t k) {
    while (up(k) != k) k = up(k) = up(up(k));  // halving the path on the way
    return k;
  };
  for (std::size_t k = 0; k < from.size(); ++k) {
    const std::int32_t a = root(from[k]), b = root(to[k]);
    if (a != b) up(std::max(a, b)) = std::min(a, b);
  }
  for (std::size_t k = 0; k < nodes; ++k) part[k] = root(static_cast<std::int32_t>(k));
  return part;
}

// The potentials and the arcs whose reduced cost is not zero, after the
// listing. The engine's dual is fixed up to a constant on each connected part
// of the graph: each part is shifted so that its last node stands at 0, node
// n's part with node n. A reduced cost above zero keeps its arc at the lower
// bound (zero, or a DIMACS file's bound), one below zero at the capacity.
template <typename Number>
void list_potentials(const network_problem<Number>& problem, const std::vector<Number>& flow,
                     const std::vector<Number>& potential, const scales& s) {
  using wide_number = std::conditional_t<std::is_same_v<Number, long long>, int128, long double>;
  const std::size_t nodes = potential.size();
  const std::vector<std::int32_t> part = connected_parts(problem.from, problem.to, nodes);
  std::vector<wide_number> origin(nodes, 0);  // the potential of each part's last node
  for (std::size_t k = 0; k < nodes; ++k) origin[static_cast<std::size_t>(part[k])] = potential[k];
  std::vector<wide_number> y(nodes);
  for (std::size_t k = 0; k < nodes; ++k) {
    y[k] = wide_number{potential[k]} - origin[static_cast<std::size_t>(part[k])];
  }
  console::print("\nPotenziali dei nodi:\n");
  for (std::size_t k = 0; k < nodes; ++k) {
    console::print("Potenziale del nodo %zu\t= %s\n", k + 1, potential_text(y[k], s).c_str());
  }
  console::print("\nArchi con costo ridotto non nullo:\n");
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    const auto o = static_cast<std::size_t>(problem.from[k]);
    const auto d = static_cast<std::size_t>(problem.to[k]);
    const wide_number reduced = wide_number{problem.cost[k]} - y[o] + y[d];
    if (reduced == 0) continue;
    const char* bound = reduced < 0    ? "alla capacit\x85"
                        : flow[k] == 0 ? "a zero"
                                       : "al limite inferiore";
    console::print("Arco (%zu,%zu)\tcosto ridotto %s, %s\n", o + 1, d + 1,
                   potential_text(reduced, s).c_str(), bound);
  }
}

void print_header(const char* file_name, const network_file& file, bool exact) {
  console::print("\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n");
  console::print(
      "Elaborazione del file dati %s, il problema \x8a"
      " riconducibile\n",
      file_name);
  console::print("ad una rete di %lld nodi e %lld archi.\n\n", static_cast<long long>(file.nodes),
                 static_cast<long long>(file.arcs()));
  console::print("Epsilon di macchina: %lg\n\n", eps);
  if (!exact) {
    console::print(
        "Calcolo in virgola mobile estesa: i dati scalati non stanno in interi a 64 bit.\n\n");
  }
}

template <typename Number>
[[noreturn]] void solve_and_list(network_problem<Number>& problem, const scales& s,
                                 bool potentials) {
  console::print("Simplesso su rete ...................................... ");
  console::flush();
  // From here a failed allocation completes the progress line.
  console::set_out_of_memory([] { errore(exit_no_memory); });
  std::vector<Number> flow, potential;
  solving.store(true, std::memory_order_relaxed);
  switch (solve_network(problem, flow, potentials ? &potential : nullptr)) {
    case network_outcome::optimal:
      break;
    case network_outcome::infeasible:
      errore(exit_no_basic_solution);
    case network_outcome::unbounded:
      errore(exit_unbounded);
  }
  console::print("OK\n");
  console::print("\nRisultato:\n");
  // "Arco (%d,%d)\t= %s\n", put together here: a listing may have millions.
  std::string line;
  for (std::size_t k = 0; k < flow.size(); ++k) {
    if (flow[k] == 0) continue;
    line.assign("Arco (");
    line += std::to_string(problem.from[k] + 1);
    line.push_back(',');
    line += std::to_string(problem.to[k] + 1);
    line += ")\t= ";
    append_flow(line, flow[k], s);
    line.push_back('\n');
    console::put_raw(line);
  }
  console::print("\nCosto: %s\n", cost_text(problem, flow, s).c_str());
  if (potentials) list_potentials(problem, flow, potential, s);
  console::exit_program(0);
}

}  // namespace

void run_network(platform::text_file& fp, const char* file_name, bool potentials) {
  // Before the header no progress line waits for its end.
  console::set_out_of_memory([] {
    console::print("\nMemoria insufficiente per completare l'operazione.\n");
    console::exit_program(exit_no_memory);
  });
  // A line on a terminal's standard error after 1 s; it lives to the end of
  // the run, which exit_program takes it away at.
  static status_line line(describe_run);
  network_file file;
  const read_outcome loaded = read_network_file(fp, file, count_arcs);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code != 0) errore(loaded.code);

  scales s;
  s.flow_places = std::max({file.supply.places(), file.upper.places(), file.lower.places()});
  s.cost_places = file.cost.places();
  network_problem<long long> integers;
  if (make_integers(file, s.flow_places, s.cost_places, integers)) {
    print_header(file_name, file, true);
    file = network_file{};
    solve_and_list(integers, s, potentials);
  }
  integers = {};
  network_problem<long double> numbers;
  if (!make_long_doubles(file, s.flow_places, s.cost_places, numbers)) {
    // Scales so far apart that the scaled data overflow: the numbers as they
    // are.
    s = scales{};
    make_long_doubles(file, 0, 0, numbers);
  }
  print_header(file_name, file, false);
  file = network_file{};
  solve_and_list(numbers, s, potentials);
}

}  // namespace flow
