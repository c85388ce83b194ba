// The run of flow with -r: reading, the numbers, the method and the listing.
#include "flow/network_run.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "flow/errore.h"
#include "flow/input/graph_reader.h"
#include "flow/network/engine.h"
#include "flow/network/listing.h"
#include "flow/network/numbers.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"
#include "flow/status_line.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;

namespace {

// What the status line of a long run names: the reading and its arcs so far,
// then the method (status_line.h). Set afresh by each run.
std::atomic<bool> solving{false};
std::atomic<std::size_t> arcs_read{0};

void count_arcs(std::size_t arcs) { arcs_read.store(arcs, std::memory_order_relaxed); }

// The network method's side of the reading: a graph of any size, whose arc
// endpoints must be its nodes, numbered in 31 bits; DIMACS numbers of 64
// bits. The supplies must sum to zero within eps, summed as doubles (the
// dense method's test).
class network_rules : public reading_rules {
 public:
  network_rules() : reading_rules(layout_limits{LLONG_MAX, true, false, true}) {}
  int check_supplies(const graph_model& model) override {
    double sum = 0;
    for (std::size_t k = 0; k < model.supply.size(); ++k) sum += model.supply.as_double(k);
    return round_z(&sum) != 0 ? exit_supply_not_zero : 0;
  }
  bool reserve_announced() const override { return true; }
};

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

// Whether a x 10^p is below b x 10^q, both above zero, exactly: by their
// orders of magnitude (digits plus exponent), then by the mantissas brought
// to one exponent, which then have the same number of digits.
bool magnitude_below(std::uint64_t a, long long p, std::uint64_t b, long long q) {
  const auto digits = [](std::uint64_t m) {
    long long count = 0;
    for (; m != 0; m /= 10) ++count;
    return count;
  };
  const long long order_a = digits(a) + p, order_b = digits(b) + q;
  if (order_a != order_b) return order_a < order_b;
  for (; p > q; --p) a *= 10;
  for (; q > p; --q) b *= 10;
  return a < b;
}

// Whether the k-th number of column a is below the j-th of b, exactly.
bool decimal_below(const decimal_column& a, std::size_t k, const decimal_column& b, std::size_t j) {
  const std::int64_t m = a.mantissa(k), n = b.mantissa(j);
  if (m == 0 || n == 0 || (m < 0) != (n < 0)) return m < n;
  const auto abs = [](std::int64_t v) {
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  };
  return m > 0 ? magnitude_below(abs(m), a.exponent(k), abs(n), b.exponent(j))
               : magnitude_below(abs(n), b.exponent(j), abs(m), a.exponent(k));
}

// The first arc whose capacity is below its lower bound (0 where the file
// gives none), if any: no flow keeps within its bounds, so the problem has
// no feasible flow.
std::optional<std::size_t> arc_with_crossed_bounds(const graph_model& file) {
  for (std::size_t f = 0; f < file.arcs(); ++f) {
    const bool crossed = file.lower.empty() ? file.upper.mantissa(f) < 0
                                            : decimal_below(file.upper, f, file.lower, f);
    if (crossed) return f;
  }
  return std::nullopt;
}

// Solves problem and lists its answer; crossed is the arc whose bounds leave
// no feasible flow, if any, found before the problem was built.
template <typename Number>
int solve_and_list(network_problem<Number>& problem, const scales& s, bool potentials,
                   std::optional<std::size_t> crossed) {
  console::print("Simplesso su rete ...................................... ");
  console::flush();
  // From here a failed allocation completes the progress line.
  console::set_out_of_memory(end_process_no_memory);
  if (crossed) errore(exit_no_basic_solution);
  return ending_on_no_memory(
      [] { print_errore(exit_no_memory); },
      [&] {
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
        list_flows(problem, flow, s);
        if (potentials) list_potentials(problem, flow, potential, s);
        return 0;
      });
}

int read_and_solve(platform::text_file& fp, const char* file_name, bool potentials) {
  // A line on a terminal's standard error after 1 s, to the end of the run.
  status_line line(describe_run);
  graph_model file;
  network_rules rules;
  const read_outcome loaded = read_graph(fp, file, rules, count_arcs);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
  const std::optional<std::size_t> crossed = arc_with_crossed_bounds(file);

  scales s = scales_of(file);
  network_problem<long long> integers;
  if (make_integers(file, s.flow_places, s.cost_places, integers)) {
    print_header(file_name, file, true);
    file = graph_model{};
    return solve_and_list(integers, s, potentials, crossed);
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
  file = graph_model{};
  return solve_and_list(numbers, s, potentials, crossed);
}

}  // namespace

int run_network(platform::text_file& fp, const char* file_name, bool potentials) {
  solving.store(false, std::memory_order_relaxed);
  arcs_read.store(0, std::memory_order_relaxed);
  // Before the header no progress line waits for its end.
  console::set_out_of_memory(end_process_no_memory_before_progress);
  return ending_on_no_memory(print_no_memory,
                             [&] { return read_and_solve(fp, file_name, potentials); });
}

}  // namespace flow
