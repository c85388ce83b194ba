// Error exits of the integer solvers, and their loading call.
#include "common/errore.h"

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
      int row = nnodi + 5;
      console::goto_xy(1, row < 1 ? 1 : row);
      console::print("\nInterrotto dall'utente.\n");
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

void load_graph_named_on_command_line(int argc, char** argv, std::string_view usage) {
  if (argc < 2) exit_with_usage(usage);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) errore(exit_cannot_open);
  load_result loaded = load_graph(*fp, graph_layout::with_count);
  if (loaded.code == exit_bad_file) exit_bad_graph(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
}
