// The cost scaling engine, in LEMON's default method (partial augmentations)
// and scaling factor.
#define LEMON_ONLY_TEMPLATES
#include "flow/network/cost_scaling.h"

#include <lemon/cost_scaling.h>

#include "flow/network/lemon_maps.h"

namespace flow {

namespace {

// Engine is the integer type of the flows alone; costs stay long long, since the method multiplies
// them by a factor that grows with the node count.
template <typename Engine>
network_outcome run_cost_scaling(const lemon::SmartDigraph& g,
                                 const network_problem<long long>& problem,
                                 const std::function<void()>& done_reading,
                                 std::vector<long long>& flow, std::vector<long long>& potential) {
  using method = lemon::CostScaling<lemon::SmartDigraph, Engine, long long>;
  method engine(g);
  lemon_maps::give_numbers<method, Engine, long long>(engine, g, problem);
  // Must follow give_numbers and precede the run: a race waits for this call, after which problem
  // may be gone, so nothing below reads it.
  done_reading();
  return lemon_maps::answer_of(engine, engine.run(), g, flow, potential);
}

}  // namespace

network_outcome cost_scaling(const lemon::SmartDigraph& g,
                             const network_problem<long long>& problem, bool narrow,
                             const std::function<void()>& done_reading,
                             std::vector<long long>& flow, std::vector<long long>& potential) {
  // Nothing is checked here: narrow is right only where bounds and summed supplies fit int, which
  // solve_network tests with fits before choosing Flow.
  return narrow ? run_cost_scaling<int>(g, problem, done_reading, flow, potential)
                : run_cost_scaling<long long>(g, problem, done_reading, flow, potential);
}

}  // namespace flow
