// The dense method's view of the graph model (flow/input/graph_reader.h).
//
// The model is read with the dense method's limits: at most MAX_NODI nodes
// (exit_too_many_nodes above, before any supply is read), an endpoint above
// n counted as node n, DIMACS numbers within 2^53 so that doubles hold them
// exactly. The supplies must sum to zero (round_z) before any arc record is
// read; when their sum or S+ is beyond a double, the sum taken in long
// double tells supplies that do not balance (exit_supply_not_zero) from
// balanced ones too large for the method (exit_out_of_range).
//
// From the model the method counts: n, the total positive supply S+, the
// arcs p and the capacitated arcs q, and looks for a cycle of negative cost.
// Without one, an arc is capacitated when its capacity is strictly below S+;
// with one, every arc is. An arc with a lower bound LOW (a DIMACS file)
// carries LOW plus a variable between 0 and CAP - LOW: the method solves the
// graph whose capacity is CAP - LOW and whose supplies have each LOW taken
// from the origin's and given to the destination's, and lists the lower
// bounds with the flows. The capacity rule and S+ are those of that graph.
//
// This part needs none of the engine: flowdot links it to state the size of
// the system flow builds from a file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "flow/dense/negative_cycle.h"
#include "flow/dense/types.h"
#include "flow/input/graph_reader.h"
#include "platform/text_file.h"

namespace flow {

// The capacity of arc f that the dense method bounds: the model's, less the
// lower bound where the model has them.
inline double dense_capacity(const graph_model& model, std::size_t f) {
  const double upper = model.upper.as_double(f);
  return model.lower.empty() ? upper : upper - model.lower.as_double(f);
}

// The counts of a model, arc by arc in file order.
class dense_tally {
 public:
  // A model whose node count and (in flow's own layout) supplies are read.
  explicit dense_tally(const graph_model& model);

  // Counts the arcs of the model that were not counted yet.
  void add_kept(const graph_model& model);
  // Counts one arc: its endpoint indexes, cost, capacity and lower bound as
  // the file gives them.
  void add_arc(std::int32_t o, std::int32_t d, double cost, double upper, double lower);

  // The counts so far, on which the budget of the reading sizes the blocks
  // (no cycle yet; q 0 in a DIMACS file, whose S+ is not known yet).
  graph_counts so_far() const;
  // The counts of the whole model, once it is read; the supplies of the
  // blocks (the lower bounds moved) into supplies.
  graph_counts finish(const graph_model& model, std::vector<double>& supplies);

 private:
  const bool dimacs_;
  graph_counts counts_;
  std::size_t counted_ = 0;    // arcs of the model counted
  std::vector<double> moved_;  // what the lower bounds carry in and out
  pair_costs pairs_;
};

// The dense method's rules for the reading, with a budget: fits is asked
// whether the blocks sized from the counts so far can still be had; once
// they cannot, the model stops keeping the arcs and only counts them (the
// counts only grow, so the blocks of the whole file cannot be had either).
// Without fits every arc is kept.
class dense_rules : public reading_rules {
 public:
  explicit dense_rules(std::function<bool(const graph_counts&)> fits = nullptr);

  int check_supplies(const graph_model& model) override;
  bool room_for(const graph_model& so_far) override;
  void count_arc(std::int32_t o, std::int32_t d, double cost, double upper, double lower) override;

  // After a reading without error: the counts of the whole file and the
  // supplies of the blocks.
  graph_counts counts(const graph_model& model);
  const std::vector<double>& supplies() const { return supplies_; }

 private:
  std::function<bool(const graph_counts&)> fits_;
  std::optional<dense_tally> tally_;
  std::vector<double> supplies_;
};

// Reads fp into model with the dense method's rules and no budget, and
// counts it. Uses the current eps.
read_outcome count_graph(platform::text_file& fp, graph_model& model, graph_counts& counts);
// The same when only the counts are wanted.
read_outcome count_graph(platform::text_file& fp, graph_counts& counts);

}  // namespace flow
