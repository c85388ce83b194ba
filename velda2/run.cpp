// velda2's run: the graph of GRAFO.DAT loaded and checked, its cost matrix,
// the search, and the cheapest flow with -c.
#include "velda2/run.h"

#include <cerrno>

#include "common/costs.h"
#include "common/errore.h"
#include "common/graph.h"
#include "common/graph_reader.h"
#include "platform/console.h"
#include "platform/file_error.h"
#include "platform/program_info.h"
#include "platform/text_file.h"
#include "velda2/search.h"

namespace velda2 {

using namespace integer;
namespace console = platform::console;

namespace {

// Every upper bound must leave room for the loop's last step.
load_result check_limits() {
  for (int i = 0; i < MAX_NODI; ++i) {
    for (int j = 0; j < MAX_NODI; ++j) {
      if (k[i][j][1] > upper_bound_limit) return upper_bound_error(i, j, "supera 32766");
    }
  }
  return set_bound_sums(upper_bound_limit);
}

}  // namespace

int run(int argc, char** argv) {
  console::init();
  platform::answer_info_request(argc, argv, "velda2");
  // -c in any position; the operands are ignored, as they always were.
  read_command_line(argc, argv, "velda2");
  console::clear_screen();
  auto fp = platform::text_file::open("GRAFO.DAT");
  if (!fp) {
    platform::exit_unopened_file("GRAFO.DAT", errno, "\nImpossibile aprire il file GRAFO.DAT.\n",
                                 exit_cannot_open);
  }
  load_result loaded = load_graph(*fp, graph_layout::five_nodes);
  fp.reset();
  if (loaded.code == 0) loaded = check_limits();
  if (loaded.code != 0) exit_bad_graph(loaded.error);
  stampa_matrice();
  // The search's tables first, then the writer's buffers and thread: a run
  // short of memory ends with its message rather than in the search.
  allocate_lists();
  // A listing can run to hundreds of megabytes: it is written while the
  // search goes on.
  console::write_behind();
  calcola(0);
  print_cost_summary(false);
  console::exit_program(0);
}

}  // namespace velda2
