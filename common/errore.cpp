// Error exits of velda3 and marbin2.
#include "common/solution.h"
#include "platform/console.h"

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
