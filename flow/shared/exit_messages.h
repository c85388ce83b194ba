// The messages of flow's exit codes, which flow's runs and flowdot print
// before they end with the code, and flow's hints, which only flow prints.
#pragma once

namespace flow {

// Prints the message of code (1 to 7, 10 to 12); any other code prints nothing.
void print_message(int code);

// flow's end with code: its message, then for code 3 a line on standard error
// that points to -r.
void print_errore(int code);

// The line on standard error after the message of code 3: -r solves a graph
// of any size.
void print_nodes_hint();

// The line on standard error that ends a dense run out of memory, after the
// message of code 6: -r solves the same graph in far less memory.
void print_dense_memory_hint();

}  // namespace flow
