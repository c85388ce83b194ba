// Fuzz target for what flowdot reads on standard input: a solver's listing or
// one of flow's results (-s lines or -j JSON). Every number of a result is
// kept as written and parsed to the same count of values; every line named,
// of an arc or of an error, is a line of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "flowdot/result_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  long lines = 1;
  for (char ch : text) lines += ch == '\n';
  try {
    const auto found = flowdot::read_solver_output(text, 0);
    if (!found) return 0;
    if (found->listing.has_value() == found->result.has_value()) std::abort();
    if (!found->result) return 0;
    const flowdot::flow_result& r = *found->result;
    if (r.potentials.size() != r.potential_values.size()) std::abort();
    if (!r.has_solution && !r.arcs.empty()) std::abort();
    for (const flowdot::result_arc& arc : r.arcs) {
      if (arc.flow.empty() || arc.line < 1 || arc.line > lines) std::abort();
    }
  } catch (const formats::listing_error& error) {
    if (error.line < 1 || error.line > lines || error.reason.empty()) std::abort();
  } catch (const flowdot::result_error& error) {
    if (error.line < 1 || error.line > lines || error.reason.empty()) std::abort();
  }
  return 0;
}
