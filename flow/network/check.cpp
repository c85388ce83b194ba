// The exact test of a network answer: with 64-bit data every sum in 128 bits,
// else in wide integers.
#include "flow/network/check.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace flow {

namespace {

// 10^k in 128 bits, 0 to 38.
constexpr int128 power_128(int k) { return k == 0 ? 1 : 10 * power_128(k - 1); }
constexpr auto powers_128 = [] {
  std::array<int128, 39> powers{};
  for (int k = 0; k < 39; ++k) powers[static_cast<std::size_t>(k)] = power_128(k);
  return powers;
}();

// The k-th number of column times 10^places, exactly; false when it is not
// whole or passes 128 bits (wide integers take any).
bool file_number(const decimal_column& column, std::size_t k, int places, int128& value) {
  if (column.wide(k) != nullptr) return false;
  const long long shift = static_cast<long long>(column.exponent(k)) + places;
  if (column.mantissa(k) == 0) {
    value = 0;
    return true;
  }
  if (shift < 0 || shift > 18) return false;
  value = int128{column.mantissa(k)} * powers_128[static_cast<std::size_t>(shift)];
  return true;
}
bool file_number(const decimal_column& column, std::size_t k, int places, wide_integer& value) {
  return scaled_value(column, k, places, 1 << 20, value);
}

}  // namespace

template <typename Number>
bool check_optimum(const graph_model& file, const scales& s, const network_problem<Number>& problem,
                   const std::vector<Number>& flow, const std::vector<Number>& potential) {
  using sum = std::conditional_t<std::is_same_v<Number, long long>, int128, wide_integer>;
  const std::size_t nodes = file.supply.size();
  const std::size_t arcs = problem.arcs();
  if (flow.size() != arcs || potential.size() != nodes || file.upper.size() != arcs ||
      problem.cost.size() != arcs || (!file.lower.empty() && file.lower.size() != arcs)) {
    return false;
  }
  std::vector<sum> out(nodes, 0);  // what leaves each node less what enters it
  sum upper, lower = 0;
  for (std::size_t k = 0; k < arcs; ++k) {
    const auto o = static_cast<std::size_t>(problem.from[k]);
    const auto d = static_cast<std::size_t>(problem.to[k]);
    if (o >= nodes || d >= nodes) return false;
    if (!file_number(file.upper, k, s.flow_places, upper)) return false;
    if (!file.lower.empty() && !file_number(file.lower, k, s.flow_places, lower)) return false;
    const sum x = flow[k];
    if (x < lower || x > upper) return false;
    out[o] += x;
    out[d] -= x;
    // Complementary slackness: an arc strictly within its bounds costs
    // nothing reduced, one at a bound no less (at the lower one) or no more
    // (at the upper one) than nothing.
    const sum reduced = sum(problem.cost[k]) - sum(potential[o]) + sum(potential[d]);
    if (reduced != 0 && lower != upper) {
      if (reduced > 0 ? x != lower : x != upper) return false;
    }
  }
  sum supply, others = 0;
  for (std::size_t k = 0; k < nodes; ++k) {
    if (k + 1 < nodes) {
      if (!file_number(file.supply, k, s.flow_places, supply)) return false;
      others += supply;
    } else {
      supply = -others;
    }
    if (out[k] != supply) return false;
  }
  return true;
}

template bool check_optimum(const graph_model&, const scales&, const network_problem<long long>&,
                            const std::vector<long long>&, const std::vector<long long>&);
template bool check_optimum(const graph_model&, const scales&, const network_problem<wide_integer>&,
                            const std::vector<wide_integer>&, const std::vector<wide_integer>&);

}  // namespace flow
