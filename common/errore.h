// Error exits and the stop key of the integer solvers.
#pragma once

#include <string_view>

#include "common/exit_codes.h"
#include "platform/console.h"
#include "platform/file_error.h"

namespace integer {
inline namespace MINFLOW_NODES {

namespace console = platform::console;

// Prints the message of code err (2 to 5) and ends the program with status
// err; any other code prints nothing (code 1 is exit_with_usage's).
[[noreturn]] void errore(int err);

// Code 1: prints the program's usage text and ends with status 1.
[[noreturn]] void exit_with_usage(std::string_view usage);

// Prints "\nErrore nel file del grafo, riga %d: %s.\n" and ends with code 6.
[[noreturn]] void exit_bad_graph(const platform::file_error& error);

// The stop-key test at the end of imposta: a waiting key is read, ESC ends the
// run with code 5, any other key is dropped. Inline: its common path is one
// flag test (console::key_waiting).
inline void stop_key_test() {
  if (console::key_waiting()) {
    if (console::read_key() == console::key_esc) errore(exit_stopped);
  }
}

}  // namespace MINFLOW_NODES
}  // namespace integer
