// The two passes over a graph file and the allocation of the blocks between
// them.
#include "flow/dense/load.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "flow/shared/exit_codes.h"
#include "formats/dimacs.h"

namespace flow {

block_sizes size_blocks(const graph_counts& counts) {
  const auto rows = static_cast<std::size_t>(counts.m());
  const auto cols = static_cast<std::size_t>(counts.N());
  const auto arcs = static_cast<std::size_t>(counts.p);
  const auto nodes = static_cast<std::size_t>(counts.n);
  block_sizes sizes;
  sizes.indexable = counts.N() < INT_MAX && counts.m() < INT_MAX;
  std::size_t need = size_matrix(rows + 1, cols + 1, sizeof(double));
  sizes.need[0] = need;
  // The capacities and supplies as read go with the costs.
  need = size_sum(need, size_vector(arcs, sizeof(double)));
  need = size_sum(need, size_vector(arcs, sizeof(double)));
  need = size_sum(need, size_vector(nodes, sizeof(double)));
  if (counts.lower_bounds) need = size_sum(need, size_vector(arcs, sizeof(double)));
  sizes.need[1] = need;
  need = size_sum(need, size_vector(rows, sizeof(std::int32_t)));
  sizes.need[2] = need;
  need = size_sum(need, size_matrix(arcs, 2, sizeof(std::int32_t)));
  sizes.need[3] = need;
  return sizes;
}

int allocate_blocks(const graph_counts& counts, flow_blocks& blocks, std::size_t room,
                    load_steps& steps) {
  const block_sizes sizes = size_blocks(counts);
  const auto rows = static_cast<std::size_t>(counts.m());
  const auto cols = static_cast<std::size_t>(counts.N());
  const auto arcs = static_cast<std::size_t>(counts.p);
  const auto nodes = static_cast<std::size_t>(counts.n);
  // Announces the block, checks that it fits and allocates it.
  auto allocate = [&](flow_block block, bool fits, auto make) {
    steps.allocating(block);
    if (!fits || sizes.need[static_cast<std::size_t>(block)] > room) return false;
    if (!make()) return false;
    steps.allocated(block);
    return true;
  };
  const bool allocated =
      allocate(flow_block::tableau, sizes.indexable,
               [&] { return (blocks.tableau = dim_matrix_dbl(rows + 1, cols + 1)) != nullptr; }) &&
      allocate(flow_block::costi, true,
               [&] {
                 blocks.costi = dim_vector_dbl(arcs);
                 blocks.capacities = dim_vector_dbl(arcs);
                 blocks.supplies = dim_vector_dbl(nodes);
                 if (counts.lower_bounds) {
                   blocks.lower = dim_vector_dbl(arcs);
                   if (blocks.lower == nullptr) return false;
                 }
                 return blocks.costi && blocks.capacities && blocks.supplies;
               }) &&
      allocate(flow_block::base, true,
               [&] { return (blocks.base = dim_vector_int(rows)) != nullptr; }) &&
      allocate(flow_block::aux, true,
               [&] { return (blocks.aux = dim_matrix_int(arcs, 2)) != nullptr; });
  return allocated ? 0 : exit_no_memory;
}

read_outcome load_problem(platform::text_file& fp, graph_counts& counts, flow_blocks& blocks,
                          load_steps& steps) {
  // A file that cannot be rewound, and a DIMACS file, are kept while the
  // blocks of what has been counted can still be had; room is measured once,
  // before the reading.
  const bool dimacs = formats::dimacs_follows(fp);
  std::optional<kept_graph> kept;
  std::size_t room = SIZE_MAX;
  if (dimacs || !fp.rewindable()) {
    room = memory_available();
    kept.emplace([room](const graph_counts& so_far) {
      const block_sizes sizes = size_blocks(so_far);
      return sizes.indexable && sizes.need.back() <= room;
    });
  }
  read_outcome result =
      dimacs ? count_dimacs(fp, counts, *kept) : count_graph(fp, counts, kept ? &*kept : nullptr);
  if (result.code != 0) return result;
  steps.counted(counts);
  // Records dropped mean that the blocks exceed the room measured then: that
  // room also bounds the allocation, so that it fails as it must.
  const bool dropped = kept && !kept->complete();
  const std::size_t now = memory_available();
  result.code = allocate_blocks(counts, blocks, dropped ? std::min(room, now) : now, steps);
  if (result.code != 0) return result;
  steps.filling();
  if (kept) {
    fill_tableau(*kept, counts, blocks);
  } else {
    result = fill_tableau(fp, counts, blocks);
  }
  return result;
}

}  // namespace flow
