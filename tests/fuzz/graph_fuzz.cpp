// Fuzz target for the loading path of the integer solvers: file text in, the
// loaded model or an error code out. Built once per node limit, as the
// programs are; with five nodes it reads velda2's layout, which has no count.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/graph.h"
#include "common/graph_reader.h"

using namespace integer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::text_file fp(text);
  graph_layout layout = MAX_NODI == 5 ? graph_layout::five_nodes : graph_layout::with_count;
  load_result result = load_graph(fp, layout);
  if (result.code == 0) result = set_bound_sums(32766);

  // What the loading may give: success, or one of its codes with a line that
  // lies in the text and a reason.
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  switch (result.code) {
    case 0:
      if (nnodi > MAX_NODI) std::abort();
      break;
    case exit_too_many_nodes:
    case exit_supply_not_zero:
      if (layout == graph_layout::five_nodes) std::abort();
      break;
    case exit_bad_file:
      if (result.error.line < 1 || result.error.line > lines || result.error.reason.empty()) {
        std::abort();
      }
      for (char ch : result.error.reason) {
        if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f)
          std::abort();
      }
      break;
    default:
      std::abort();
  }
  return 0;
}
