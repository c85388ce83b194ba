// The run of flow with -r: reading, the numbers, the method and the listing.
#include "flow/network_run.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

template <typename Number>
int solve_and_list(network_problem<Number>& problem, const scales& s, bool potentials) {
  console::print("Simplesso su rete ...................................... ");
  console::flush();
  // From here a failed allocation completes the progress line.
  console::set_out_of_memory(end_process_no_memory);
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

  scales s = scales_of(file);
  network_problem<long long> integers;
  if (make_integers(file, s.flow_places, s.cost_places, integers)) {
    print_header(file_name, file, true);
    file = graph_model{};
    return solve_and_list(integers, s, potentials);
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
  return solve_and_list(numbers, s, potentials);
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
