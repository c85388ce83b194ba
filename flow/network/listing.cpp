// The listing of a network run.
#include "flow/network/listing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

#include "flow/shared/listing_lines.h"
#include "formats/listing_text.h"
#include "platform/console.h"

namespace flow {

namespace console = platform::console;
namespace text = formats::listing_text;

namespace {

// Appends the digits of magnitude, a number of decimal digits, as value /
// 10^places with decimals (at least places) digits after the point.
void append_digits(std::string& text, bool negative, const std::string& magnitude, int places,
                   int decimals) {
  // The sign is written apart because magnitude carries digits only. For magnitude "1234", places
  // 2 and decimals 3 the text is 12.340.
  if (negative) text.push_back('-');
  const auto size = static_cast<long long>(magnitude.size());
  // Zero or negative when the number is below one: "7" with places 3 gives -2, and the positions
  // -2 and -1 of the loop after the point then become the zeros of 0.007.
  const long long whole = size - places;  // digits before the point
  for (long long k = std::min(whole, 0LL); k < size - places; ++k) {
    text.push_back(k < 0 ? '0' : magnitude[static_cast<std::size_t>(k)]);
  }
  if (whole <= 0) text.push_back('0');
  text.push_back('.');
  for (long long k = whole; k < size; ++k) {
    text.push_back(k < 0 ? '0' : magnitude[static_cast<std::size_t>(k)]);
  }
  // decimals must not be below places: the difference is cast to an unsigned count, and a negative
  // one would become a huge length.
  text.append(static_cast<std::size_t>(decimals - places), '0');
}

// Appends value / 10^places with decimals (at least places) digits after
// the point.
void append_fixed(std::string& text, int128 value, int places, int decimals) {
  char digits[40];  // the magnitude's digits, the lowest first: 39 at most
  int count = 0;
  __extension__ unsigned __int128 rest = magnitude(value);
  // Divides in 128 bits only while the rest needs them; the digits left are taken with 64-bit
  // divisions.
  for (; rest > UINT64_MAX; rest /= 10) digits[count++] = static_cast<char>('0' + rest % 10);
  // A value of zero leaves count at 0, so every digit of the text then comes from the padding
  // below.
  for (auto low = static_cast<std::uint64_t>(rest); low != 0; low /= 10) {
    digits[count++] = static_cast<char>('0' + low % 10);
  }
  // Any number of places: the zeros between the point and the digits are
  // written, not kept.
  if (value < 0) text.push_back('-');
  // No digit falls before the point, so a zero stands there. For value -5 with places 2 and
  // decimals 2, count is 1 and the text is -0.05.
  if (count <= places) text.push_back('0');
  for (int k = count - 1; k >= places; --k) text.push_back(digits[k]);
  text.push_back('.');
  for (int k = places - 1; k >= 0; --k) text.push_back(k < count ? digits[k] : '0');
  text.append(static_cast<std::size_t>(decimals - places), '0');
}
void append_fixed(std::string& text, const wide_integer& value, int places, int decimals) {
  // The negation is turned back into a wide_integer because the library's minus may give an
  // expression object, and both arms of the choice need one type.
  append_digits(text, value < 0, decimal_digits(value < 0 ? wide_integer(-value) : value), places,
                decimals);
}

void append_flow(std::string& text, long long flow, const scales& s) {
  append_fixed(text, flow, s.flow_places, s.flow_decimals());
}
void append_flow(std::string& text, const wide_integer& flow, const scales& s) {
  append_fixed(text, flow, s.flow_places, s.flow_decimals());
}

std::string cost_text(const network_problem<long long>& problem, const std::vector<long long>& flow,
                      const scales& s) {
  // Each factor fits 64 bits but their product may not: 3,000,000,000 times 4,000,000,000 already
  // passes a long long. Hence the cost is widened before it is multiplied, not after.
  int128 total = 0;
  for (std::size_t k = 0; k < flow.size(); ++k) total += int128{problem.cost[k]} * flow[k];
  // A product of two scaled integers carries the places of both: a flow of 150 with 2 places at a
  // cost of 25 with 1 place gives 3750 with 3 places, or 3.750.
  return fixed_point(total, s.flow_places + s.cost_places, s.cost_decimals());
}
std::string cost_text(const network_problem<wide_integer>& problem,
                      const std::vector<wide_integer>& flow, const scales& s) {
  wide_integer total = 0;
  for (std::size_t k = 0; k < flow.size(); ++k) total += problem.cost[k] * flow[k];
  return fixed_point(total, s.flow_places + s.cost_places, s.cost_decimals());
}

// A potential or a reduced cost: an integer of the costs' scale.
template <typename Value>
std::string potential_text(const Value& value, const scales& s) {
  return fixed_point(value, s.cost_places, s.potential_decimals());
}

// The index of each node's connected part, taking the arcs without their
// direction: the smallest node of the part.
std::vector<std::int32_t> connected_parts(const std::vector<std::int32_t>& from,
                                          const std::vector<std::int32_t>& to, std::size_t nodes) {
  // A forest of parent links held in the result itself: a node that is its own parent is the root
  // of its part, and at first each node is alone.
  std::vector<std::int32_t> part(nodes);
  for (std::size_t k = 0; k < nodes; ++k) part[k] = static_cast<std::int32_t>(k);
  // Gives a reference, so that the same call reads a link and rewrites it.
  auto up = [&](std::int32_t k) -> std::int32_t& { return part[static_cast<std::size_t>(k)]; };
  auto root = [&](std::int32_t k) {
    while (up(k) != k) k = up(k) = up(up(k));  // halving the path on the way
    return k;
  };
  for (std::size_t k = 0; k < from.size(); ++k) {
    const std::int32_t a = root(from[k]), b = root(to[k]);
    // The larger root goes under the smaller, so no link ever points to a higher node and a root
    // is the smallest of its part. With arcs 2-3 and then 1-3, node 3 hangs from 2 and 2 from 1.
    // An arc within one part, a loop included, changes nothing.
    if (a != b) up(std::max(a, b)) = std::min(a, b);
  }
  // Flattening in place does no harm: it only shortens paths, and the roots stay as they are.
  for (std::size_t k = 0; k < nodes; ++k) part[k] = root(static_cast<std::int32_t>(k));
  return part;
}

}  // namespace

std::string fixed_point(int128 value, int places, int decimals) {
  std::string text;
  append_fixed(text, value, places, decimals);
  return text;
}
std::string fixed_point(const wide_integer& value, int places, int decimals) {
  std::string text;
  append_fixed(text, value, places, decimals);
  return text;
}

void print_header(const char* file_name, long long nodes, long long arcs, int bits) {
  // Stays empty for a run in 64 bits. The spare 16 characters leave room for the number of bits,
  // and snprintf cuts the text rather than pass the end.
  char note[sizeof text::wide_note + 16] = "";
  if (bits != 64) std::snprintf(note, sizeof note, text::wide_note, bits);
  listing_lines::header(file_name, text::network_size, nodes, arcs, note);
}

template <typename Number>
void list_flows(const network_problem<Number>& problem, const std::vector<Number>& flow,
                const scales& s) {
  static constexpr auto result_line = text::join("\n", text::result, "\n");
  static constexpr auto cost_line = text::join("\n", text::cost, "\n");
  // The line of text::arc_flow put together here from its parts: a listing
  // may have millions.
  static constexpr std::string_view opening = text::literal_part(text::arc_flow, 0);
  static constexpr std::string_view between = text::literal_part(text::arc_flow, 1);
  static constexpr std::string_view before_flow = text::literal_part(text::arc_flow, 2);
  console::put_text(result_line.text);
  // One string serves all the arcs, so its storage is reused from line to line.
  std::string line;
  for (std::size_t k = 0; k < flow.size(); ++k) {
    if (flow[k] == 0) continue;
    line.assign(opening);
    // Nodes are counted from 0 in the problem and from 1 in the listing.
    line += std::to_string(problem.from[k] + 1);
    line += between;
    line += std::to_string(problem.to[k] + 1);
    line += before_flow;
    append_flow(line, flow[k], s);
    line.push_back('\n');
    console::put_raw(line);
  }
  console::print(cost_line.text, cost_text(problem, flow, s).c_str());
}

template <typename Number>
std::vector<potential_sum<Number>> shifted_potentials(const network_problem<Number>& problem,
                                                      const std::vector<Number>& potential) {
  const std::size_t nodes = potential.size();
  const std::vector<std::int32_t> part = connected_parts(problem.from, problem.to, nodes);
  // The potential of each part's last node.
  std::vector<potential_sum<Number>> origin(nodes, 0);
  // Nodes go in rising order and later ones overwrite earlier ones, so the highest node of a part
  // leaves its potential at the part's index. With potentials 5, 3, 8 and nodes 0 and 2 joined,
  // origin[0] is 8 and origin[1] is 3, and the shifted values are -3, 0, 0.
  for (std::size_t k = 0; k < nodes; ++k) origin[static_cast<std::size_t>(part[k])] = potential[k];
  std::vector<potential_sum<Number>> y(nodes);
  for (std::size_t k = 0; k < nodes; ++k) {
    // Widened before the subtraction, since the difference of two 64-bit potentials may need 65
    // bits.
    y[k] = potential_sum<Number>{potential[k]} - origin[static_cast<std::size_t>(part[k])];
  }
  return y;
}

template <typename Number>
void list_potentials(const network_problem<Number>& problem, const std::vector<Number>& flow,
                     const std::vector<Number>& potential, const scales& s) {
  using wide_number = potential_sum<Number>;
  const std::size_t nodes = potential.size();
  const std::vector<wide_number> y = shifted_potentials(problem, potential);
  listing_lines::potentials_title();
  for (std::size_t k = 0; k < nodes; ++k) {
    listing_lines::potential(static_cast<int>(k + 1), potential_text(y[k], s).c_str());
  }
  listing_lines::arcs_title(listing_lines::arc_group::nonzero_reduced_cost);
  for (std::size_t k = 0; k < problem.arcs(); ++k) {
    const auto o = static_cast<std::size_t>(problem.from[k]);
    const auto d = static_cast<std::size_t>(problem.to[k]);
    // Both ends of an arc lie in the same part and were shifted by the same amount, so the reduced
    // cost equals that of the engine's own potentials. With cost 4, y[o] 7 and y[d] 2 it is -1.
    const wide_number reduced = wide_number{problem.cost[k]} - y[o] + y[d];
    if (reduced == 0) continue;
    // The sign is tested before the flow, so an arc with zero capacity and a negative reduced cost
    // is listed at capacity. Above zero the arc stands at its lower bound, and its flow tells
    // whether that bound is zero.
    const char* bound = reduced < 0    ? text::at_capacity
                        : flow[k] == 0 ? text::at_zero
                                       : text::at_lower_bound;
    listing_lines::reduced_cost(static_cast<int>(o + 1), static_cast<int>(d + 1),
                                potential_text(reduced, s).c_str(), bound);
  }
}

// The header only declares these templates, so other files can link just the number types
// instantiated here; a further type needs its own lines.
template void list_flows(const network_problem<long long>&, const std::vector<long long>&,
                         const scales&);
template void list_flows(const network_problem<wide_integer>&, const std::vector<wide_integer>&,
                         const scales&);
// The result types are potential_sum written out: int128 for long long, wide_integer for itself.
// They must change together with that alias.
template std::vector<int128> shifted_potentials(const network_problem<long long>&,
                                                const std::vector<long long>&);
template std::vector<wide_integer> shifted_potentials(const network_problem<wide_integer>&,
                                                      const std::vector<wide_integer>&);
template void list_potentials(const network_problem<long long>&, const std::vector<long long>&,
                              const std::vector<long long>&, const scales&);
template void list_potentials(const network_problem<wide_integer>&,
                              const std::vector<wide_integer>&, const std::vector<wide_integer>&,
                              const scales&);

}  // namespace flow
