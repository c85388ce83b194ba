// The dense method's graph as a network problem, and the end of its failed
// phase I.
#include "flow/dense_cut.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "flow/dense/passes.h"
#include "flow/errore.h"
#include "flow/network/cut.h"
#include "flow/shared/exit_codes.h"
#include "flow/solution.h"
#include "formats/listing_text.h"
#include "platform/console.h"

namespace flow {

namespace {

namespace text = formats::listing_text;

// The bound on a scaled number, as the network method's: sums of two stay
// within 63 bits.
constexpr int128 integer_limit = int128{1} << 62;

// A double as the shortest decimal that reads back as it: mantissa x
// 10^exponent.
struct short_decimal {
  long long mantissa = 0;
  int exponent = 0;
};

short_decimal shortest(double value) {
  char digits[64];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::scientific).ptr;
  short_decimal out;
  int count = 0;  // digits of the mantissa
  const char* at = digits;
  const bool negative = *at == '-';
  if (negative) ++at;
  for (; at < end && *at != 'e'; ++at) {
    if (*at == '.') continue;
    out.mantissa = out.mantissa * 10 + (*at - '0');
    ++count;
  }
  int exponent = 0;  // after the 'e' and its sign, which from_chars does not take
  const bool below_one = at[1] == '-';
  std::from_chars(at + 2, end, exponent);
  out.exponent = (below_one ? -exponent : exponent) - (count - 1);
  if (negative) out.mantissa = -out.mantissa;
  return out;
}

// The numbers of the dense method's graph, as read from its blocks.
struct dense_numbers {
  std::vector<double> supply, lower, upper;  // upper less lower, as the blocks hold it
  std::vector<std::int32_t> from, to;
};

dense_numbers numbers_of(const graph_counts& counts, const flow_blocks& blocks) {
  dense_numbers out;
  const auto n = static_cast<std::size_t>(counts.n);
  const auto p = static_cast<std::size_t>(counts.p);
  out.supply.assign(blocks.supplies, blocks.supplies + n);
  out.upper.assign(blocks.capacities, blocks.capacities + p);
  if (blocks.lower != nullptr) out.lower.assign(blocks.lower, blocks.lower + p);
  for (std::size_t f = 0; f < p; ++f) {
    out.from.push_back(dense_node(blocks.aux[f][0], counts.n));
    out.to.push_back(dense_node(blocks.aux[f][1], counts.n));
  }
  return out;
}

// The graph in integers scaled by 10^places, with its lower bounds put back
// into the capacities and the supplies; nullopt when a number does not fit.
std::optional<network_problem<long long>> integer_problem(const dense_numbers& d, int& places) {
  std::vector<short_decimal> decimals;
  places = 0;
  for (const auto* column : {&d.supply, &d.lower, &d.upper}) {
    for (double value : *column) {
      decimals.push_back(shortest(value));
      if (decimals.back().mantissa != 0) places = std::max(places, -decimals.back().exponent);
    }
  }
  std::vector<int128> scaled;
  for (const short_decimal& number : decimals) {
    int128 v = number.mantissa;
    for (int shift = number.exponent + places; shift > 0 && v != 0; --shift) {
      v *= 10;
      if (magnitude(v) >= integer_limit) return std::nullopt;
    }
    scaled.push_back(v);
  }
  const std::size_t n = d.supply.size(), p = d.from.size();
  const int128* supply = scaled.data();
  const int128* lower = supply + n;
  const int128* capacity = lower + d.lower.size();
  std::vector<int128> b(supply, supply + n), upper(capacity, capacity + p);
  for (std::size_t f = 0; f < d.lower.size(); ++f) {
    upper[f] += lower[f];
    b[static_cast<std::size_t>(d.from[f])] += lower[f];
    b[static_cast<std::size_t>(d.to[f])] -= lower[f];
  }
  // Node n has no equation: it takes what balances the others.
  int128 others = 0;
  for (std::size_t v = 0; v + 1 < n; ++v) others += b[v];
  b[n - 1] = -others;
  network_problem<long long> problem;
  auto narrow = [](const int128* first, const int128* last, std::vector<long long>& values) {
    for (; first != last; ++first) {
      if (magnitude(*first) >= integer_limit) return false;
      values.push_back(static_cast<long long>(*first));
    }
    return true;
  };
  if (!narrow(b.data(), b.data() + n, problem.supply) ||
      !narrow(upper.data(), upper.data() + p, problem.upper) ||
      !narrow(lower, lower + d.lower.size(), problem.lower)) {
    return std::nullopt;
  }
  problem.from = d.from;
  problem.to = d.to;
  return problem;
}

// The same in long double, the numbers as they are.
network_problem<long double> long_double_problem(const dense_numbers& d) {
  network_problem<long double> problem;
  problem.supply.assign(d.supply.begin(), d.supply.end());
  problem.upper.assign(d.upper.begin(), d.upper.end());
  problem.lower.assign(d.lower.begin(), d.lower.end());
  for (std::size_t f = 0; f < problem.lower.size(); ++f) {
    problem.upper[f] += problem.lower[f];
    problem.supply[static_cast<std::size_t>(d.from[f])] += problem.lower[f];
    problem.supply[static_cast<std::size_t>(d.to[f])] -= problem.lower[f];
  }
  long double others = 0;
  for (std::size_t v = 0; v + 1 < problem.supply.size(); ++v) others += problem.supply[v];
  problem.supply.back() = -others;
  problem.from = d.from;
  problem.to = d.to;
  return problem;
}

// The proof for problem, printed when print is set; its kind.
template <typename Number>
infeasibility_kind proof(const network_problem<Number>& problem, const scales& s, bool print) {
  if (print) return explain_infeasible(problem, s);
  try {
    return find_infeasibility(problem).kind;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return infeasibility_kind::none;
}

// What the graph's proof says: printed with potentials, and a sentence when
// there is none in exact numbers (the graph has a feasible flow).
void explain(const graph_counts& counts, const flow_blocks& blocks, bool potentials) {
  const dense_numbers numbers = numbers_of(counts, blocks);
  scales s;
  if (const auto problem = integer_problem(numbers, s.flow_places)) {
    if (proof(*problem, s, potentials) != infeasibility_kind::none) return;
    platform::console::flush();
    std::fprintf(stderr, "%s\n", text::dense_feasible);
  } else {
    proof(long_double_problem(numbers), scales{}, potentials);
  }
}

// The c lines of -s for the end with code.
[[noreturn]] void end_in_solution(int code, const graph_counts& counts, const flow_blocks& blocks,
                                  const char* file_name) {
  solution::print_head(file_name, code);
  if (code == exit_no_basic_solution) {
    try {
      const dense_numbers numbers = numbers_of(counts, blocks);
      int places = 0;
      if (const auto problem = integer_problem(numbers, places)) {
        const infeasibility<long long> found = find_infeasibility(*problem);
        if (found.kind == infeasibility_kind::cut) solution::print_cut(found.nodes);
      } else {
        const infeasibility<long double> found = find_infeasibility(long_double_problem(numbers));
        if (found.kind == infeasibility_kind::cut) solution::print_cut(found.nodes);
      }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  throw run_end{code};
}

}  // namespace

void end_dense_run(int code, const graph_counts& counts, const flow_blocks& blocks, bool potentials,
                   const char* solution_file) {
  if (solution_file != nullptr) end_in_solution(code, counts, blocks, solution_file);
  if (code != exit_no_basic_solution) errore(code);
  print_errore(code);
  // Without the memory to look for a proof the run ends as it would without one.
  try {
    explain(counts, blocks, potentials);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  throw run_end{code};
}

}  // namespace flow
