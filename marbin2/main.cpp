// marbin2: lists the spanning trees of a graph of at most 15 nodes on which
// the supplies give every tree arc a flow strictly between 0 and its upper
// bound.
//
//   marbin2 <file> [-c]
//
// -c lists each tree's cost and ends with the cheapest one.
#include <string_view>

#include "common/costs.h"
#include "common/errore.h"
#include "common/screen.h"
#include "marbin2/search.h"
#include "platform/console.h"
#include "platform/program_info.h"

#ifdef MARBIN2_COUNT_SETS
#include <cstdio>

#include "common/solution.h"
#include "marbin2/tree.h"
#endif

namespace {

constexpr std::string_view usage =
    "\nSintassi: MARBIN2 <nomefile> [-c]\n"
    "Il file <nomefile> deve contenere la descrizione del grafo.\n";

}  // namespace

int main(int argc, char** argv) {
  console::init();
  platform::answer_info_request(argc, argv, "marbin2");
  take_costs_option(argc, argv, 2);
  load_graph_named_on_command_line(argc, argv, usage);
  prepara_candidati();
  console::clear_screen();
  print_heading("Inizio ricerca. ESC per fermare.\n");
  console::begin_keys();
  calcola(0);
  print_cost_summary(false);
#ifdef MARBIN2_COUNT_SETS
  // For the benchmark: the sets handed to the tree test and the trees listed.
  console::flush();
  std::fprintf(stderr, "%llu %ld\n", static_cast<unsigned long long>(sets_tested),
               static_cast<long>(count));
#endif
  console::exit_program(0);
}
