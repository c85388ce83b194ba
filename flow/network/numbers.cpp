// Scaling the file's decimals into the engine's numbers.
#include "flow/network/numbers.h"

#include <cmath>
#include <type_traits>

namespace flow {

namespace {

// The bound on a scaled number and on the total cost: 2^62, so that a sum
// of two of them stays within 63 bits.
constexpr int128 integer_limit = int128{1} << 62;

// The k-th number of column times 10^places, when it stays within the limit.
bool scaled(const decimal_column& column, std::size_t k, int places, long long& value) {
  int128 v = column.mantissa(k);
  if (v == 0) {
    value = 0;
    return true;
  }
  for (long long shift = static_cast<long long>(column.exponent(k)) + places; shift > 0; --shift) {
    v *= 10;
    if (magnitude(v) >= integer_limit) return false;
  }
  value = static_cast<long long>(v);
  return true;
}

bool scaled_column(const decimal_column& column, int places, std::vector<long long>& values) {
  if (column.inexact()) return false;
  values.resize(column.size());
  for (std::size_t k = 0; k < column.size(); ++k) {
    if (!scaled(column, k, places, values[k])) return false;
  }
  return true;
}

// The k-th number of column times 10^places, in long double: exact while it
// is whole and below 2^64, as most scaled data are.
long double long_double_value(const decimal_column& column, std::size_t k, int places) {
  return static_cast<long double>(column.mantissa(k)) *
         std::pow(10.0L, static_cast<long double>(column.exponent(k)) + places);
}

// The column times 10^places; false when a number is then not finite.
bool long_double_column(const decimal_column& column, int places,
                        std::vector<long double>& values) {
  values.resize(column.size());
  for (std::size_t k = 0; k < column.size(); ++k) {
    values[k] = long_double_value(column, k, places);
    if (!std::isfinite(values[k])) return false;
  }
  return true;
}

// Node n takes what balances the others: the dense method leaves its equation
// out, so that supplies summing to zero within eps are met by all the others.
template <typename Number>
bool balance_last_node(std::vector<Number>& supply) {
  int128 others = 0;
  long double others_long = 0;
  for (std::size_t k = 0; k + 1 < supply.size(); ++k) {
    if constexpr (std::is_same_v<Number, long long>) {
      others += supply[k];
    } else {
      others_long += supply[k];
    }
  }
  if constexpr (std::is_same_v<Number, long long>) {
    if (magnitude(others) >= integer_limit) return false;
    supply.back() = static_cast<long long>(-others);
  } else {
    supply.back() = -others_long;
  }
  return true;
}

}  // namespace

scales scales_of(const graph_model& file) {
  scales s;
  s.flow_places = std::max({file.supply.places(), file.upper.places(), file.lower.places()});
  s.cost_places = file.cost.places();
  return s;
}

// The file's numbers as integers scaled by 10^flow_places (supplies and
// bounds) and 10^cost_places (costs); false when they do not fit.
bool make_integers(const graph_model& file, int flow_places, int cost_places,
                   network_problem<long long>& problem) {
  if (!scaled_column(file.supply, flow_places, problem.supply) ||
      !scaled_column(file.upper, flow_places, problem.upper) ||
      !scaled_column(file.lower, flow_places, problem.lower) ||
      !scaled_column(file.cost, cost_places, problem.cost) || !balance_last_node(problem.supply)) {
    return false;
  }
  problem.from = file.from;
  problem.to = file.to;
  // The total cost, worked out in 128 bits, stays within 64 too.
  int128 total = 0;
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    int128 bound = magnitude(problem.upper[k]);
    if (!problem.lower.empty()) bound = std::max(bound, magnitude(problem.lower[k]));
    total += bound * magnitude(problem.cost[k]);
    if (total >= integer_limit) return false;
  }
  return fits_engine(problem);
}

// The same in long double, scaled alike so that the sums of data in tenths
// stay exact; false when a scaled number is not finite.
bool make_long_doubles(const graph_model& file, int flow_places, int cost_places,
                       network_problem<long double>& problem) {
  if (!long_double_column(file.supply, flow_places, problem.supply) ||
      !long_double_column(file.upper, flow_places, problem.upper) ||
      !long_double_column(file.lower, flow_places, problem.lower) ||
      !long_double_column(file.cost, cost_places, problem.cost)) {
    return false;
  }
  balance_last_node(problem.supply);
  problem.from = file.from;
  problem.to = file.to;
  return true;
}

}  // namespace flow
