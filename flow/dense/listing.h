// What flow prints besides its header, progress lines and errors: the tableau
// dumps of the -d option, the result listing and, with -p, the potentials.
//
// The lines of -p, after the listing (the same with -r, whose arc group is
// headed "Archi con costo ridotto non nullo:" and holds the arcs whose
// reduced cost is not zero):
//
//   (empty line)
//   Potenziali dei nodi:
//   Potenziale del nodo k\t= y          one a node, 1 to n; node n at 0
//   (empty line)
//   Archi fuori base:
//   Arco (i,j)\tcosto ridotto r, B      one an arc off the basis's tree, file order
//
// y is the dual value of node k's equation and r = cost - y(i) + y(j); B is
// "a zero", "al limite inferiore" (a DIMACS lower bound that is not zero) or
// "alla capacit\x85". When the final basis forms no tree (a singular basis,
// which only rounding leaves), a single line says so in place of both groups.
//
// Numbers are printed as "%.3lf" prints them, except that a zero prints as
// 0.000 whatever its sign (a value below zero keeps its minus sign, so -0.0004
// prints -0.000).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "flow/dense/basic_solution.h"
#include "flow/dense/simplex.h"

namespace flow {

// Writes value as "%.3lf" into out (at least 32 bytes, for values up to
// 1e15 in magnitude; longer ones need up to 320); gives the length.
std::size_t format_3(double value, char* out, std::size_t size);

// The same for a long double, as "%.3Lf" prints it.
std::size_t format_3(long double value, char* out, std::size_t size);

// Rows 0 to m and columns 0 to v of the tableau, each cell followed by a tab,
// then the basis.
void show_data(double* const* tableau, const std::int32_t* base, int m, int v);

// The arcs in the basis, in the order of the rows that hold them, with their
// flows from solution (passed through the engine's round_z); then, when lower
// holds the lower bounds of the p arcs, each arc outside the basis whose
// bound is not zero, in file order, with that bound as its flow; the
// solution's cost, in the long double it is summed in, and the engine's
// pivot count.
void stampa_risultato(const simplex_engine& engine, const std::int32_t* base,
                      std::int32_t* const* aux, int m, int p, const basic_solution& solution,
                      const double* lower = nullptr);

// The reduced cost of arc f under the potentials y (one a node): its cost
// less the potential of its origin plus that of its destination, each
// endpoint taken as the node the model counts it as (above n: node n).
long double reduced_cost(const network_data& network, const std::vector<long double>& y, int f);

// The lines of -p for the final basis in base (m rows) and its solution:
// the potentials of the nodes, then each arc off the basis's tree in file
// order (an arc not in base sits at zero, or at its lower bound when lower,
// the p lower bounds, gives one; an arc in base whose capacity row's slack is
// not sits at its capacity), with its reduced cost. The endpoints are
// printed as the file numbers them, the reduced cost taken between the nodes
// the model counts them as (an endpoint above n is node n). When the
// solution's flows were lowered off the basis's (basic_solution.h), the arcs
// are those off the tree of its places, each at the bound its place says:
// the basis's potentials give that tree's arcs reduced costs of zero too, so
// they stay an optimal dual of the listed flows.
void print_potentials(const network_data& network, const std::int32_t* base, int m,
                      const basic_solution& solution, const double* lower = nullptr);

}  // namespace flow
