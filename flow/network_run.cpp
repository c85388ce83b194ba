// The run of flow with -r: reading, the numbers, the method and the listing.
#include "flow/network_run.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "flow/errore.h"
#include "flow/input/graph_reader.h"
#include "flow/network/check.h"
#include "flow/network/cut.h"
#include "flow/network/engine.h"
#include "flow/network/listing.h"
#include "flow/network/numbers.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"
#include "flow/solution.h"
#include "flow/status_line.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;

namespace {

// What the status line of a long run names: the reading and its arcs so far,
// then the method (status_line.h). Set afresh by each run.
std::atomic<bool> solving{false};
std::atomic<std::size_t> arcs_read{0};

// Where -s or -j asks for the results (solution.h) in place of the header,
// the progress line and the listing; nullptr otherwise. Set afresh by each
// run.
const solution::target* results = nullptr;

// Ends the run with code: after its message, or with -s or -j after the
// results.
[[noreturn]] void end_run(int code) {
  if (results == nullptr) errore(code);
  solution::print_end(*results, code);
  throw run_end{code};
}

// Ends the run of a problem without a feasible flow: its message and proof,
// or with -s or -j the results and the cut, when one is found.
template <typename Number>
[[noreturn]] void end_infeasible(const network_problem<Number>& problem, const scales& s) {
  if (results == nullptr) {
    print_errore(exit_no_basic_solution);
    explain_infeasible(problem, s);
  } else {
    const infeasibility<Number> proof = find_infeasibility(problem);
    const bool cut = proof.kind == infeasibility_kind::cut;
    solution::print_end(*results, exit_no_basic_solution, cut ? &proof.nodes : nullptr);
  }
  throw run_end{exit_no_basic_solution};
}

void count_arcs(std::size_t arcs) { arcs_read.store(arcs, std::memory_order_relaxed); }

// The network method's side of the reading: a graph of any size, whose arc
// endpoints must be its nodes, numbered in 31 bits; DIMACS numbers of 64
// bits. The supplies must sum to zero within eps, their exact sum (the
// dense method's test on the file's decimals).
class network_rules : public reading_rules {
 public:
  network_rules() : reading_rules(layout_limits{LLONG_MAX, true, false, true}) {}
  int check_supplies(const graph_model& model) override {
    return supplies_balanced(model.supply, eps) ? 0 : exit_supply_not_zero;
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

void start_solving() {
  if (results == nullptr)
    console::print("Simplesso su rete ...................................... ");
  if (results == nullptr) console::flush();
  // From here a failed allocation completes the progress line.
  console::set_out_of_memory(end_process_no_memory);
  solving.store(true, std::memory_order_relaxed);
}

// The end of a solve whose answer passed the exact test: the listing.
template <typename Number>
int list_answer(const network_problem<Number>& problem, const std::vector<Number>& flow,
                const std::vector<Number>& potential, const scales& s, bool potentials) {
  if (results != nullptr) {
    solution::print_network(*results, problem, flow, potential, s);
    return 0;
  }
  console::print("OK\n");
  list_flows(problem, flow, s);
  if (potentials) list_potentials(problem, flow, potential, s);
  return 0;
}

// Solves the file in wide integers of bits bits, and of wider ones while a
// sum overflows them; one more width is tried after an answer that fails the
// exact test, and the run then ends with exit_check_failed.
int solve_wide(const scales& s, network_problem<wide_integer> problem, int bits, bool potentials,
               bool after_failed_check) {
  std::vector<wide_integer> flow, potential;
  for (;;) {
    const network_outcome outcome = solve_network(problem, bits, flow, potential);
    switch (outcome) {
      case network_outcome::optimal:
        if (check_optimum(problem, flow, potential)) {
          return list_answer(problem, flow, potential, s, potentials);
        }
        if (after_failed_check) end_run(exit_check_failed);
        after_failed_check = true;
        break;
      case network_outcome::infeasible:
        end_infeasible(problem, s);
      case network_outcome::unbounded:
        end_run(exit_unbounded);
      case network_outcome::overflow:
        break;
    }
    const int* next = std::upper_bound(std::begin(wide_widths), std::end(wide_widths), bits);
    if (next == std::end(wide_widths)) end_run(exit_check_failed);
    bits = *next;
  }
}

// Solves the file's 64-bit integers; an answer that fails the exact test is
// solved again in wide integers.
int solve_integers(const scales& s, network_problem<long long>& problem, bool potentials,
                   int threads) {
  std::vector<long long> flow, potential;
  switch (solve_network(problem, flow, potential, threads)) {
    case network_outcome::optimal:
      break;
    case network_outcome::infeasible:
      end_infeasible(problem, s);
    case network_outcome::unbounded:
    case network_outcome::overflow:
      end_run(exit_unbounded);
  }
  if (check_optimum(problem, flow, potential)) {
    return list_answer(problem, flow, potential, s, potentials);
  }
  // The same numbers in wide integers.
  network_problem<wide_integer> wide;
  wide.from = std::move(problem.from);
  wide.to = std::move(problem.to);
  wide.supply.assign(problem.supply.begin(), problem.supply.end());
  wide.lower.assign(problem.lower.begin(), problem.lower.end());
  wide.upper.assign(problem.upper.begin(), problem.upper.end());
  wide.cost.assign(problem.cost.begin(), problem.cost.end());
  const int bits = wide_bits(wide);
  return solve_wide(s, std::move(wide), bits != 0 ? bits : wide_widths[0], potentials, true);
}

// A solve from its progress line on: a failed allocation of the program's
// thread ends it with the message of code 6.
template <typename Solve>
int solving_step(Solve solve) {
  return ending_on_no_memory([] { print_errore(exit_no_memory); }, solve);
}

int read_and_solve(platform::text_file& fp, const char* file_name, bool potentials, int threads) {
  // A line on a terminal's standard error after 1 s, to the end of the run.
  status_line line(describe_run);
  graph_model file;
  network_rules rules;
  const read_outcome loaded = read_graph(fp, file, rules, count_arcs);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code != 0) end_run(loaded.code);
  const std::optional<std::size_t> crossed = arc_with_crossed_bounds(file);

  const scales s = scales_of(file);
  const auto nodes = static_cast<long long>(file.nodes);
  const auto arcs = static_cast<long long>(file.arcs());
  network_problem<long long> integers;
  integers.from = std::move(file.from);
  integers.to = std::move(file.to);
  if (make_integers(file, s, integers)) {
    // The problem holds the numbers from here on.
    file = graph_model{};
    if (results == nullptr) print_header(file_name, nodes, arcs, 64);
    start_solving();
    // An arc whose bounds cross: its proof, before any solve.
    if (crossed) end_infeasible(integers, s);
    return solving_step([&] { return solve_integers(s, integers, potentials, threads); });
  }
  network_problem<wide_integer> wide;
  wide.from = std::move(integers.from);
  wide.to = std::move(integers.to);
  integers = {};
  const bool held = make_wide(file, s, wide);
  const int bits = held ? wide_bits(wide) : 0;
  if (bits == 0) {
    // Scales so far apart, or numbers so large, that the widest integers do
    // not hold them.
    if (results != nullptr) end_run(exit_out_of_range);
    print_header(file_name, nodes, arcs, 64);
    start_solving();
    console::print("FAILED\n\nI dati scalati non stanno in interi a %d bit.\n",
                   std::end(wide_widths)[-1]);
    throw run_end{exit_out_of_range};
  }
  file = graph_model{};
  if (results == nullptr) print_header(file_name, nodes, arcs, bits);
  start_solving();
  if (crossed) end_infeasible(wide, s);
  return solving_step([&] { return solve_wide(s, std::move(wide), bits, potentials, false); });
}

}  // namespace

int run_network(platform::text_file& fp, const char* file_name, bool potentials,
                const solution::target* solution, int threads) {
  results = solution;
  solving.store(false, std::memory_order_relaxed);
  arcs_read.store(0, std::memory_order_relaxed);
  // Before the header no progress line waits for its end.
  console::set_out_of_memory(end_process_no_memory_before_progress);
  return ending_on_no_memory(print_no_memory,
                             [&] { return read_and_solve(fp, file_name, potentials, threads); });
}

}  // namespace flow
