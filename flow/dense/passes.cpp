// The dense method's counts of the graph model.
#include "flow/dense/passes.h"

#include <cmath>

#include "flow/shared/exit_codes.h"
#include "flow/shared/tolerance.h"

namespace flow {

namespace {

// The dense method's side of the layouts.
constexpr layout_limits dense_limits{MAX_NODI, false, true, false};

}  // namespace

dense_tally::dense_tally(const graph_model& model) : dimacs_(model.dimacs) {
  counts_.n = model.nodes;
  const auto n = static_cast<std::size_t>(model.nodes);
  reset_pair_costs(pairs_, model.nodes);
  if (dimacs_) {
    // A DIMACS file's supplies come with its last lines: S+ is taken then.
    moved_.assign(n, 0.0);
    return;
  }
  // S+ must be complete before the first arc, since add_arc compares each capacity with it as the
  // arc comes in.
  for (std::size_t k = 0; k < n; ++k) {
    const double supply = model.supply.as_double(k);
    if (supply > 0) counts_.s_plus += supply;
  }
}

// Resumes at counted_, so repeated calls on a growing model count each arc once.
void dense_tally::add_kept(const graph_model& model) {
  for (std::size_t f = counted_; f < model.arcs(); ++f) {
    add_arc(model.from[f], model.to[f], model.cost.as_double(f), model.upper.as_double(f),
            model.lower.empty() ? 0.0 : model.lower.as_double(f));
  }
  counted_ = model.arcs();
}

void dense_tally::add_arc(std::int32_t o, std::int32_t d, double cost, double upper, double lower) {
  ++counts_.p;
  if (dimacs_) {
    // Both endpoints index moved_ directly, so here they must lie in 0 to n - 1. With LOW 3 from a
    // node of supply 5 to one of supply -5, the moved amounts are -3 and +3, and finish gives
    // supplies 2 and -2.
    moved_[static_cast<std::size_t>(o)] -= lower;
    moved_[static_cast<std::size_t>(d)] += lower;
    if (lower != 0) counts_.lower_bounds = true;
  } else if (upper < counts_.s_plus) {
    ++counts_.q;
  }
  // The qualifier is needed: the member add_arc hides the free function of that name.
  flow::add_arc(pairs_, o, d, cost);
}

graph_counts dense_tally::so_far() const { return counts_; }

graph_counts dense_tally::finish(const graph_model& model, std::vector<double>& supplies) {
  // An incomplete model had its later arcs counted singly through add_arc, so its stored arcs are
  // not gone through again.
  if (model.complete) add_kept(model);
  // S+ and q are completed on a copy, which leaves the running counts as they were.
  graph_counts counts = counts_;
  const auto n = static_cast<std::size_t>(counts.n);
  supplies.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    supplies[k] = model.supply.as_double(k);
    if (dimacs_) {
      supplies[k] += moved_[k];
      if (supplies[k] > 0) counts.s_plus += supplies[k];
    }
  }
  counts.negative_cycle = has_negative_cycle(pairs_);
  if (counts.negative_cycle || (dimacs_ && !model.complete)) {
    // Arcs dropped by the budget: the blocks do not fit either way.
    counts.q = counts.p;
  } else if (dimacs_) {
    // A second pass over the arcs, because S+ is known only once every lower bound has been moved.
    for (std::size_t f = 0; f < model.arcs(); ++f) {
      if (dense_capacity(model, f) < counts.s_plus) ++counts.q;
    }
  }
  const endpoints_beyond& beyond = model.beyond;
  counts.beyond_n = beyond.arcs;
  counts.first_beyond = beyond.first;
  counts.first_beyond_line = beyond.first_line;
  counts.first_beyond_o = beyond.first_from + 1LL;
  counts.first_beyond_d = beyond.first_to + 1LL;
  return counts;
}

dense_rules::dense_rules(std::function<bool(const graph_counts&)> fits)
    : reading_rules(dense_limits), fits_(std::move(fits)) {}

int dense_rules::check_supplies(const graph_model& model) {
  double sum = 0;
  long double wide_sum = 0;
  double s_plus = 0;
  for (std::size_t k = 0; k < model.supply.size(); ++k) {
    const double supply = model.supply.as_double(k);
    sum += supply;
    wide_sum += supply;
    if (supply > 0) s_plus += supply;
  }
  // S+ can overflow while the sum stays finite: 1e308, -1e308, 1e308, -1e308 sums to 0, but S+
  // would be 2e308.
  if (!std::isfinite(sum) || !std::isfinite(s_plus)) {
    // A double cannot hold the sum: in long double it still tells supplies
    // that do not balance from balanced ones too large for the method.
    double rest = static_cast<double>(wide_sum);
    return round_z(&rest) != 0 ? exit_supply_not_zero : exit_out_of_range;
  }
  return round_z(&sum) != 0 ? exit_supply_not_zero : 0;
}

bool dense_rules::room_for(const graph_model& so_far) {
  if (!fits_) return true;
  // Created at the first call rather than in the constructor, as the tally needs the node count
  // and supplies already read.
  if (!tally_) tally_.emplace(so_far);
  tally_->add_kept(so_far);
  return fits_(tally_->so_far());
}

// Needs a tally, which room_for creates before it can refuse an arc.
void dense_rules::count_arc(std::int32_t o, std::int32_t d, double cost, double upper,
                            double lower) {
  tally_->add_arc(o, d, cost, upper, lower);
}

graph_counts dense_rules::counts(const graph_model& model) {
  // Without a budget no tally exists yet, and finish then counts the whole model at once.
  if (!tally_) tally_.emplace(model);
  return tally_->finish(model, supplies_);
}

read_outcome count_graph(platform::text_file& fp, graph_model& model, graph_counts& counts) {
  dense_rules rules;
  read_outcome result = read_graph(fp, model, rules);
  // After a failed reading the counts are reset, not left partial.
  counts = result.code == 0 ? rules.counts(model) : graph_counts{};
  return result;
}

read_outcome count_graph(platform::text_file& fp, graph_counts& counts) {
  graph_model model;
  return count_graph(fp, model, counts);
}

}  // namespace flow
