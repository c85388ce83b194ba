// Reading a graph file of either layout into one model: the node count, the
// supplies and the arcs, every number the exact decimal it is written as.
//
// flow's own layout: the node count, one supply per node, then arc records up
// to the end of the file, each "origin destination cost capacity" with the
// nodes numbered from 1. Every item is read as "%lf" reads a double and is
// followed by a skip of spaces, tabs and line feeds, so the end-of-file
// indicator is set right after the last number; lines carry no meaning. The
// node count and the node numbers are truncated toward zero. A file whose
// first word is "c" or "p" is in the DIMACS min-cost-flow layout instead
// (formats/dimacs.h): node k is node k, COST the cost, CAP the capacity and
// LOW the lower bound, which the model keeps as a bound.
//
// Text the model cannot hold (no number where one belongs, the file ending
// inside the count, a supply or a record, a node count below 1 or beyond 31
// bits, an endpoint below 1 or beyond 32 bits, a number that is not finite,
// a read error) is a read_outcome with exit_bad_file and the line it stands
// on. What one method takes beyond that, the other need not: the limits of
// its layout and its test of the supplies are the method's (reading_rules).
// A DIMACS arc whose lower bound is above its capacity is kept as it is, as
// a capacity below zero is in flow's own layout: neither leaves a feasible
// flow, which is the methods' answer to give.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "flow/input/decimal.h"
#include "flow/shared/read_outcome.h"
#include "platform/text_file.h"

namespace flow {

// The arc records whose origin or destination is numbered above the node
// count, where the limits let the file have them, and the first of them.
struct endpoints_beyond {
  long long arcs = 0;
  long long first = -1;  // its index in file order
  platform::line_number first_line = 0;
  std::int32_t first_from = 0, first_to = 0;  // its node numbers minus 1
};

struct graph_model {
  bool dimacs = false;  // the layout the file is in
  std::int32_t nodes = 0;
  // One a node, as written (0 for a DIMACS node without an n line).
  decimal_column supply;
  // One an arc, in file order; the node numbers minus 1, as the file gives
  // them, also when they are above the node count.
  std::vector<std::int32_t> from, to;
  decimal_column cost, upper;
  decimal_column lower;  // empty when no arc has a lower bound
  // Every arc record of the file, also those that were only counted once the
  // budget ran out (reading_rules::room_for): the columns then stay empty.
  long long arcs_read = 0;
  bool complete = true;
  endpoints_beyond beyond;

  std::size_t arcs() const { return from.size(); }
};

// What a layout allows, as one method takes it.
struct layout_limits {
  // Above it (LLONG_MAX: no limit), the node count ends the reading with
  // exit_too_many_nodes before any supply is read.
  long long max_nodes = LLONG_MAX;
  // An endpoint above the node count is refused, not counted.
  bool endpoints_within_nodes = false;
  // DIMACS numbers stay within 2^53, where doubles hold every integer,
  // rather than within 64 bits.
  bool dimacs_within_doubles = false;
  // Arcs are numbered in 31 bits.
  bool arcs_within_int32 = false;
};

// One method's side of the reading.
class reading_rules {
 public:
  explicit reading_rules(const layout_limits& limits) : limits_(limits) {}
  virtual ~reading_rules() = default;
  const layout_limits& limits() const { return limits_; }

  // The test of the supplies, once they are all read: in flow's layout before
  // any arc record, in a DIMACS file after the last line. 0, or the exit code
  // that ends the reading.
  virtual int check_supplies(const graph_model& model) = 0;

  // Whether the model may keep more arcs: asked for each arc whose index is
  // a multiple of budget_chunk, with that arc already in the model. Once
  // false, the columns of the arcs are dropped (what the rules need of them
  // they take in this call) and every arc that follows is passed to
  // count_arc instead of being kept.
  virtual bool room_for(const graph_model& /*so_far*/) { return true; }
  // Whether the model reserves room for the arcs that a DIMACS problem line
  // announces (up to 2^20 of them) before it reads them.
  virtual bool reserve_announced() const { return false; }
  // An arc not kept: its node numbers minus 1 and its numbers as doubles.
  virtual void count_arc(std::int32_t /*from*/, std::int32_t /*to*/, double /*cost*/,
                         double /*upper*/, double /*lower*/) {}

  static constexpr std::size_t budget_chunk = 4096;

 private:
  layout_limits limits_;
};

// Reads fp, of either layout, into model. on_arcs is told the count of arcs
// read so far every 65,536 arcs (the status line of a long reading).
read_outcome read_graph(platform::text_file& fp, graph_model& model, reading_rules& rules,
                        void (*on_arcs)(std::size_t arcs) = nullptr);

}  // namespace flow
