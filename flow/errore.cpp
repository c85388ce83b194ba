// Messages of the error exits.
#include "flow/errore.h"

#include <cstdio>
#include <cstring>

#include "flow/shared/exit_messages.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;

void errore(int code) {
  print_errore(code);
  // Thrown rather than exiting here, so the callers' locals are destroyed on the way up to the
  // catch in run.
  throw run_end{code};
}

void print_no_memory() { console::print("\nMemoria insufficiente per completare l'operazione.\n"); }

void end_process_no_memory() {
  print_errore(exit_no_memory);
  // Ends the process directly: a run_end thrown on a thread other than the program's would meet no
  // handler and terminate.
  console::exit_program(exit_no_memory);
}

void end_process_no_memory_before_progress() {
  print_no_memory();
  console::exit_program(exit_no_memory);
}

void print_dense_no_memory() {
  print_errore(exit_no_memory);
  print_dense_memory_hint();
}

void end_dense_no_memory() {
  print_dense_no_memory();
  throw run_end{exit_no_memory};
}

void end_dense_process_no_memory() {
  print_dense_no_memory();
  console::exit_program(exit_no_memory);
}

void warn_endpoints_beyond_n(const graph_counts& counts) {
  // With a count of zero, first_beyond is still -1 and would print as arc 0.
  if (counts.beyond_n == 0) return;
  console::flush();
  // first_beyond counts from 0, so index 4 prints as arc 5; the endpoints already count from 1 and
  // print unchanged.
  std::fprintf(stderr,
               "flow: attenzione: riga %lld, arco %lld (%lld,%lld): estremo oltre il nodo %d, "
               "contato come nodo %d (archi con un estremo oltre il nodo %d: %lld).\n",
               counts.first_beyond_line, counts.first_beyond + 1, counts.first_beyond_o,
               counts.first_beyond_d, counts.n, counts.n, counts.n, counts.beyond_n);
}

void exit_bad_graph(const platform::file_error& error) {
  console::print_mixed("\nErrore nel file del grafo, riga %lld: %s.\n", error.line,
                       error.reason.c_str());
  throw run_end{exit_bad_file};
}

void exit_unopened_graph(const char* path, int err) {
  print_errore(exit_cannot_open);
  console::flush();
  // The reason comes from err, not errno, which the output calls above may have changed.
  std::fprintf(stderr, "Impossibile aprire il file \"%s\": %s.\n", path, std::strerror(err));
  throw run_end{exit_cannot_open};
}

}  // namespace flow
