// The DIMACS solution lines of flow -s.
#include "flow/solution.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "flow/shared/exit_codes.h"
#include "platform/console.h"

namespace flow::solution {

namespace console = platform::console;

namespace {

__extension__ using uint128 = unsigned __int128;

// The decimal digits of a magnitude, the highest first ("0" for zero).
std::string digits_of(uint128 rest) {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(rest % 10)));
    rest /= 10;
  } while (rest != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// The magnitude's digits as a number of places decimals, shortest, signed.
std::string placed(bool negative, std::string digits, int places) {
  const auto count = static_cast<long long>(digits.size());
  if (count <= places) digits.insert(0, static_cast<std::size_t>(places - count + 1), '0');
  std::string text = negative ? "-" : "";
  text += digits.substr(0, digits.size() - static_cast<std::size_t>(places));
  text += '.';
  text += digits.substr(digits.size() - static_cast<std::size_t>(places));
  return trimmed(text);
}

}  // namespace

const char* status_word(int code) {
  switch (code) {
    case 0:
      return "optimal";
    case exit_no_basic_solution:
      return "infeasible";
    case exit_unbounded:
      return "unbounded";
    default:
      return "error";
  }
}

void print_head(const char* file_name, int code) {
  console::put_raw("c flow ");
  console::put_raw(file_name);
  console::put_raw("\nc status ");
  console::put_raw(status_word(code));
  console::put_raw("\n");
}

void print_cut(const std::vector<std::int32_t>& nodes) {
  std::string line = "c cut";
  for (const std::int32_t node : nodes) {
    line += ' ';
    line += std::to_string(node + 1);
  }
  line += '\n';
  console::put_raw(line);
}

std::string trimmed(std::string_view fixed) {
  std::string text(fixed);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::string exact_text(int128 value, int places) {
  return placed(value < 0, digits_of(static_cast<uint128>(magnitude(value))), places);
}

std::string exact_text(const wide_integer& value, int places) {
  return placed(value < 0, decimal_digits(value < 0 ? wide_integer(-value) : value), places);
}

template <typename Number>
void print_network(const network_problem<Number>& problem, const std::vector<Number>& flow,
                   const scales& s) {
  using sum = std::conditional_t<std::is_same_v<Number, long long>, int128, wide_integer>;
  sum cost = 0;
  for (std::size_t k = 0; k < flow.size(); ++k) cost += sum{problem.cost[k]} * flow[k];
  std::string line = "s " + exact_text(cost, s.flow_places + s.cost_places) + "\n";
  console::put_raw(line);
  for (std::size_t k = 0; k < flow.size(); ++k) {
    line.assign("f ");
    line += std::to_string(problem.from[k] + 1);
    line += ' ';
    line += std::to_string(problem.to[k] + 1);
    line += ' ';
    line += exact_text(sum{flow[k]}, s.flow_places);
    line += '\n';
    console::put_raw(line);
  }
}

template void print_network(const network_problem<long long>&, const std::vector<long long>&,
                            const scales&);
template void print_network(const network_problem<wide_integer>&, const std::vector<wide_integer>&,
                            const scales&);

}  // namespace flow::solution
