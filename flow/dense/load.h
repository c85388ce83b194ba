// Loading a graph file into flow's blocks: the file is read once into the
// graph model and counted (passes.h), the blocks are sized from the counts and
// allocated, then filled from the model.
//
// The blocks are allocated in this order, each checked first against the
// memory the process may still take (with the blocks before it): the
// tableau, costi (with capacities, supplies and the lower bounds), base, aux.
// The model keeps the arcs while the blocks of what has been counted can
// still be had; past that it only counts, and the blocks then cannot be had.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "flow/dense/blocks.h"
#include "flow/dense/passes.h"
#include "platform/text_file.h"

namespace flow {

// The blocks in the order of their allocation.
enum class flow_block { tableau, costi, base, aux };
constexpr std::size_t block_count = 4;

// What the program does between the steps of the loading (its header and
// progress lines); each step does nothing unless overridden.
class load_steps {
 public:
  virtual ~load_steps() = default;
  // The file has been read and counted.
  virtual void counted(const graph_counts& /*counts*/) {}
  // The block is about to be checked and allocated...
  virtual void allocating(flow_block /*block*/) {}
  // ... and it has been.
  virtual void allocated(flow_block /*block*/) {}
  // Every block is there; their filling from the model begins.
  virtual void filling() {}
};

// Bytes the blocks take, allocation overhead included: for each block, its
// own and those allocated before it (SIZE_MAX when that does not fit in
// size_t). indexable is false when the tableau's rows or columns do not fit
// the int indexes of the engine.
struct block_sizes {
  std::array<std::size_t, block_count> need{};
  bool indexable = true;
};
block_sizes size_blocks(const graph_counts& counts);

// Allocates the blocks sized from counts in their order, each only when it
// fits room (the tableau only when it is indexable too); gives 0, or
// exit_no_memory for the first block that does not fit or cannot be had
// (after its allocating step; the blocks before it stay allocated).
int allocate_blocks(const graph_counts& counts, flow_blocks& blocks, std::size_t room,
                    load_steps& steps);

// Fills the phase-I tableau, costi, base, aux, capacities, supplies and the
// lower bounds from the complete model and its counts (supplies: those of
// dense_rules::supplies); the blocks must be zero-filled and sized from
// counts.
void fill_tableau(const graph_model& model, const graph_counts& counts,
                  const std::vector<double>& supplies, const flow_blocks& blocks);

// Loads the graph file fp into blocks, whatever fp is (a pipe too: it is
// read once); counts are those of the whole file. Gives 0, or the code of
// the first failure: exit_too_many_nodes, exit_supply_not_zero,
// exit_out_of_range or exit_bad_file (with the error) from the reading,
// exit_no_memory from the allocation.
read_outcome load_problem(platform::text_file& fp, graph_counts& counts, flow_blocks& blocks,
                          load_steps& steps);

}  // namespace flow
