// Scaling the file's decimals into the engine's numbers.
#include "flow/network/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/shared/tolerance.h"

namespace flow {

namespace {

// The bound on a scaled number and on the total cost: 2^62, so that a sum
// of two of them stays within 63 bits.
constexpr int128 integer_limit = int128{1} << 62;

// The decimal digits of the widest integers, less a few for the sums: what
// a scaled number of make_wide may take.
constexpr int wide_digits = 4096 * 3 / 10 - 8;

// Beyond this many digits the supplies' exact sum is not worked out.
constexpr int sum_digits = 5000;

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
  if (column.whole() && places == 0) {
    // Integers as they stand (a DIMACS file's): one copy, and the bound.
    const std::vector<std::int64_t>& integers = column.integers();
    for (const std::int64_t value : integers) {
      if (magnitude(value) >= integer_limit) return false;
    }
    values.assign(integers.begin(), integers.end());
    return true;
  }
  values.resize(column.size());
  for (std::size_t k = 0; k < column.size(); ++k) {
    if (!scaled(column, k, places, values[k])) return false;
  }
  return true;
}

// 10^shift, kept once worked out.
const wide_integer& power_of_ten(int shift) {
  static std::vector<wide_integer> powers{1};
  while (static_cast<int>(powers.size()) <= shift) powers.push_back(powers.back() * 10);
  return powers[static_cast<std::size_t>(shift)];
}

bool wide_column(const decimal_column& column, int places, std::vector<wide_integer>& values) {
  values.resize(column.size());
  for (std::size_t k = 0; k < column.size(); ++k) {
    if (!scaled_value(column, k, places, wide_digits, values[k])) return false;
  }
  return true;
}

// Node n's supply: minus the sum of the others.
template <typename Number, typename Sum>
void balance_last_node(std::vector<Number>& supply, Sum& others) {
  others = 0;
  for (std::size_t k = 0; k + 1 < supply.size(); ++k) others += supply[k];
}

// Whether |sum| x 10^-places is below eps, exactly.
bool below_eps(const wide_integer& sum, int places, double eps) {
  if (sum == 0) return true;
  if (!(eps > 0)) return false;
  if (std::isinf(eps)) return true;
  // eps = fraction x 2^exponent, the fraction a whole number of 53 bits.
  int exponent = 0;
  const double fraction = std::frexp(eps, &exponent);
  const wide_integer whole(static_cast<long long>(std::ldexp(fraction, 53)));
  exponent -= 53;
  const wide_integer size = sum < 0 ? wide_integer(-sum) : sum;
  if (exponent >= 0) return size < (whole << exponent) * power_of_ten(places);
  return (size << -exponent) < whole * power_of_ten(places);
}

}  // namespace

scales scales_of(const graph_model& file) {
  scales s;
  s.flow_places = std::max({file.supply.places(), file.upper.places(), file.lower.places()});
  s.cost_places = file.cost.places();
  return s;
}

bool scaled_value(const decimal_column& column, std::size_t k, int places, int digits,
                  wide_integer& value) {
  const wide_decimal* wide = column.wide(k);
  if (wide == nullptr && column.mantissa(k) == 0) {
    value = 0;
    return true;
  }
  const long long shift =
      static_cast<long long>(wide != nullptr ? wide->exponent : column.exponent(k)) + places;
  const long long length = wide != nullptr
                               ? static_cast<long long>(wide->digits.size())
                               : static_cast<long long>(std::to_string(column.mantissa(k)).size());
  if (shift < 0 || length + shift > digits) return false;
  if (wide != nullptr) {
    value = wide_integer(wide->digits);
    if (wide->negative) value = -value;
  } else {
    value = column.mantissa(k);
  }
  value *= power_of_ten(static_cast<int>(shift));
  return true;
}

bool supplies_balanced(const decimal_column& supply, double eps) {
  const int places = supply.places();
  // Integers of the supplies' scale: in 128 bits while they are small, as
  // most are, else in wide integers.
  int128 sum = 0;
  bool small = !supply.inexact() && places <= 18;
  for (std::size_t k = 0; small && k < supply.size(); ++k) {
    const long long shift = static_cast<long long>(supply.exponent(k)) + places;
    int128 term = supply.mantissa(k);
    for (long long step = 0; step < shift && small; ++step) {
      term *= 10;
      small = magnitude(term) < (int128{1} << 100);
    }
    sum += term;
    small = small && magnitude(sum) < (int128{1} << 120);
  }
  if (small) {
    if (sum == 0) return true;
    const bool negative = sum < 0;
    __extension__ unsigned __int128 size = static_cast<unsigned __int128>(magnitude(sum));
    wide_integer wide = static_cast<unsigned long long>(size >> 64);
    wide <<= 64;
    wide += static_cast<unsigned long long>(size);
    return below_eps(negative ? wide_integer(-wide) : wide, places, eps);
  }
  if (places <= sum_digits) {
    wide_integer total = 0;
    wide_integer value;
    bool exact = true;
    for (std::size_t k = 0; exact && k < supply.size(); ++k) {
      exact = scaled_value(supply, k, places, sum_digits, value);
      total += value;
    }
    if (exact) return below_eps(total, places, eps);
  }
  double doubles = 0;
  for (std::size_t k = 0; k < supply.size(); ++k) doubles += supply.as_double(k);
  return round_z(&doubles) == 0;
}

bool make_integers(const graph_model& file, const scales& s, network_problem<long long>& problem) {
  if (!scaled_column(file.supply, s.flow_places, problem.supply) ||
      !scaled_column(file.upper, s.flow_places, problem.upper) ||
      !scaled_column(file.lower, s.flow_places, problem.lower) ||
      !scaled_column(file.cost, s.cost_places, problem.cost)) {
    return false;
  }
  int128 others = 0;
  balance_last_node(problem.supply, others);
  if (magnitude(others) >= integer_limit) return false;
  if (!problem.supply.empty()) problem.supply.back() = static_cast<long long>(-others);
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

bool make_wide(const graph_model& file, const scales& s, network_problem<wide_integer>& problem) {
  if (!wide_column(file.supply, s.flow_places, problem.supply) ||
      !wide_column(file.upper, s.flow_places, problem.upper) ||
      !wide_column(file.lower, s.flow_places, problem.lower) ||
      !wide_column(file.cost, s.cost_places, problem.cost)) {
    return false;
  }
  wide_integer others;
  balance_last_node(problem.supply, others);
  if (!problem.supply.empty()) problem.supply.back() = -others;
  return true;
}

std::string decimal_digits(const wide_integer& magnitude) {
  // In groups of 18 digits, the lowest first (the library's own text draws a
  // false warning of GCC's).
  constexpr std::uint64_t group = 1'000'000'000'000'000'000;
  std::string digits;
  wide_integer rest = magnitude;
  while (rest != 0) {
    wide_integer quotient, remainder;
    divide_qr(rest, wide_integer(group), quotient, remainder);
    auto low = remainder.convert_to<std::uint64_t>();
    for (int k = 0; k < 18 && (low != 0 || quotient != 0); ++k, low /= 10) {
      digits.push_back(static_cast<char>('0' + low % 10));
    }
    rest = std::move(quotient);
  }
  if (digits.empty()) digits.push_back('0');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace flow
