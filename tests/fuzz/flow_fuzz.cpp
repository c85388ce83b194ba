// Fuzz target for flow's loading path: file text in, the graph model, its
// counts and the phase-I tableau, or an error code, out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "flow/dense/load.h"
#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"

namespace {

// The blocks of a fuzzing run stay small.
constexpr std::size_t room = 64u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace flow;
  std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  auto check_error = [&](const read_outcome& result) {
    // Only a malformed file must come with a line and a reason; other codes pass unchecked.
    if (result.code != exit_bad_file) return;
    if (result.error.line < 1 || result.error.line > lines || result.error.reason.empty())
      std::abort();
    // The reason must be printable ASCII, 0x20 to 0x7E, whatever bytes the input held.
    for (char ch : result.error.reason) {
      if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) >= 0x7f)
        std::abort();
    }
  };

  platform::text_file fp(text);
  // Set again for every input, so no run depends on an earlier one.
  eps = 1e-07;
  dense_rules rules;
  graph_model model;
  const read_outcome result = read_graph(fp, model, rules);
  check_error(result);
  if (result.code != 0) {
    // A refusal is a valid outcome, but only with one of these four codes.
    if (result.code != exit_too_many_nodes && result.code != exit_supply_not_zero &&
        result.code != exit_out_of_range && result.code != exit_bad_file) {
      std::abort();
    }
    return 0;
  }
  const graph_counts counts = rules.counts(model);
  if (counts.n < 1 || counts.n > MAX_NODI || counts.q > counts.p || !model.complete ||
      counts.p != static_cast<long long>(model.arcs()) ||
      model.supply.size() != static_cast<std::size_t>(counts.n)) {
    std::abort();
  }
  flow_blocks blocks;
  load_steps quiet;
  // Blocks that do not fit in room are no finding: the tableau is skipped, and the release below
  // still runs.
  if (allocate_blocks(counts, blocks, room, quiet) == 0) {
    fill_tableau(model, counts, rules.supplies(), blocks);
  }
  release_blocks(blocks, static_cast<std::size_t>(counts.m()), static_cast<std::size_t>(counts.p));
  return 0;
}
