// The dense method's graph as a network problem, and the end of its failed
// phase I.
#include "flow/dense_cut.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <utility>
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

// The graph in integers scaled by 10^places, each double taken as the
// shortest decimal that reads back as it, with its lower bounds put back into
// the capacities and the supplies: exact, however far apart the numbers lie.
network_problem<wide_integer> exact_problem(const dense_numbers& d, int& places) {
  std::vector<short_decimal> decimals;
  places = 0;
  for (const auto* column : {&d.supply, &d.lower, &d.upper}) {
    for (double value : *column) {
      decimals.push_back(shortest(value));
      if (decimals.back().mantissa != 0) places = std::max(places, -decimals.back().exponent);
    }
  }
  std::vector<wide_integer> scaled;
  scaled.reserve(decimals.size());
  for (const short_decimal& number : decimals) {
    scaled.push_back(number.mantissa == 0
                         ? wide_integer(0)
                         : number.mantissa * boost::multiprecision::pow(wide_integer(10),
                                                                        number.exponent + places));
  }
  const std::size_t n = d.supply.size(), p = d.from.size();
  const auto supply = scaled.begin();
  const auto lower = supply + static_cast<std::ptrdiff_t>(n);
  const auto capacity = lower + static_cast<std::ptrdiff_t>(d.lower.size());
  network_problem<wide_integer> problem;
  problem.supply.assign(supply, lower);
  problem.lower.assign(lower, capacity);
  problem.upper.assign(capacity, capacity + static_cast<std::ptrdiff_t>(p));
  for (std::size_t f = 0; f < problem.lower.size(); ++f) {
    problem.upper[f] += problem.lower[f];
    problem.supply[static_cast<std::size_t>(d.from[f])] += problem.lower[f];
    problem.supply[static_cast<std::size_t>(d.to[f])] -= problem.lower[f];
  }
  // Node n has no equation: it takes what balances the others.
  wide_integer others = 0;
  for (std::size_t v = 0; v + 1 < n; ++v) others += problem.supply[v];
  problem.supply[n - 1] = -others;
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
  scales s;
  const network_problem<wide_integer> problem =
      exact_problem(numbers_of(counts, blocks), s.flow_places);
  if (proof(problem, s, potentials) != infeasibility_kind::none) return;
  platform::console::flush();
  std::fprintf(stderr, "%s\n", text::dense_feasible);
}

// The results of -s or -j for the end with code.
[[noreturn]] void end_in_solution(int code, const graph_counts& counts, const flow_blocks& blocks,
                                  const solution::target& results) {
  std::vector<std::int32_t> cut;
  bool found_cut = false;
  if (code == exit_no_basic_solution) {
    try {
      int places = 0;
      infeasibility<wide_integer> found =
          find_infeasibility(exact_problem(numbers_of(counts, blocks), places));
      found_cut = found.kind == infeasibility_kind::cut;
      if (found_cut) cut = std::move(found.nodes);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  solution::print_end(results, code, found_cut ? &cut : nullptr);
  throw run_end{code};
}

}  // namespace

void end_dense_run(int code, const graph_counts& counts, const flow_blocks& blocks, bool potentials,
                   const solution::target* results) {
  if (results != nullptr) end_in_solution(code, counts, blocks, *results);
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
