// Reader of the graph file and the two passes over it.
#include "flow/dense/passes.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "flow/shared/exit_codes.h"
#include "flow/dense/negative_cycle.h"
#include "flow/dense/phase1_layout.h"
#include "flow/shared/tolerance.h"
#include "formats/dimacs.h"
#include "formats/numeric.h"

namespace flow {

using formats::arc_item;
using formats::graph_item;
using formats::read_endpoint;
using formats::read_item;
using formats::record_follows;
using formats::supply_item;

using platform::fail;
using platform::fail_no_number;
using platform::fail_read;
using platform::quoted;
using platform::skip_blanks;
using platform::text_file;

namespace {

// One arc record: origin, destination, cost, capacity.
arc_record read_record(text_file& fp, long long arc) {
  arc_record r;
  r.o = read_endpoint(fp, [arc] { return arc_item("l'origine", arc); });
  r.d = read_endpoint(fp, [arc] { return arc_item("la destinazione", arc); });
  r.cost = read_item(fp, [arc] { return arc_item("il costo", arc); }).value;
  r.capacity = read_item(fp, [arc] { return arc_item("la portata", arc); }).value;
  return r;
}

// The node count, truncated; exit_too_many_nodes above MAX_NODI, a file
// error below 1.
int read_node_count(text_file& fp, read_outcome& result) {
  graph_item count = read_item(fp, [] { return std::string("il numero dei nodi"); });
  double n = std::trunc(count.value);
  if (n > MAX_NODI) {
    result.code = exit_too_many_nodes;
    return 0;
  }
  if (n < 1) fail(count.line, "numero dei nodi " + quoted(count.token) + " minore di 1");
  return static_cast<int>(n);
}

[[noreturn]] void file_changed(text_file& fp) {
  fail(fp.line(), "il file del grafo ha cambiato contenuto tra le due letture");
}

// The second pass over the file: the numbers read again, each record checked
// against the counts of the first pass.
class file_numbers {
 public:
  file_numbers(text_file& fp, const graph_counts& counts) : fp_(fp), counts_(counts) {
    fp.rewind();
    const double n = read_item(fp, [] { return std::string("il numero dei nodi"); }).value;
    if (std::trunc(n) != counts.n) file_changed(fp);
  }
  double supply(int k) {
    return read_item(fp_, [k] { return supply_item(k); }).value;
  }
  template <typename Visit>
  void each_record(Visit visit) {
    long long f = 0;
    long long g = 0;
    while (!fp_.eof() && record_follows(fp_)) {
      if (f == counts_.p) file_changed(fp_);
      arc_record r = read_record(fp_, f++);
      if (has_capacity_row(counts_, r.capacity) && g++ == counts_.q) file_changed(fp_);
      visit(r);
    }
    if (f != counts_.p || g != counts_.q) file_changed(fp_);
  }

 private:
  text_file& fp_;
  const graph_counts& counts_;
};

// The second pass over the numbers that the first pass kept.
class kept_numbers {
 public:
  explicit kept_numbers(const kept_graph& kept) : kept_(kept) {}
  double supply(int k) { return kept_.supplies()[static_cast<std::size_t>(k)]; }
  template <typename Visit>
  void each_record(Visit visit) {
    kept_.each_record(visit);
  }

