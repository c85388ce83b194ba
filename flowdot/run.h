// flowdot: draws a graph file of the suite, and the flows of a solver's
// listing on it, as Graphviz DOT.
//
//   flowdot FILE [-F lettere|velda2|flow] [-n K] [-T dot|svg|png] [-o OUT]
//           [< LISTING]
//
// The graph is read by the reader of its format; the listing, when standard
// input holds one, is what velda2, velda3, marbin2 or flow wrote on a file or
// a pipe, or a result of flow -s or -j (result_reader.h). Without -F the
// format is the listing's program's (flow's for a result), or, without a
// listing, told from the file: numbers where the first arc's nodes stand mean
// flow's format. A DIMACS file is read by the reader of the listing's program
// (the letter format's reader for velda3 and marbin2), by flow's without a
// listing. Nothing is written before everything has been read, matched and
// rendered, so an error leaves no picture behind, only its message. flowdot
// writes the picture itself, dot's too, on standard output or on the file
// OUT, so that a write that fails ends with status 9; a binary picture is
// not written on a terminal.
#pragma once

namespace flowdot {

// The whole program on its command line; ends it through the console layer,
// with the picture written or an error's message and status.
[[noreturn]] int run(int argc, char** argv);

}  // namespace flowdot
