// Solution block and error exits shared by the integer solvers.
//
// Each accepted solution is printed as a numbered block at a fixed screen row,
// over the block before it: the header with the running count, then one line
// per matrix row with every entry followed by a tab, then an empty line.
#pragma once

#include <cstdint>

#include "common/graph.h"

// Number of solutions printed so far; stampa_risultato adds 1 before printing.
extern std::int32_t count;

// What a program's block looks like; each program defines blocco_soluzione.
struct solution_block {
  int row;                                     // screen row of the header
  const char* header;                          // format with one %ld for count
  const std::int16_t (*matrix)[MAX_NODI];      // the printed matrix
};
extern const solution_block blocco_soluzione;

// Prints the next numbered block of blocco_soluzione.matrix, nnodi by nnodi.
void stampa_risultato();

// Usage message of error code 1; defined by the programs that call errore.
extern const char* const messaggio_sintassi;

// Prints the message of code err (1 to 5) and ends the program with status
// err; a code outside 1 to 5 prints nothing.
[[noreturn]] void errore(int err);

// Loads the graph file named by the first command-line word (with a node
// count), or ends the program: code 1 without a name, 2 when the file cannot
// be opened, 3 or 4 from the loading checks, 6 for a file the model cannot
// hold.
void carica_grafo_da_comando(int argc, char** argv);