 private:
  const kept_graph& kept_;
};

// Fills the blocks from the numbers of the second pass, in file order.
template <typename Numbers>
void fill(Numbers& numbers, const graph_counts& counts, const flow_blocks& blocks) {
  double** t = blocks.tableau;
  const auto n = static_cast<std::size_t>(counts.n);
  const auto p = static_cast<std::size_t>(counts.p);
  const auto q = static_cast<std::size_t>(counts.q);
  const auto m = static_cast<std::size_t>(counts.m());
  const auto N = static_cast<std::size_t>(counts.N());
  auto supply_of = [&](std::size_t k) {
    const double supply = numbers.supply(static_cast<int>(k));
    blocks.supplies[k] = supply;
    return supply;
  };
  auto each_arc = [&](auto visit) {
    std::size_t f = 0;  // arc, in file order
    long long g = 0;    // capacity row, counted from row n - 1
    numbers.each_record([&](const arc_record& r) {
      blocks.costi[f] = r.cost;
      blocks.capacities[f] = r.capacity;
      blocks.aux[f][0] = r.o;
      blocks.aux[f][1] = r.d;
      if (blocks.lower != nullptr) blocks.lower[f] = r.lower;
      visit(f, r.o, r.d, r.capacity, has_capacity_row(counts, r.capacity) ? g++ : -1);
      ++f;
    });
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

// 2^53: up to it a double holds every integer, so that the substitution of
// the lower bounds is exact.
constexpr long long exact_limit = 1LL << 53;

double exact_number(const formats::dimacs_number& number, platform::line_number line) {
  if (number.overflow || number.value < -exact_limit || number.value > exact_limit) {
    fail(line, "numero " + quoted(number.text) +
                   " fuori dall'intervallo da -9007199254740992 a 9007199254740992");
  }
  return static_cast<double>(number.value);
}

}  // namespace

void kept_graph::keep_record(const arc_record& record, const graph_counts& so_far) {
  if (!complete_) return;
  if (chunks_.empty() || chunks_.back().size() == chunk_records) {
    if (!fits_(so_far)) {
      complete_ = false;
      chunks_ = {};
      return;
    }
    chunks_.emplace_back().reserve(chunk_records);
  }
  chunks_.back().push_back(record);
}

read_outcome count_graph(text_file& fp, graph_counts& counts, kept_graph* kept) {
  read_outcome result;
  counts = graph_counts{};
  try {
    counts.n = read_node_count(fp, result);
    if (result.code != 0) return result;
    double sum = 0;
    long double wide_sum = 0;
    for (int i = 0; i < counts.n; ++i) {
      double supply = read_item(fp, [i] { return supply_item(i); }).value;
      sum += supply;
      wide_sum += supply;
      if (supply > 0) counts.s_plus += supply;
      if (kept != nullptr) kept->keep_supply(supply);
    }
    if (!std::isfinite(sum) || !std::isfinite(counts.s_plus)) {
      // A double cannot hold the sum: in long double it still tells supplies
      // that do not balance from balanced ones too large for the method.
      double rest = static_cast<double>(wide_sum);
      result.code = round_z(&rest) != 0 ? exit_supply_not_zero : exit_out_of_range;
      return result;
    }
    if (round_z(&sum) != 0) {
      result.code = exit_supply_not_zero;
      return result;
    }
    pair_costs pairs;
    reset_pair_costs(pairs, counts.n);
    while (!fp.eof() && record_follows(fp)) {
      const platform::line_number line = fp.line();
      arc_record r = read_record(fp, counts.p);
      if (r.o >= counts.n || r.d >= counts.n) {
        if (counts.beyond_n++ == 0) {
          counts.first_beyond = counts.p;
          counts.first_beyond_line = line;
          counts.first_beyond_o = r.o + 1LL;
          counts.first_beyond_d = r.d + 1LL;
        }
      }
      ++counts.p;
      if (r.capacity < counts.s_plus) ++counts.q;
      add_arc(pairs, r.o, r.d, r.cost);
      if (kept != nullptr) kept->keep_record(r, counts);
    }
    counts.negative_cycle = has_negative_cycle(pairs);
    if (counts.negative_cycle) counts.q = counts.p;
  } catch (platform::file_error& error) {
    result.code = exit_bad_file;
    result.error = std::move(error);
  }
  return result;
}

read_outcome fill_tableau(text_file& fp, const graph_counts& counts, const flow_blocks& blocks) {
  read_outcome result;
  try {
    file_numbers numbers(fp, counts);
    fill(numbers, counts, blocks);
  } catch (platform::file_error& error) {
    result.code = exit_bad_file;
    result.error = std::move(error);
  }
  return result;
}

void fill_tableau(const kept_graph& kept, const graph_counts& counts, const flow_blocks& blocks) {
  kept_numbers numbers(kept);
  fill(numbers, counts, blocks);
}

read_outcome count_dimacs(text_file& fp, graph_counts& counts, kept_graph& kept) {
  using formats::dimacs_reader;
  read_outcome result;
  counts = graph_counts{};
  try {
    dimacs_reader reader(fp);
    if (!reader.read_problem(MAX_NODI)) {
      result.code = exit_too_many_nodes;
      return result;
    }
    counts.n = reader.nodes();
    const auto n = static_cast<std::size_t>(counts.n);
    std::vector<double> written(n, 0.0);  // the supplies of the n lines
    std::vector<double> moved(n, 0.0);    // what the lower bounds carry in and out
    pair_costs pairs;
    reset_pair_costs(pairs, counts.n);
    // While reading, q stays 0: the blocks of the counts so far are then the
    // least that the file can need.
    for (auto item = reader.next(); item != dimacs_reader::item::end; item = reader.next()) {
      if (item == dimacs_reader::item::node) {
        const formats::dimacs_node& node = reader.node();
        written[static_cast<std::size_t>(node.index)] = exact_number(node.supply, node.line);
        continue;
      }
      const formats::dimacs_arc& arc = reader.arc();
      arc_record r;
      r.o = arc.from;
      r.d = arc.to;
      r.lower = exact_number(arc.low, arc.line);
      r.capacity = exact_number(arc.cap, arc.line) - r.lower;
      r.cost = exact_number(arc.cost, arc.line);
      moved[static_cast<std::size_t>(r.o)] -= r.lower;
      moved[static_cast<std::size_t>(r.d)] += r.lower;
      if (r.lower != 0) counts.lower_bounds = true;
      ++counts.p;
      add_arc(pairs, r.o, r.d, r.cost);
      kept.keep_record(r, counts);
    }
    double sum = 0;
    for (std::size_t k = 0; k < n; ++k) {
      sum += written[k];
      const double supply = written[k] + moved[k];
      if (supply > 0) counts.s_plus += supply;
      kept.keep_supply(supply);
    }
    if (round_z(&sum) != 0) {
      result.code = exit_supply_not_zero;
      return result;
    }
    counts.negative_cycle = has_negative_cycle(pairs);
    if (counts.negative_cycle || !kept.complete()) {
      counts.q = counts.p;
    } else {
      kept.each_record([&](const arc_record& r) {
        if (r.capacity < counts.s_plus) ++counts.q;
      });
    }
  } catch (platform::file_error& error) {
    result.code = exit_bad_file;
    result.error = std::move(error);
  }
  return result;
}

}  // namespace flow
