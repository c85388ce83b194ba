// The error exits of flow: codes 1 to 7 and 10, and 8 for a malformed graph file.
#pragma once

#include "flow/reader.h"

// Prints the message of code (1 to 7, 10) and ends the program with the code as
// exit status; any other code prints nothing.
[[noreturn]] void errore(int code);

// Prints "\nErrore nel file del grafo, riga %d: %s.\n" and ends with code 8.
[[noreturn]] void exit_bad_graph(const platform::file_error& error);
