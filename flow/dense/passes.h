// Reader of flow's graph file and the two passes that load it.
//
// Layout: the node count, one supply per node, then arc records up to the end
// of the file, each "origin destination cost capacity" with the nodes numbered
// from 1. Every item is read as "%lf" reads a double and is followed by a skip
// of spaces, tabs and line feeds, so the end-of-file indicator is set right
// after the last number; lines carry no meaning. The node count and the node
// numbers are truncated toward zero.
//
// The first pass counts: n, the total positive supply S+, the arcs p and the
// capacitated arcs q, and looks for a cycle of negative cost. Without one, an
// arc is capacitated when its capacity is strictly below S+; with one, every
// arc is. The second pass fills the blocks sized from those counts, from the
// file read again or, for a file that cannot be rewound (a pipe), from the
// numbers the first pass kept. Text the model cannot hold (no number where one
// belongs, the file ending inside the count, a supply or a record, a node
// count below 1, an endpoint below 1 or beyond 32 bits, a number that is not
// finite, a read error) is reported with the line it stands on; every such
// text is met by the first pass.
//
// A file whose first word is "c" or "p" is in the DIMACS min-cost-flow layout
// instead (formats/dimacs.h) and is read once, its numbers kept: node k is
// node k, COST the cost and CAP the capacity. An arc with a lower bound LOW
// carries LOW plus a variable between 0 and CAP - LOW: the file is read as the
// graph whose capacity is CAP - LOW and whose supplies have each LOW taken from
// the origin's and given to the destination's, and the lower bounds are kept
// for the listing. The capacity rule and S+ are those of that graph. Numbers
// are integers of at most 2^53 in magnitude, which doubles hold exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "flow/dense/blocks.h"
#include "flow/dense/types.h"
#include "platform/text_file.h"

namespace flow {

// One arc record as read: node indexes (the number minus 1), cost, capacity,
// and the lower bound, which the capacity no longer includes.
struct arc_record {
  std::int32_t o, d;
  double cost, capacity;
  double lower = 0;
};

// The numbers of a file that cannot be read twice, kept by the first pass
// for the second: the supplies and the arc records, in file order. The
// records are kept in chunks; before each new chunk, fits is asked whether
// the blocks sized from the counts so far (q: the arcs below S+ so far) can
// still be had. Once they cannot, the records are dropped and no more are
// kept: the counts only grow, so the blocks of the whole file cannot be had
// either and the run ends with code 6 before the second pass. What is kept
// thus stays below the size of the blocks it stands for.
class kept_graph {
 public:
  explicit kept_graph(std::function<bool(const graph_counts&)> fits) : fits_(std::move(fits)) {}

  // Every record of the file is kept (false once they were dropped).
  bool complete() const { return complete_; }

  void keep_supply(double supply) { supplies_.push_back(supply); }
  // Keeps the record that the counts so far include.
  void keep_record(const arc_record& record, const graph_counts& so_far);

  const std::vector<double>& supplies() const { return supplies_; }
  // Calls visit on every kept record, in file order.
  template <typename Visit>
  void each_record(Visit visit) const {
    for (const std::vector<arc_record>& chunk : chunks_) {
      for (const arc_record& record : chunk) visit(record);
    }
  }

 private:
  static constexpr std::size_t chunk_records = 4096;

  std::function<bool(const graph_counts&)> fits_;
  bool complete_ = true;
  std::vector<double> supplies_;
  std::vector<std::vector<arc_record>> chunks_;
};

// First pass: node count (exit_too_many_nodes above MAX_NODI, before any
// supply), supplies (exit_supply_not_zero unless their sum, passed through
// round_z, is zero; when their sum or S+ is beyond a double, the sum taken in
// long double, and exit_out_of_range when that one is zero), the count of the arc records (and of
// those with an endpoint above n) and the search for a negative cycle. Uses the current eps. With
// kept, the numbers are kept there as they are read.
read_outcome count_graph(platform::text_file& fp, graph_counts& counts, kept_graph* kept = nullptr);

// The one pass over a DIMACS file, which keeps its numbers in kept: node
// count (exit_too_many_nodes above MAX_NODI), the records, then the supplies
// (exit_supply_not_zero unless their sum, passed through round_z, is zero)
// and the counts. When the records were dropped, q is counted as p: the
// blocks do not fit either way.
read_outcome count_dimacs(platform::text_file& fp, graph_counts& counts, kept_graph& kept);

// Second pass, from the start of the file: fills the phase-I tableau, costi,
// base, aux, capacities and supplies, which must be zero-filled and sized from
// counts. exit_bad_file when the file no longer matches the counts of the
// first pass.
read_outcome fill_tableau(platform::text_file& fp, const graph_counts& counts,
                          const flow_blocks& blocks);
// The same from the numbers that the first pass kept, which must be complete.
void fill_tableau(const kept_graph& kept, const graph_counts& counts, const flow_blocks& blocks);

}  // namespace flow
