// The error exits of flow: codes 1 to 7, 10 and 11, and 8 for a malformed graph file.
#pragma once

#include "flow/dense/types.h"

namespace flow {

// Prints the message of code (1 to 7, 10, 11) and ends the program with the code as
// exit status; any other code prints nothing.
[[noreturn]] void errore(int code);

// When some arc record has an endpoint above n, one line on standard error
// naming the first of them and giving their number; nothing otherwise.
void warn_endpoints_beyond_n(const graph_counts& counts);

// Prints "\nErrore nel file del grafo, riga %d: %s.\n" and ends with code 8.
[[noreturn]] void exit_bad_graph(const platform::file_error& error);

}  // namespace flow
