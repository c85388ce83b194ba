// The messages of flow's exit codes.
#include "flow/shared/exit_messages.h"

#include <cstdio>

#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;

// Prints text for the codes that have a case and returns to the caller in every case; ending the
// run is the caller's job. The messages that open with FAILED have no newline before it, so that
// word continues whatever line standard output is on, while the others start with a newline of
// their own.
void print_message(int code) {
  switch (code) {
    case exit_usage:
      console::print("\nSintassi: FLOW <nomefile> [-d] [-e<eps>] [-r] [-p] [-s] [-j]\n\n");
      console::print(" - Il file <nomefile> deve contenere la descrizione del grafo.\n");
      console::print(" - Lo switch -d per visualizzare i risultati parziali.\n");
      console::print(
          " - Lo switch -r per il simplesso su rete (senza -d, grafi di ogni dimensione).\n");
      console::print(" - Lo switch -p per i potenziali dei nodi e i costi ridotti degli archi.\n");
      console::print(" - Lo switch -s per la soluzione nel formato DIMACS, sola sull'output.\n");
      console::print(" - Lo switch -j per la soluzione in un oggetto JSON, sola sull'output.\n");
      console::print(
          " - Il numero che segue -e \x8a"
          " l'epsilon di macchina (default = %lg).\n",
          eps);
      break;
    case exit_cannot_open:
      console::print("\nImpossibile aprire il file specificato.\n");
      break;
    case exit_too_many_nodes:
      console::print("\nIl grafo deve avere al massimo %d nodi.\n", MAX_NODI);
      break;
    case exit_supply_not_zero:
      console::print("\nIl flusso totale sul grafo deve essere zero.\n");
      break;
    case exit_unbounded:
      console::print("FAILED\n\nTrovata regione illimitata nel simplesso.\n");
      break;
    case exit_no_memory:
      console::print("FAILED\n\nMemoria insufficiente per completare l'operazione.\n");
      break;
    case exit_no_basic_solution:
      console::print("FAILED\n\nImpossibile trovare una soluzione base in FASE I.\n");
      break;
    case exit_cycling:
      console::print("FAILED\n\nIl simplesso torna a una base gi\x85 visitata e non termina.\n");
      break;
    case exit_check_failed:
      console::print("FAILED\n\nLa verifica esatta della soluzione non riesce.\n");
      break;
    case exit_out_of_range:
      console::print("\nI numeri del grafo o il risultato non stanno in doppia precisione.\n");
      break;
    // Code 8 lands here as well as 0: its text is the line and reason of the malformed file, which
    // a number alone cannot give.
    default:
      break;
  }
}

// The hints go to standard error: standard output stays as it always was.
void print_errore(int code) {
  // The message goes first and the hint second, and only code 3 gets one here. A caller that wants
  // no hint, such as one without -r, calls print_message directly.
  print_message(code);
  if (code == exit_too_many_nodes) print_nodes_hint();
}

void print_nodes_hint() {
  // Standard output is flushed before standard error is written, so that on a shared terminal the
  // hint comes after the message it refers to and not ahead of it.
  console::flush();
  std::fputs("flow: con -r un grafo di ogni dimensione si risolve con il simplesso su rete.\n",
             stderr);
}

// print_errore does not add this line for code 6, because the same code can end a run that already
// uses -r. A dense run has to call it after the message.
void print_dense_memory_hint() {
  console::flush();
  std::fputs(
      "flow: con -r lo stesso grafo si risolve con il simplesso su rete, in molta meno "
      "memoria.\n",
      stderr);
}

}  // namespace flow
