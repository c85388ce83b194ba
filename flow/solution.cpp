// The results of flow -s and flow -j.
#include "flow/solution.h"

#include <cstdint>
#include <type_traits>

#include "flow/network/listing.h"
#include "flow/shared/exit_codes.h"
#include "platform/console.h"
#include "platform/utf8.h"

namespace flow::solution {

namespace console = platform::console;

namespace {}  // namespace

// Codes without a case share one word, so a failed exact test and a malformed file both read
// "error"; only the exit code tells them apart.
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

namespace {

// "c flow FILE" and "c status WORD", or the object's keys up to its status,
// for code.
void print_head(const target& to, int code) {
  if (to.kind == format::dimacs) {
    console::put_raw("c flow ");
    console::put_raw(to.file_name);
    console::put_raw("\nc status ");
    console::put_raw(status_word(code));
    console::put_raw("\n");
    return;
  }
  // The JSON head stops right after the status value, with no comma or newline. Whatever follows
  // must therefore start with ",\n" for another key or "\n}" for the end.
  std::string head = "{\n  \"program\": \"flow\",\n  \"file\": ";
  head += json_string(to.file_name);
  head += ",\n  \"method\": \"";
  // Unlike the file name, the method is pasted in without escaping, so it must be a plain word
  // with no quotes or backslashes.
  head += to.method;
  head += "\",\n  \"status\": \"";
  head += status_word(code);
  head += '"';
  console::put_raw(head);
}

}  // namespace

// Nodes 0, 2 and 3 come out as "c cut 1 3 4" or as "cut": [1, 3, 4]. A null cut writes no such
// line or key, whereas an empty vector still writes one, with no nodes in it.
void print_end(const target& to, int code, const std::vector<std::int32_t>* cut) {
  print_head(to, code);
  const bool json = to.kind == format::json;
  std::string line;
  if (cut != nullptr) {
    line = json ? ",\n  \"cut\": [" : "c cut";
    for (std::size_t k = 0; k < cut->size(); ++k) {
      // In DIMACS each number needs a space before it, the first too, since it follows "c cut"; in
      // JSON the first follows the bracket and takes no separator.
      if (!json || k != 0) line += json ? ", " : " ";
      line += std::to_string((*cut)[k] + 1);
    }
    line += json ? "]" : "\n";
  }
  if (json) line += "\n}\n";
  console::put_raw(line);
}

// Constructing the writer already prints the head and the cost. In JSON it leaves the arcs array
// open, so arc(), potential() and finish() must follow in that order for the object to be well
// formed.
optimum_writer::optimum_writer(const target& to, std::string_view cost) : to_(to) {
  print_head(to_, 0);
  if (to_.kind == format::dimacs) {
    line_.assign("s ");
    line_ += cost;
    line_ += '\n';
  } else {
    line_.assign(",\n  \"cost\": ");
    line_ += cost;
    line_ += ",\n  \"arcs\": [";
  }
  console::put_raw(line_);
}

void optimum_writer::arc(std::int64_t from, std::int64_t to, std::string_view flow,
                         std::string_view reduced_cost) {
  if (to_.kind == format::dimacs) {
    line_.assign("f ");
    line_ += std::to_string(from);
    line_ += ' ';
    line_ += std::to_string(to);
    line_ += ' ';
    line_ += flow;
    line_ += '\n';
  } else {
    // The separator goes before an arc and not after it, because the writer is not told which arc
    // is the last.
    line_.assign(first_arc_ ? "\n    {\"from\": " : ",\n    {\"from\": ");
    line_ += std::to_string(from);
    line_ += ", \"to\": ";
    line_ += std::to_string(to);
    line_ += ", \"flow\": ";
    line_ += flow;
    // With potentials on, the caller must pass reduced_cost: the empty default would leave the key
    // without a value.
    if (to_.potentials) {
      line_ += ", \"reduced_cost\": ";
      line_ += reduced_cost;
    }
    line_ += '}';
  }
  first_arc_ = false;
  console::put_raw(line_);
}

void optimum_writer::potential(std::string_view value) {
  if (to_.kind != format::json || !to_.potentials) return;
  // The first potential closes the arcs array and opens its own, so no arc may be written after
  // it.
  line_.assign(first_potential_ ? "\n  ],\n  \"potentials\": [" : ", ");
  line_ += value;
  first_potential_ = false;
  console::put_raw(line_);
}

void optimum_writer::finish() {
  if (to_.kind != format::json) return;
  // The arcs' array is closed by the first potential, when there is one.
  console::put_raw(first_potential_ ? "\n  ]\n}\n" : "]\n}\n");
}

// Plain ASCII is handled byte by byte, anything from 0x80 up as a whole UTF-8 sequence.
std::string json_string(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out = "\"";
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t k = 0; k < text.size();) {
    const unsigned char lead = byte(k);
    if (lead < 0x80) {
      if (lead == '"' || lead == '\\') {
        out += '\\';
        out += static_cast<char>(lead);
      } else if (lead < 0x20) {
        out += "\\u00";
        out += hex[lead >> 4];
        out += hex[lead & 15];
      } else {
        out += static_cast<char>(lead);
      }
      ++k;
      continue;
    }
    const platform::utf8_sequence sequence = platform::read_utf8(
        reinterpret_cast<const unsigned char*>(text.data()) + k, text.size() - k);
    if (sequence.whole()) {
      out.append(text.substr(k, sequence.length));
      k += sequence.length;
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD in place of the broken sequence
      // Skips only the bytes that were a valid start, so the byte that broke the sequence is read
      // again by itself and a quote there is still escaped. When there was no valid start, one
      // byte is skipped, or the loop would never advance.
      k += sequence.valid == 0 ? 1 : sequence.valid;
    }
  }
  out += '"';
  return out;
}

