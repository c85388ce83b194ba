// The listing of a network run: its header, the flows of the arcs, the
// cost and, on request, the node potentials and the reduced costs, worked out
// from the engine's integers: exact to the file's decimals.
#pragma once

#include <type_traits>
#include <vector>

#include "flow/input/graph_reader.h"
#include "flow/network/engine.h"
#include "flow/network/numbers.h"

namespace flow {

// value / 10^places with decimals (at least places) digits after the point,
// exactly: the text of every number the listing and the results write.
std::string fixed_point(int128 value, int places, int decimals);
std::string fixed_point(const wide_integer& value, int places, int decimals);

// The header of the run on a network of nodes and arcs; bits, 64 or one of
// wide_widths, says the integers it is solved in.
void print_header(const char* file_name, long long nodes, long long arcs, int bits);

// "Risultato:", every arc whose flow is not zero in file order, and the cost.
template <typename Number>
void list_flows(const network_problem<Number>& problem, const std::vector<Number>& flow,
                const scales& s);

// The integers a potential or a reduced cost of a Number problem is summed in.
template <typename Number>
using potential_sum = std::conditional_t<std::is_same_v<Number, long long>, int128, wide_integer>;

// The engine's potentials as the listing gives them. The engine's dual is
// fixed up to a constant on each connected part of the graph: each part is
// shifted so that its last node stands at 0, node n's part with node n.
template <typename Number>
std::vector<potential_sum<Number>> shifted_potentials(const network_problem<Number>& problem,
                                                      const std::vector<Number>& potential);

// The potentials (shifted_potentials) and the arcs whose reduced cost is not
// zero, after the listing. A reduced cost above zero keeps its arc at the lower
// bound (zero, or a DIMACS file's bound), one below zero at the capacity.
template <typename Number>
void list_potentials(const network_problem<Number>& problem, const std::vector<Number>& flow,
                     const std::vector<Number>& potential, const scales& s);

}  // namespace flow
