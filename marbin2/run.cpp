// marbin2's run, shared by both walks: the graph loaded, the walk prepared,
// the heading, the walk, and the cheapest tree with -c.
#include "marbin2/run.h"

#include <string_view>
#include <vector>

#include "common/costs.h"
#include "common/errore.h"
#include "common/graph_reader.h"
#include "common/screen.h"
#include "platform/console.h"

#ifdef MARBIN2_COUNT_SETS
#include <cstdio>

#include "common/solution.h"
#include "marbin2/tree.h"
#endif

namespace marbin2 {

using namespace integer;
namespace console = platform::console;

namespace {

constexpr std::string_view usage =
    "\nSintassi: MARBIN2 <nomefile> [-c]\n"
    "Il file <nomefile> deve contenere la descrizione del grafo.\n";

}  // namespace

int run_walk(int argc, char** argv, void (*prepare)(), void (*search)(std::int16_t n)) {
  console::init();
  // The file; a second operand and later ones are ignored.
  const std::vector<const char*> operands = read_command_line(argc, argv, "marbin2");
  load_graph_named(operands.empty() ? nullptr : operands[0], usage);
  prepare();
  console::clear_screen();
  print_heading("Inizio ricerca. ESC per fermare.\n");
  console::begin_keys();
  search(0);
  print_cost_summary(false);
#ifdef MARBIN2_COUNT_SETS
  // For the benchmark: the sets handed to the tree test and the trees listed.
  console::flush();
  std::fprintf(stderr, "%llu %ld\n", static_cast<unsigned long long>(sets_tested),
               static_cast<long>(count));
#endif
  console::exit_program(0);
}

}  // namespace marbin2
