// Tableau dumps and the result listing.
#include "flow/dense/listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/dense/passes.h"
#include "flow/dense/simplex.h"
#include "flow/shared/listing_lines.h"
#include "flow/shared/tolerance.h"
#include "formats/listing_text.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;
namespace text = formats::listing_text;

// Takes one of two paths. Whole values below 1e15 in magnitude have their digits written by hand.
// Fractions and larger values go to snprintf, as do infinities and NaN, which fail the comparisons
// in the test.
std::size_t format_3(double value, char* out, std::size_t size) {
  if (value == 0) value = 0.0;  // a negative zero prints without its sign
  // Whole numbers, the bulk of a tableau, are written directly; anything
  // else goes through the C library's conversion.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    // Fifteen digits and a sign are the longest text this path builds, so 24 bytes are enough. It
    // is filled from the end because the remainders give the last digit first.
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    auto magnitude = static_cast<unsigned long long>(std::fabs(value));
    // The body runs once even for zero, which still needs its single digit.
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    std::size_t length = static_cast<std::size_t>(end - p);
    // The 5 counts the point, three zeros and the terminator: -42 has length 3, needs 8 bytes and
    // returns 7. When out is too small for that, snprintf below cuts the text to size.
    if (length + 5 <= size) {
      for (std::size_t k = 0; k < length; ++k) out[k] = p[k];
      out[length] = '.';
      out[length + 1] = out[length + 2] = out[length + 3] = '0';
      out[length + 4] = '\0';
      return length + 4;
    }
  }
  // snprintf returns the length of the full text even when it had to cut it, so the result can
  // exceed what out holds.
  int length = std::snprintf(out, size, "%.3f", value);
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

std::size_t format_3(long double value, char* out, std::size_t size) {
  if (value == 0) value = 0.0L;  // a negative zero prints without its sign
  int length = std::snprintf(out, size, "%.3Lf", value);
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

namespace {

// A cell and its tab, as "%.3lf\t".
void put_cell(std::string& line, double value) {
  // The longest finite double takes 314 characters (sign, 309 digits, point, three decimals), so
  // the length passed to append stays inside the buffer.
  char text[400];
  std::size_t length = format_3(value, text, sizeof text);
  line.append(text, length);
  line.push_back('\t');
}

}  // namespace

void show_data(double* const* tableau, const std::int32_t* base, int m, int v) {
  console::put_text("\n");
  std::string line;
  // Both bounds are inclusive, so row m, the cost row, and column v are printed too.
  for (int i = 0; i <= m; ++i) {
    line.clear();
    const double* row = tableau[i];
    for (int j = 0; j <= v; ++j) put_cell(line, row[j]);
    line.push_back('\n');
    console::put_raw(line);
  }
  console::put_text("\nVariabili in base:\t");
  for (int i = 0; i < m; ++i) {
    // The column index is printed as stored, counted from 0, unlike the arc endpoints in the
    // listing, which are raised by 1.
    console::put_int(base[i]);
    console::put_char('\t');
  }
  console::put_text("\n\n");
}

void stampa_risultato(const simplex_engine& engine, const std::int32_t* base,
                      std::int32_t* const* aux, int m, int p, const basic_solution& solution,
                      const double* lower) {
  static constexpr auto result_line = text::join("\n", text::result, "\n");
  static constexpr auto arc_flow_line = text::join(text::arc_flow, "\n");
  static constexpr auto cost_line = text::join(text::cost, "\n\n");
  static constexpr auto pivots_line = text::join(text::pivots, "\n");
  char value[400];
  auto arc_line = [&](int f, double flow) {
    // flow is the lambda's own copy, so round_z gets the address of a local and the solution's
    // flows stay untouched.
    format_3(engine.round_z(&flow), value, sizeof value);
    const std::int32_t* arc = aux[f];
    console::print(arc_flow_line.text, arc[0] + 1, arc[1] + 1, value);
  };
  console::put_text(result_line.text);
  for (int i = 0; i < m; ++i) {
    if (base[i] >= p) continue;  // a slack
    arc_line(base[i], static_cast<double>(solution.flows[base[i]]));
  }
  // Arcs in the basis are already listed above, so they are marked to avoid a second line. An arc
  // left out with lower bound 3 is printed with flow 3.
  if (lower != nullptr) {
    std::vector<unsigned char> basic(p, 0);
    for (int i = 0; i < m; ++i) {
      if (base[i] < p) basic[base[i]] = 1;
    }
    for (int f = 0; f < p; ++f) {
      if (!basic[f] && lower[f] != 0) arc_line(f, lower[f]);
    }
  }
  console::print("\n");
  format_3(solution.cost, value, sizeof value);
  console::print(cost_line.text, value);
  console::print(pivots_line.text, static_cast<long>(engine.pivot_count));
}

// With cost 5, origin potential 7 and destination potential 2 the result is 5 - 7 + 2 = 0, as on
// an arc of the tree.
long double reduced_cost(const network_data& network, const std::vector<long double>& y, int f) {
  const std::int32_t* arc = network.aux[f];
  const auto node = [&](std::int32_t index) {
    return static_cast<std::size_t>(dense_node(index, network.n));
  };
  return network.costi[f] - y[node(arc[0])] + y[node(arc[1])];
}

void print_potentials(const network_data& network, const std::int32_t* base, int m,
                      const basic_solution& solution, const double* lower) {
  const int n = network.n, p = network.p;
  const std::vector<long double>& y = solution.potentials;
  if (y.empty()) {
    listing_lines::no_potentials();
    return;
  }
  char value[400];
  listing_lines::potentials_title();
  for (int k = 0; k < n; ++k) {
    format_3(y[k], value, sizeof value);
    listing_lines::potential(k + 1, value);
  }
  // Indexed by tableau column: arcs first, then the slack of capacity row g at p + g. With p = 5
  // and q = 2 the slack of row 1 is cell 6. Artificial variables start at p + q, beyond the array,
  // hence the test before marking.
  std::vector<unsigned char> basic(p + network.q, 0);
  for (int i = 0; i < m; ++i) {
    if (base[i] < p + network.q) basic[base[i]] = 1;
  }
  listing_lines::arcs_title(listing_lines::arc_group::off_basis);
  for (int f = 0; f < p; ++f) {
    const int g = network.row_of_arc[f];
    const char* bound = nullptr;
    // The tree value for empty places is only a filler: place is read solely in the branch where
    // places is filled.
    const arc_place place = solution.places.empty() ? arc_place::tree : solution.places[f];
    if (!solution.places.empty()) {
      // The flows were moved off the basis's: the tree and bounds they stand on.
      if (place == arc_place::tree) continue;
      bound = place == arc_place::at_capacity     ? text::at_capacity
              : lower != nullptr && lower[f] != 0 ? text::at_lower_bound
                                                  : text::at_zero;
    } else if (!basic[f]) {
      // Outside the basis the arc carries 0 above its lower bound, so a bound that is not zero
      // names where it sits.
      bound = lower != nullptr && lower[f] != 0 ? text::at_lower_bound : text::at_zero;
    } else if (g >= 0 && !basic[p + g]) {
      // A slack outside the basis is 0, so the flow fills the capacity. The test on g must come
      // first: with g = -1, p + g would be the cell of the last arc.
      bound = text::at_capacity;
    } else {
      continue;  // an arc of the tree
    }
    const std::int32_t* arc = network.aux[f];
    format_3(reduced_cost(network, y, f), value, sizeof value);
    listing_lines::reduced_cost(arc[0] + 1, arc[1] + 1, value, bound);
  }
}

}  // namespace flow
