// The exact test of a network answer: with 64-bit data in 64 and 128 bits,
// else in wide integers.
#include "flow/network/check.h"

#include <array>
#include <cstdint>
#include <type_traits>

#include "flow/network/cut.h"

namespace flow {

namespace {

// 10^k, 0 to 18.
constexpr auto powers_64 = [] {
  std::array<long long, 19> powers{};
  long long power = 1;
  for (std::size_t k = 0; k < powers.size(); ++k) {
    powers[k] = power;
    if (k + 1 < powers.size()) power *= 10;
  }
  return powers;
}();

// The k-th number of column times 10^places, exactly; false when it is not
// whole or passes 64 bits.
bool file_number(const decimal_column& column, std::size_t k, int places, long long& value) {
  const long long mantissa = column.mantissa(k);
  const long long shift = static_cast<long long>(column.exponent(k)) + places;
  if (shift == 0 || mantissa == 0) {
    value = mantissa;
  } else if (shift < 0 || shift > 18 ||
             __builtin_mul_overflow(mantissa, powers_64[static_cast<std::size_t>(shift)], &value)) {
    return false;
  }
  return true;
}
bool file_number(const decimal_column& column, std::size_t k, int places, wide_integer& value) {
  return scaled_value(column, k, places, 1 << 20, value);
}

// The test of an answer against the numbers of the problem as given: the
// k-th node's supply (node n taking what balances the others) and the k-th
// arc's bounds, each from a callable that gives false when the number is not
// whole in Number.
template <typename Number, typename Supply, typename Lower, typename Upper>
bool meets(std::size_t nodes, bool lower_bounds, const Supply& supply_of, const Lower& lower_of,
           const Upper& upper_of, const network_problem<Number>& problem,
           const std::vector<Number>& flow, const std::vector<Number>& potential) {
  constexpr bool whole_64 = std::is_same_v<Number, long long>;
  using sum = std::conditional_t<whole_64, int128, wide_integer>;
  const std::size_t arcs = problem.arcs();
  if (flow.size() != arcs || potential.size() != nodes || problem.cost.size() != arcs) {
    return false;
  }
  std::vector<sum> out(nodes, 0);  // what leaves each node less what enters it
  const std::int32_t* from = problem.from.data();
  const std::int32_t* to = problem.to.data();
  const Number* x = flow.data();
  const Number* cost = problem.cost.data();
  const Number* y = potential.data();
  Number upper, lower = 0;
  for (std::size_t k = 0; k < arcs; ++k) {
    const auto o = static_cast<std::size_t>(from[k]);
    const auto d = static_cast<std::size_t>(to[k]);
    if (o >= nodes || d >= nodes || !upper_of(k, upper) || (lower_bounds && !lower_of(k, lower)) ||
        x[k] < lower || x[k] > upper) {
      return false;
    }
    out[o] += x[k];
    out[d] -= x[k];
    // Complementary slackness: an arc strictly within its bounds costs
    // nothing reduced, one at a bound no less (at the lower one) or no more
    // (at the upper one) than nothing.
    const Number reduced = cost[k] - y[o] + y[d];
    if (reduced > 0 ? x[k] != lower && lower != upper : reduced < 0 && x[k] != upper) return false;
  }
  // Every node balanced, node n taking what balances the others.
  Number supply;
  sum others = 0;
  for (std::size_t k = 0; k + 1 < nodes; ++k) {
    if (!supply_of(k, supply) || out[k] != supply) return false;
    others += supply;
  }
  return nodes == 0 || out[nodes - 1] == -others;
}

}  // namespace

// With 64-bit data every bound and flow is below 2^62 and every potential
// below 2^61 (fits_engine), so that a reduced cost stays within 64 bits; the
// balances are summed in 128.
template <typename Number>
bool check_optimum(const graph_model& file, const scales& s, const network_problem<Number>& problem,
                   const std::vector<Number>& flow, const std::vector<Number>& potential) {
  constexpr bool whole_64 = std::is_same_v<Number, long long>;
  const std::size_t arcs = problem.arcs();
  const bool lower_bounds = !file.lower.empty();
  if (file.upper.size() != arcs || (lower_bounds && file.lower.size() != arcs) ||
      (whole_64 && (file.upper.inexact() || file.lower.inexact() || file.supply.inexact()))) {
    return false;
  }
  const auto of = [](const decimal_column& column, int places) {
    return [&column, places](std::size_t k, Number& value) {
      return file_number(column, k, places, value);
    };
  };
  return meets(file.supply.size(), lower_bounds, of(file.supply, s.flow_places),
               of(file.lower, s.flow_places), of(file.upper, s.flow_places), problem, flow,
               potential);
}

template <typename Column, typename Number>
bool check_optimum(const Column& supply, const Column& lower, const Column& upper,
                   const network_problem<Number>& problem, const std::vector<Number>& flow,
                   const std::vector<Number>& potential) {
  const bool lower_bounds = !lower.empty();
  if (upper.size() != problem.arcs() || (lower_bounds && lower.size() != problem.arcs())) {
    return false;
  }
  const auto of = [](const Column& column) {
    return [&column](std::size_t k, Number& value) {
      value = column[k];
      return true;
    };
  };
  return meets(supply.size(), lower_bounds, of(supply), of(lower), of(upper), problem, flow,
               potential);
}

template bool check_optimum(const graph_model&, const scales&, const network_problem<long long>&,
                            const std::vector<long long>&, const std::vector<long long>&);
template bool check_optimum(const graph_model&, const scales&, const network_problem<wide_integer>&,
                            const std::vector<wide_integer>&, const std::vector<wide_integer>&);
template bool check_optimum(const std::vector<long long>&, const std::vector<long long>&,
                            const std::vector<long long>&, const network_problem<long long>&,
                            const std::vector<long long>&, const std::vector<long long>&);
template bool check_optimum(const std::vector<wide_integer>&, const std::vector<wide_integer>&,
                            const std::vector<wide_integer>&, const network_problem<wide_integer>&,
                            const std::vector<wide_integer>&, const std::vector<wide_integer>&);

}  // namespace flow
