// Error exits of the integer solvers, and their loading call.
#include "common/errore.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/costs.h"
#include "common/graph.h"
#include "common/graph_reader.h"
#include "platform/console.h"
#include "platform/text_file.h"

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
      console::goto_xy(1, row < 1 ? 1 : row);
      console::print("\nInterrotto dall'utente.\n");
      print_cost_summary(true);
      break;
    }
    default:
      break;
  }
  console::exit_program(err);
}

void exit_with_usage(std::string_view usage) {
  console::put_text(usage);
  console::exit_program(exit_usage);
}

void exit_bad_graph(const platform::file_error& error) {
  platform::exit_file_error(error, exit_bad_file);
}

namespace {

// The warning about the records beyond the node count, kept for the way out
// when the screen is about to be cleared under it.
char beyond_warning[256];

void write_beyond_warning() {
  console::flush();
  std::fputs(beyond_warning, stderr);
}

// One line on standard error about the arc records that name a letter at or
// beyond the node count: the first of them, and how many there are. When
// standard output and standard error are both terminals, the screen that the
// search clears would take it away: it comes at the end of the run instead.
void warn_beyond_count(const arcs_beyond_count& beyond) {
  if (beyond.records == 0) return;
  std::snprintf(beyond_warning, sizeof beyond_warning,
                "attenzione: riga %lld: l'arco %c%c tocca un nodo oltre i %d del grafo (da A a "
                "%c) e resta fuori dalla ricerca; archi di questo tipo nel file: %d.\n",
                beyond.first_line, 'A' + beyond.first_from, 'A' + beyond.first_to, nnodi,
                'A' + nnodi - 1, beyond.records);
  if (console::on_terminal() && isatty(STDERR_FILENO)) {
    std::atexit(write_beyond_warning);
  } else {
    std::fputs(beyond_warning, stderr);
  }
}

}  // namespace

void load_graph_named_on_command_line(int argc, char** argv, std::string_view usage) {
  if (argc < 2) exit_with_usage(usage);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) {
    platform::exit_unopened_file(argv[1], errno, "\nImpossibile aprire il file specificato.\n",
                                 exit_cannot_open);
  }
  load_result loaded = load_graph(*fp, graph_layout::with_count);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
  warn_beyond_count(loaded.beyond);
}
