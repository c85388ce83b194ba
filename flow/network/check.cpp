// The exact test of a network answer: with 64-bit data in 64 and 128 bits,
// else in wide integers.
#include "flow/network/check.h"

#include <cstdint>
#include <type_traits>

#include "flow/network/cut.h"

namespace flow {

// With 64-bit data every bound and flow is below 2^62 and every potential
// below 2^61 (fits_engine), so that a reduced cost stays within 64 bits; the
// balances are summed in 128.
template <typename Number>
bool check_optimum(const network_problem<Number>& problem, const std::vector<Number>& flow,
                   const std::vector<Number>& potential) {
  using sum = cut_sum<Number>;
  const std::size_t nodes = problem.supply.size();
  const std::size_t arcs = problem.arcs();
  const bool lower_bounds = !problem.lower.empty();
  if (flow.size() != arcs || potential.size() != nodes || problem.cost.size() != arcs ||
      problem.upper.size() != arcs || (lower_bounds && problem.lower.size() != arcs)) {
    return false;
  }
  std::vector<sum> out(nodes, 0);  // what leaves each node less what enters it
  const Number zero = 0;
  for (std::size_t k = 0; k < arcs; ++k) {
    const auto o = static_cast<std::size_t>(problem.from[k]);
    const auto d = static_cast<std::size_t>(problem.to[k]);
    const Number& x = flow[k];
    const Number& upper = problem.upper[k];
    const Number& lower = lower_bounds ? problem.lower[k] : zero;
    if (o >= nodes || d >= nodes || x < lower || x > upper) return false;
    out[o] += x;
    out[d] -= x;
    // Complementary slackness: an arc strictly within its bounds costs
    // nothing reduced, one at a bound no less (at the lower one) or no more
    // (at the upper one) than nothing.
    const Number reduced = problem.cost[k] - potential[o] + potential[d];
    if (reduced > 0 ? x != lower && lower != upper : reduced < 0 && x != upper) return false;
  }
  // Every node balanced, node n taking what balances the others.
  sum others = 0;
  for (std::size_t k = 0; k + 1 < nodes; ++k) {
    if (out[k] != problem.supply[k]) return false;
    others += problem.supply[k];
  }
  return nodes == 0 || out[nodes - 1] == -others;
}

template bool check_optimum(const network_problem<long long>&, const std::vector<long long>&,
                            const std::vector<long long>&);
template bool check_optimum(const network_problem<wide_integer>&, const std::vector<wide_integer>&,
                            const std::vector<wide_integer>&);

}  // namespace flow
