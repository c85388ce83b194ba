// Error exits and the stop key of the integer solvers, and their loading call.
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

void errore_sintassi(std::string_view sintassi) {
  console::put_text(sintassi);
  console::exit_program(exit_usage);
}

void errore_grafo(const platform::file_error& error) {
  platform::exit_file_error(error, exit_bad_file);
}

void carica_grafo_da_comando(int argc, char** argv, std::string_view sintassi) {
  if (argc < 2) errore_sintassi(sintassi);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) errore(exit_cannot_open);
  load_result loaded = carica_grafo(*fp, graph_layout::with_count);
  if (loaded.code == exit_bad_file) errore_grafo(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
}
