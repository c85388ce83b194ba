// What flow prints besides its header, progress lines and errors: the tableau
// dumps of the -d option and the result listing.
//
// Numbers are printed as "%.3lf" prints them, except that a zero prints as
// 0.000 whatever its sign (a value below zero keeps its minus sign, so -0.0004
// prints -0.000).
#pragma once

#include <cstddef>
#include <cstdint>

#include "flow/basic_solution.h"

// Writes value as "%.3lf" into out (at least 32 bytes, for values up to
// 1e15 in magnitude; longer ones need up to 320); gives the length.
std::size_t format_3(double value, char* out, std::size_t size);

// The same for a long double, as "%.3Lf" prints it.
std::size_t format_3(long double value, char* out, std::size_t size);

// Rows 0 to m and columns 0 to v of the tableau, each cell followed by a tab,
// then the basis.
void show_data(double* const* tableau, const std::int32_t* base, int m, int v);

// The arcs in the basis, in the order of the rows that hold them, with their
// flows from solution (passed through round_z); then, when lower holds the
// lower bounds of the p arcs, each arc outside the basis whose bound is not
// zero, in file order, with that bound as its flow; the solution's cost, in
// the long double it is summed in, and the pivot count.
void stampa_risultato(const std::int32_t* base, std::int32_t* const* aux, int m, int p,
                      const basic_solution& solution, const double* lower = nullptr);
