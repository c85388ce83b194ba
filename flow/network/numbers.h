// The file's exact decimals as the numbers the network engine takes.
//
// Each kind of number is scaled by the smallest power of ten that makes every
// number of that kind whole: the supplies, capacities and lower bounds
// together, the costs apart. The problem is then solved in 64-bit integers
// when the scaled numbers and every sum the method can form fit; otherwise in
// long double.
#pragma once

#include <algorithm>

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

// The file's numbers as integers scaled by 10^flow_places (supplies and
// bounds) and 10^cost_places (costs); false when they do not fit.
bool make_integers(const graph_model& file, int flow_places, int cost_places,
                   network_problem<long long>& problem);

// The same in long double, scaled alike so that the sums of data in tenths
// stay exact; false when a scaled number is not finite.
bool make_long_doubles(const graph_model& file, int flow_places, int cost_places,
                       network_problem<long double>& problem);

}  // namespace flow