std::string trimmed(std::string_view fixed) {
  std::string text(fixed);
  // Zeros are removed only when there is a point, so "100" keeps its own. The point also stops the
  // loop before it can empty the text. "-0.000" shrinks to "-0" first, which is why the sign is
  // tested last.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

// With places 3, the value 1500 gives "1.5".
std::string exact_text(int128 value, int places) {
  return trimmed(fixed_point(value, places, places));
}

std::string exact_text(const wide_integer& value, int places) {
  return trimmed(fixed_point(value, places, places));
}

template <typename Number>
void print_network(const target& to, const network_problem<Number>& problem,
                   const std::vector<Number>& flow, const std::vector<Number>& potential,
                   const scales& s) {
  using sum = potential_sum<Number>;
  sum cost = 0;
  // Each cost is converted to sum before it is multiplied, so the product is formed in that type
  // and not in Number. The product carries both scales, hence the added places: cost 15 at one
  // place times flow 250 at two is 3750 at three, or 3.75.
  for (std::size_t k = 0; k < flow.size(); ++k) cost += sum{problem.cost[k]} * flow[k];
  optimum_writer out(to, exact_text(cost, s.flow_places + s.cost_places));
  const bool with_potentials = to.kind == format::json && to.potentials;
  // Without potentials y stays empty, so it must not be indexed, and the loop over it further down
  // writes nothing.
  const std::vector<sum> y =
      with_potentials ? shifted_potentials(problem, potential) : std::vector<sum>{};
  std::string reduced;
  for (std::size_t k = 0; k < flow.size(); ++k) {
    const auto o = static_cast<std::size_t>(problem.from[k]);
    const auto d = static_cast<std::size_t>(problem.to[k]);
    // Cost less the origin's potential plus the destination's: cost 5 with potentials 3 and 1
    // gives 3. The terms all have the cost scale, so cost_places alone applies.
    if (with_potentials) reduced = exact_text(sum{problem.cost[k]} - y[o] + y[d], s.cost_places);
    out.arc(problem.from[k] + 1, problem.to[k] + 1, exact_text(sum{flow[k]}, s.flow_places),
            reduced);
  }
  for (const sum& value : y) out.potential(exact_text(value, s.cost_places));
  out.finish();
}

// The template's body is in this source file, so other sources can link only against the number
// types instantiated here; a new one needs its own line.
template void print_network(const target&, const network_problem<long long>&,
                            const std::vector<long long>&, const std::vector<long long>&,
                            const scales&);
template void print_network(const target&, const network_problem<wide_integer>&,
                            const std::vector<wide_integer>&, const std::vector<wide_integer>&,
                            const scales&);

}  // namespace flow::solution
