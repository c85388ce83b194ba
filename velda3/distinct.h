// Which flows velda3 lists for the first time in its run, for the count of
// distinct flows of -c.
//
// A pass lists each flow at most once, in the order of the search's choices
// (outflow of node 0, its row, its column, node 1, ...), and what it lists
// depends only on the values its loops try: a pass that tries the same values
// as an earlier one lists the same flows, and a flow off a pass's grid is
// never listed by it. Which flows of its grid a pass lists depends on the
// path of the search, though (its pruning counts entries that earlier
// branches left behind), so the flows a pass lists first are kept, in that
// order, each as the choices it shares with the one kept before it and the
// rest: a few bytes a flow. A later pass finds a flow among them by walking
// each earlier pass's flows along with its own, in the same order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/graph.h"

namespace velda3 {

class listed_flows {
 public:
  // True when m, listed now by pass number pass_number, was listed by no
  // earlier pass. The passes come in increasing order, each listing its flows
  // in the search's order; the graph and d_k_max, the last pass, stay as they
  // are.
  bool first_listing(const std::int16_t (*m)[integer::MAX_NODI], int pass_number);

  // Bytes taken by the flows kept.
  std::size_t bytes_kept() const;

 private:
  // A flow as the choices of the search, in the order it makes them, each
  // from the lowest value it can take, as 16 bits with the high byte first:
  // the keys compare as memcmp compares them. Choices that have one value
  // only are left out.
  static constexpr std::size_t key_room = 2 * integer::MAX_NODI * integer::MAX_NODI;
  using key = std::array<std::uint8_t, key_room>;

  // The values a pass tries at each entry tried over its range, in the order
  // of the pairs: the step, or 0 where only the lower bound is tried (or
  // none).
  using grid = std::vector<std::int16_t>;

  // Where a flow off a grid shows it: an entry whose offset from the lower
  // bound is not a multiple of step (0: not the lower bound itself).
  struct grid_test {
    int entry;  // i * MAX_NODI + j
    std::int16_t lower, step;
  };

  // The flows one pass listed first, in its order, in chunks of bytes that
  // each hold whole flows.
  struct kept_flows {
    std::vector<grid_test> tests;
    std::vector<std::vector<std::uint8_t>> chunks;
    key last_written{};  // the key of the flow kept last
    bool any_written = false;
    // The walk of a later pass: the key read last, and where the next begins.
    key read{};
    std::size_t read_chunk = 0, read_at = 0;
    bool read_valid = false;
  };

  void begin_pass(int pass_number);
  void key_of(const std::int16_t (*m)[integer::MAX_NODI]);
  void read_next(kept_flows& kept) const;
  bool walk_to(kept_flows& kept) const;
  void keep(kept_flows& kept) const;

  // Where each choice of a key comes from: an outflow (entry below 0, node
  // -1 - entry) or an entry i * MAX_NODI + j; and its lowest value.
  struct choice {
    int entry;
    std::int16_t lowest;
  };
  std::vector<choice> choices_;

  int current_pass_ = 0;
  bool repeats_ = false;      // the pass tries what an earlier one tried
  bool keeps_ = false;        // a later pass tries other values and looks here
  std::size_t key_size_ = 0;  // bytes of a key of the graph
  std::vector<grid> grids_seen_;
  std::vector<kept_flows> kept_;
  key key_{};
};

// The run's own: first_listing of the pass under way, for costs.
bool first_listing_in_run(const std::int16_t (*m)[integer::MAX_NODI]);

}  // namespace velda3
