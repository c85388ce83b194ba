// LEMON's cost scaling method on a problem of 64-bit integers: the engine
// that races the network simplex method (race.h). Its file is built as C++17,
// the last standard whose allocators the library's graph maps compile with.
#pragma once

#include <lemon/smart_graph.h>

#include <functional>
#include <vector>

#include "flow/network/engine.h"

namespace flow {

// Solves problem on g, its graph (arc k of g arc k of problem), flows in 32
// bits where narrow, else in 64, costs in 64; done_reading is called once the
// engine holds its own copy of the problem's numbers. Flow and potential as
// solve_network gives them, before the canonical step.
network_outcome cost_scaling(const lemon::SmartDigraph& g,
                             const network_problem<long long>& problem, bool narrow,
                             const std::function<void()>& done_reading,
                             std::vector<long long>& flow, std::vector<long long>& potential);

}  // namespace flow
