// The reading of a graph file, the allocation of the blocks and their
// filling from the model.
#include "flow/dense/load.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "flow/dense/phase1_layout.h"
#include "flow/shared/exit_codes.h"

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

void fill_tableau(const graph_model& model, const graph_counts& counts,
                  const std::vector<double>& supplies, const flow_blocks& blocks) {
  double** t = blocks.tableau;
  const auto n = static_cast<std::size_t>(counts.n);
  const auto p = static_cast<std::size_t>(counts.p);
  const auto q = static_cast<std::size_t>(counts.q);
  const auto m = static_cast<std::size_t>(counts.m());
  const auto N = static_cast<std::size_t>(counts.N());
  auto supply_of = [&](std::size_t k) {
    blocks.supplies[k] = supplies[k];
    return supplies[k];
  };
  auto each_arc = [&](auto visit) {
    long long g = 0;  // capacity row, counted from row n - 1
    for (std::size_t f = 0; f < p; ++f) {
      const std::int32_t o = model.from[f], d = model.to[f];
      const double capacity = dense_capacity(model, f);
      blocks.costi[f] = model.cost.as_double(f);
      blocks.capacities[f] = capacity;
      blocks.aux[f][0] = o;
      blocks.aux[f][1] = d;
      if (blocks.lower != nullptr) blocks.lower[f] = model.lower.as_double(f);
      visit(f, dense_node(o, counts.n), dense_node(d, counts.n), capacity,
            has_capacity_row(counts, capacity) ? g++ : -1);
    }
  };
  lay_out_phase1(t, n, p, N, supply_of, each_arc);
  // Every row starts with its artificial variable in the basis, priced at 1
  // in the cost row of phase I.
  for (std::size_t i = 0; i < m; ++i) {
    blocks.base[i] = static_cast<std::int32_t>(p + q + i);
    t[i][p + q + i] = 1.0;
    t[m][p + q + i] = 1.0;
  }
}

read_outcome load_problem(platform::text_file& fp, graph_counts& counts, flow_blocks& blocks,
                          load_steps& steps) {
  // The model keeps the arcs while the blocks of what has been counted can
  // still be had; room is measured once, before the reading.
  const std::size_t room = memory_available();
  dense_rules rules([room](const graph_counts& so_far) {
    const block_sizes sizes = size_blocks(so_far);
    return sizes.indexable && sizes.need.back() <= room;
  });
  graph_model model;
  read_outcome result = read_graph(fp, model, rules);
  if (result.code != 0) return result;
  counts = rules.counts(model);
  steps.counted(counts);
  // Arcs dropped mean that the blocks exceed the room measured then: that
  // room also bounds the allocation, so that it fails as it must.
  const std::size_t now = memory_available();
  result.code = allocate_blocks(counts, blocks, model.complete ? now : std::min(room, now), steps);
  if (result.code != 0) return result;
  steps.filling();
  fill_tableau(model, counts, rules.supplies(), blocks);
  return result;
}

}  // namespace flow
