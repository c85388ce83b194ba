// The early ends of flow: codes 1 to 7, 10 and 11, and 8 for a malformed graph file.
//
// A run ends early by throwing run_end from the program's thread; run (run.h)
// catches it and returns its status. Nothing throws it between the start and
// the end of a pass of the engine's threads, nor from any other thread.
#pragma once

#include <new>
#include <stdexcept>

#include "flow/dense/types.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/exit_messages.h"

namespace flow {

// The end of a run with its exit status, after its message.
struct run_end {
  int status;
};

// Prints the message of code and ends the run with the code as exit status.
[[noreturn]] void errore(int code);

// When some arc record has an endpoint above n, one line on standard error
// naming the first of them and giving their number; nothing otherwise.
void warn_endpoints_beyond_n(const graph_counts& counts);

// Prints "\nErrore nel file del grafo, riga %d: %s.\n" and ends the run with code 8.
[[noreturn]] void exit_bad_graph(const platform::file_error& error);

// The graph file path could not be opened for the reason err: the message of
// code 2 on standard output, then on standard error the name as typed and the
// system's reason, "Impossibile aprire il file "NAME": REASON."; ends the run
// with code 2.
[[noreturn]] void exit_unopened_graph(const char* path, int err);

// What a run prints when memory runs out before a progress line waits for
// its end: "\nMemoria insufficiente per completare l'operazione.\n".
void print_no_memory();

// For console::set_out_of_memory, when memory runs out where no caller takes
// it (a thread other than the program's): the message of code 6, or
// print_no_memory's while no progress line waits for its end, and the end of
// the process with code 6.
[[noreturn]] void end_process_no_memory();
[[noreturn]] void end_process_no_memory_before_progress();

// A dense run out of memory: the message of code 6, then the line on standard
// error that points to -r (print_dense_memory_hint). end_dense_no_memory
// ends the run with code 6, end_dense_process_no_memory (for
// console::set_out_of_memory) the process.
void print_dense_no_memory();
[[noreturn]] void end_dense_no_memory();
[[noreturn]] void end_dense_process_no_memory();

// Gives step(); when an allocation of the program's thread fails in it
// (std::bad_alloc, std::length_error: all that the standard library throws
// here), message() is printed and the run ends with code 6.
template <typename Step>
auto ending_on_no_memory(void (*message)(), Step step) -> decltype(step()) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  message();
  throw run_end{exit_no_memory};
}

}  // namespace flow
