// The file's exact decimals as the numbers the network engine takes.
//
// Each kind of number is scaled by the smallest power of ten that makes every
// number of that kind whole: the supplies, capacities and lower bounds
// together, the costs apart. The problem is then solved in 64-bit integers
// when the scaled numbers and every sum the method can form fit; otherwise in
// wider integers (engine.h), exactly either way.
#pragma once

#include <algorithm>
#include <string>

#include "flow/input/graph_reader.h"
#include "flow/network/engine.h"

namespace flow {

__extension__ using int128 = __int128;

inline int128 magnitude(int128 value) { return value < 0 ? -value : value; }

// How the numbers of one run are printed.
struct scales {
  int flow_places = 0;  // the flows are integers times 10^-flow_places
  int cost_places = 0;  // the costs are integers times 10^-cost_places
  int flow_decimals() const { return std::max(3, flow_places); }
  int cost_decimals() const { return std::max(3, flow_places + cost_places); }
  int potential_decimals() const { return std::max(3, cost_places); }
};

// The scales of the file's numbers.
scales scales_of(const graph_model& file);

// Whether the supplies sum to zero within eps: their exact sum is zero or
// below eps in magnitude. Supplies whose exact sum would take more than
// some thousands of digits (scales 10^999 apart) are summed as their
// doubles, as the dense method sums them.
bool supplies_balanced(const decimal_column& supply, double eps);

// The k-th number of column times 10^places, exactly; false when it is not
// whole or passes the magnitude that digits decimal digits hold.
bool scaled_value(const decimal_column& column, std::size_t k, int places, int digits,
                  wide_integer& value);

// The file's numbers as integers scaled by 10^flow_places (supplies and
// bounds) and 10^cost_places (costs), into a problem whose from and to are
// already the file's; false when they do not fit 64 bits. Node n takes what
// balances the others: the dense method leaves its equation out, so that
// supplies summing to zero within eps are met by all the others.
bool make_integers(const graph_model& file, const scales& s, network_problem<long long>& problem);

// The same in wide integers; false when a scaled number passes the widest of
// wide_widths.
bool make_wide(const graph_model& file, const scales& s, network_problem<wide_integer>& problem);

// The decimal digits of magnitude, which is not below zero ("0" for zero).
std::string decimal_digits(const wide_integer& magnitude);

}  // namespace flow
