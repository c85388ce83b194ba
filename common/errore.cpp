// Error exits of the integer solvers.
#include "common/errore.h"

#include "common/costs.h"
#include "common/graph.h"
#include "platform/console.h"

namespace integer {
// Ends a run early: each function reports the reason, through the console or the platform's file
// error exit, and leaves with the matching exit status, so callers need no code after the call.
inline namespace MINFLOW_NODES {

namespace console = platform::console;

void errore(int err) {
  switch (err) {
    case exit_cannot_open:
      console::print("\nImpossibile aprire il file specificato.\n");
      break;
    case exit_too_many_nodes:
      console::print("\nIl grafo deve avere al massimo %d nodi.\n", MAX_NODI);
      break;
    case exit_supply_not_zero:
      console::print("\nIl flusso totale sul grafo deve essere zero.\n");
      break;
    case exit_stopped: {
      // Below the block, whose cost line takes one more row.
      int row = nnodi + 5 + (costs_listed ? 1 : 0);
      // With nnodi 4 this is row 9, or 10 when costs are listed; the message's leading line feed
      // moves the text one row lower.
      console::goto_xy(1, row < 1 ? 1 : row);
      console::print("\nInterrotto dall'utente.\n");
      // Needs no test of costs_listed here, as the summary returns at once when it is false.
      print_cost_summary(true);
      break;
    }
    default:
      break;
  }
  // Every case breaks to this call, which must not return because errore is declared noreturn.
  console::exit_program(err);
}

void exit_with_usage(std::string_view usage) {
  console::put_text(usage);
  console::exit_program(exit_usage);
}

void exit_bad_graph(const platform::file_error& error) {
  platform::exit_file_error(error, exit_bad_file);
}

}  // namespace MINFLOW_NODES
}  // namespace integer
