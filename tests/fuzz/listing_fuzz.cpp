// Fuzz target for the reader of the solvers' listings (flowdot's input): a
// solver's listing in, the block asked for (the first byte picks it: 0 the
// last, else block 1 to 255) or a malformed-listing error out. Every kept
// block is square and of the size of the listing's matrices; an error names a
// line of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const long wanted = data[0];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  long lines = 1;
  for (char ch : text) lines += ch == '\n';
  try {
    const auto found = formats::read_listing(text, wanted);
    if (!found) return 0;
    const formats::listing& l = *found;
    if (l.blocks < 0) std::abort();
    if (l.chosen) {
      const formats::matrix& flows = l.chosen->flows;
      if (flows.empty() || l.chosen->number < 1 || l.chosen->number > l.blocks) std::abort();
      if (wanted != 0 && l.chosen->number != wanted) std::abort();
      for (const auto& row : flows) {
        if (row.size() != flows.size()) std::abort();
      }
      if (!l.costs.empty() && l.costs.size() != flows.size()) std::abort();
    }
    for (const formats::listed_arc& arc : l.arcs) {
      if (arc.text.empty() || arc.line < 1 || arc.line > lines) std::abort();
    }
  } catch (const formats::listing_error& error) {
    if (error.line < 1 || error.line > lines || error.reason.empty()) std::abort();
  }
  return 0;
}
