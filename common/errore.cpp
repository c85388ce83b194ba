// Error exits of velda3 and marbin2.
#include "common/graph_reader.h"
#include "common/solution.h"
#include "platform/console.h"
#include "platform/text_file.h"

void errore(int err) {
  switch (err) {
    case 1:
      console::put_text(messaggio_sintassi);
      break;
    case 2:
      console::print("\nImpossibile aprire il file specificato.\n");
      break;
    case 3:
      console::print("\nIl grafo deve avere al massimo %d nodi.\n", MAX_NODI);
      break;
    case 4:
      console::print("\nIl flusso totale sul grafo deve essere zero.\n");
      break;
    case 5: {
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

void carica_grafo_da_comando(int argc, char** argv) {
  if (argc < 2) errore(1);
  auto fp = platform::text_file::open(argv[1]);
  if (!fp) errore(2);
  load_result loaded = carica_grafo(*fp, graph_layout::with_count);
  if (loaded.code == codice_file_errato) errore_grafo(loaded.error);
  if (loaded.code != 0) errore(loaded.code);
}
