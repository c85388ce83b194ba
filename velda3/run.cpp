// velda3's run: the graph named on the command line loaded and checked, then
// its passes from the first one asked for, and the cheapest flow with -c.
#include "velda3/run.h"

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "common/costs.h"
#include "common/errore.h"
#include "common/graph_reader.h"
#include "common/screen.h"
#include "platform/console.h"
#include "velda3/distinct.h"
#include "velda3/passes.h"
#include "velda3/search.h"

namespace velda3 {

using namespace integer;
namespace console = platform::console;

namespace {

constexpr std::string_view usage =
    "\nSintassi: VELDA3 <nomefile> [#passata] [-c]\n"
    "Il file <nomefile> deve contenere la descrizione del grafo.\n";

}  // namespace

int run(int argc, char** argv) {
  console::init();
  // The file, the first pass; a third operand and later ones are ignored.
  const std::vector<const char*> operands = read_command_line(argc, argv, "velda3");
  count_distinct_flows(first_listing_in_run);
  load_graph_named(operands.empty() ? nullptr : operands[0], usage);
  load_result checked = check_limits();
  if (checked.code != 0) exit_bad_graph(checked.error);
  f_tot_max = positive_supply();
  d_k_max = widest_range();
  std::int16_t start = first_pass(operands.size() > 1 ? operands[1] : nullptr);
  if (start <= 0) exit_with_usage(usage);

  console::clear_screen();
  console::begin_keys();
  // The count runs in int: d_k_max may be 32767, the last 16-bit value.
  for (int p = start; p <= d_k_max; ++p) {
    pass = static_cast<std::int16_t>(p);
    char line[64];
    int size = std::snprintf(line, sizeof line, "Passata %d di %d. ESC per fermare.\n", pass - 1,
                             d_k_max - 1);
    print_heading({line, static_cast<std::size_t>(size)});
    calcola(0);
  }
  print_cost_summary(false);
#ifdef VELDA3_COUNT_STORES
  console::flush();
  std::fprintf(stderr, "%llu\n", stores);
#endif
  console::exit_program(0);
}

}  // namespace velda3
