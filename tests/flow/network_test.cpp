// flow -r against an independent solver, on generated graphs of four
// families (random, transportation, assignment, grid) from 2 to 5,000 nodes,
// in whole units, halves, tenths and hundredths, in flow's own layout and as
// DIMACS files with lower bounds, with negative costs, cycles of negative
// cost, parallel arcs and loops. Every run must give the minimum of the
// successive shortest paths, or status 7 when no flow exists; its listing is
// read back as exact decimals: every node balances, every listed arc is one of
// the file's in file order within its bounds, and the cost is that of the
// listed flows. Up to 104 nodes the dense method must find the same cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "flow_graph.h"

namespace {

using flow_graph::arc;
using flow_graph::graph;
using flow_graph::scale;
using flow_graph::share;

enum class family { random, transportation, assignment, grid };
enum class layout { own, dimacs };

// The numbers of a family as steps of a scale: supplies and bounds are
// multiples of amount_step units, costs of cost_step units; the ranges of
// the steps are widened by amount_range and cost_range.
struct units {
  scale decimals;
  long amount_step;
  long cost_step;
  long amount_range = 1;
  long cost_range = 1;
};

constexpr units whole{{0, 0}, 1, 1};
constexpr units halves{{1, 1}, 5, 5};
constexpr units tenths{{1, 1}, 1, 1};
constexpr units hundredths{{2, 2}, 5, 1};  // amounts of 0.05, costs of 0.01
// Tenths over a thousand times the range (amounts up to 2,000.0) and costs
// over a hundred times (up to 200.0): 64-bit sums, totals that the dense
// method's doubles still give to three decimals.
constexpr units wide_tenths{{1, 1}, 1, 1, 1000, 100};
// Whole amounts past 2^31, where 32-bit sums no longer hold them.
constexpr units wide_whole{{0, 0}, 1, 1, 100'000'000, 1};

// How a generated graph's supplies are written.
enum class supplies {
  balanced,    // they sum to zero
  within_eps,  // one step off, with an eps above it: node n takes the rest
  beyond_eps,  // ten steps off, with the same eps: status 4
};

// One row of the table: graphs of one family, layout and unit.
struct family_case {
  const char* name;
  family kind;
  layout file;
  units unit;
  int graphs;
  int min_nodes, max_nodes;
  unsigned seed;
  supplies sums = supplies::balanced;
};

void PrintTo(const family_case& row, std::ostream* out) { *out << row.name; }

// A graph as the run sees it.
struct generated {
  graph g;
  scale decimals;
  layout file = layout::own;
  std::vector<std::string> options;  // after the file name, besides -r
  std::string eps = "1e-07";         // as the header prints it
  bool supplies_refused = false;     // the run must end with status 4
  int bits = 64;                     // of the integers the scaled data are solved in
  bool piped = false;                // the file is standard input, a pipe
};

// --- the generator

class generator {
 public:
  generator(unsigned seed, const units& unit) : random_(seed), unit_(unit) {}

  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  long amount(long lo, long hi) {
    return uniform_long(lo * unit_.amount_range, hi * unit_.amount_range) * unit_.amount_step;
  }
  long cost(long lo, long hi) {
    return uniform_long(lo * unit_.cost_range, hi * unit_.cost_range) * unit_.cost_step;
  }
  bool chance(int percent) { return uniform(1, 100) <= percent; }
  std::mt19937& engine() { return random_; }

  graph make(family kind, int n) {
    // Costs: all at or above zero, a few below, or any sign (cycles of
    // negative cost, loops of negative cost).
    negative_ = uniform(0, 2);
    graph g;
    switch (kind) {
      case family::random:
        g = random_graph(n);
        break;
      case family::transportation:
        g = transportation(n);
        break;
      case family::assignment:
        g = assignment(n);
        break;
      case family::grid:
        g = grid(n);
        break;
    }
    add_parallel_arcs_and_loops(g);
    return g;
  }

  // Lower bounds on some arcs: half the time, where a flow exists, up to
  // the flow of an optimum, which keeps the graph feasible; otherwise any
  // bound up to the capacity, a few below zero.
  void add_lower_bounds(graph& g) {
    std::vector<long> flows;
    long cost = 0;
    const bool under_flows = chance(50) && flow_graph::min_cost(g, cost, &flows);
    const int percent = uniform(0, under_flows ? 60 : 20);
    for (std::size_t k = 0; k < g.arcs.size(); ++k) {
      arc& a = g.arcs[k];
      if (!chance(percent)) continue;
      if (under_flows) {
        a.lower = uniform_long(0, flows[k]);
      } else {
        a.lower = chance(10) ? -amount(1, 5) : uniform_long(0, a.capacity);
      }
    }
  }

 private:
  long uniform_long(long lo, long hi) {
    return std::uniform_int_distribution<long>(lo, hi)(random_);
  }

  long arc_cost() {
    switch (negative_) {
      case 0:
        return cost(0, 20);
      case 1:
        return chance(15) ? cost(-10, -1) : cost(0, 20);
      default:
        return cost(-10, 10);
    }
  }

  // Capacities at or above the total supply for some arcs, below it (down
  // to zero) for the others: the tighter the graph, the likelier no flow.
  long capacity(long total, int tight_percent) {
    if (!chance(tight_percent)) return total + amount(0, 3);
    return uniform_long(0, std::max(1L, total / unit_.amount_step)) * unit_.amount_step;
  }

  // Supplies moved from node to node, in steps, summing to zero.
  void move_supplies(graph& g, int moves, long most) {
    const auto n = static_cast<int>(g.supply.size());
    for (int k = 0; k < moves; ++k) {
      const long moved = amount(0, most);
      g.supply[static_cast<std::size_t>(uniform(0, n - 1))] += moved;
      g.supply[static_cast<std::size_t>(uniform(0, n - 1))] -= moved;
    }
  }

  // Any arcs between any nodes, loops among them; on a large graph, most
  // of the time first a ring of ample capacity through every node, which
  // makes some flow exist.
  graph random_graph(int n) {
    graph g;
    g.supply.assign(static_cast<std::size_t>(n), 0);
    move_supplies(g, uniform(1, std::max(1, n / 2)), 20);
    const long total = positive_supply(g);
    const int tight = uniform(0, 100);
    if (n > 104 && chance(80)) {
      for (int i = 0; i < n; ++i) g.arcs.push_back({i, (i + 1) % n, cost(0, 20), total});
    }
    const int arcs = n < 12 ? uniform(n - 1, n * n) : uniform(2 * n, 4 * n);
    for (int k = 0; k < arcs; ++k) {
      arc a{uniform(0, n - 1), uniform(0, n - 1), arc_cost(), 0};
      a.capacity = capacity(total, tight);
      g.arcs.push_back(a);
    }
    return g;
  }

  // Sources sending to sinks along arcs from source to sink only: every
  // pair on small graphs, a few sinks a source on large ones.
  graph transportation(int n) {
    const int sources = uniform(1, n - 1);
    const int sinks = n - sources;
    graph g;
    g.supply.assign(static_cast<std::size_t>(n), 0);
    long total = 0;
    for (int i = 0; i < sources; ++i) {
      g.supply[static_cast<std::size_t>(i)] = amount(1, 30);
      total += g.supply[static_cast<std::size_t>(i)];
    }
    // The demand split among the sinks at random cuts of the total.
    std::vector<long> cuts{0, total / unit_.amount_step};
    for (int j = 1; j < sinks; ++j) cuts.push_back(uniform_long(0, total / unit_.amount_step));
    std::sort(cuts.begin(), cuts.end());
    for (int j = 0; j < sinks; ++j) {
      g.supply[static_cast<std::size_t>(sources + j)] =
          -(cuts[static_cast<std::size_t>(j) + 1] - cuts[static_cast<std::size_t>(j)]) *
          unit_.amount_step;
    }
    const int tight = uniform(0, 60);
    if (chance(sources * sinks > 400 ? 70 : 30)) {
      // A plan that meets every supply and demand (each source in turn
      // filling the sinks in turn), on arcs of ample capacity.
      std::vector<long> left(g.supply.begin(), g.supply.end());
      for (int i = 0, j = 0; i < sources && j < sinks;) {
        long& have = left[static_cast<std::size_t>(i)];
        long& want = left[static_cast<std::size_t>(sources + j)];
        g.arcs.push_back({i, sources + j, arc_cost(), total});
        const long moved = std::min(have, -want);
        have -= moved;
        want += moved;
        if (have == 0) ++i;
        if (want == 0) ++j;
      }
    }
    const int density = sources * sinks <= 400 ? uniform(30, 100) : 0;
    for (int i = 0; i < sources; ++i) {
      if (density == 0) {
        for (int k = uniform(1, 6); k > 0; --k) {
          g.arcs.push_back(
              {i, sources + uniform(0, sinks - 1), arc_cost(), capacity(total, tight)});
        }
        continue;
      }
      for (int j = 0; j < sinks; ++j) {
        if (chance(density)) g.arcs.push_back({i, sources + j, arc_cost(), capacity(total, tight)});
      }
    }
    return shuffled(g);
  }

  // n / 2 workers of one unit each and as many jobs; each worker may take
  // a few jobs (or all of them on small graphs). An odd node out, kept now
  // and then, has no arcs.
  graph assignment(int n) {
    if (n % 2 == 1 && n > 2 && chance(70)) --n;
    const int k = std::max(1, n / 2);
    const long one = unit_.amount_step * uniform(1, 3);
    graph g;
    g.supply.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < k && k + i < n; ++i) {
      g.supply[static_cast<std::size_t>(i)] = one;
      g.supply[static_cast<std::size_t>(k + i)] = -one;
    }
    const bool all = k <= 20 && chance(50);
    if (!all && k < n && chance(k > 52 ? 70 : 30)) {
      // A perfect assignment among the arcs.
      std::vector<int> job(static_cast<std::size_t>(k));
      std::iota(job.begin(), job.end(), k);
      std::shuffle(job.begin(), job.end(), random_);
      for (int i = 0; i < k; ++i) {
        g.arcs.push_back({i, job[static_cast<std::size_t>(i)], arc_cost(), one});
      }
    }
    for (int i = 0; i < k && k < n; ++i) {
      const long room = chance(80) ? one : one * 2;
      if (all) {
        for (int j = 0; j < k; ++j) g.arcs.push_back({i, k + j, arc_cost(), room});
        continue;
      }
      for (int d = uniform(1, std::min(k, 4)); d > 0; --d) {
        g.arcs.push_back({i, k + uniform(0, k - 1), arc_cost(), room});
      }
    }
    return shuffled(g);
  }

  // Rows of cells, each joined to its right and lower neighbours, back as
  // well some of the time; supplies moved between a few cells, most of the
  // time only right and down, where the forward arcs can take them.
  graph grid(int n) {
    const int rows = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    const int columns = std::max(2, n / rows);
    const int cells = rows * columns;
    graph g;
    g.supply.assign(static_cast<std::size_t>(cells), 0);
    const bool forward = chance(70);
    for (int k = uniform(1, std::max(1, cells / 20)); k > 0; --k) {
      const int r = uniform(0, rows - 1), c = uniform(0, columns - 1);
      const int to_r = forward ? uniform(r, rows - 1) : uniform(0, rows - 1);
      const int to_c = forward ? uniform(c, columns - 1) : uniform(0, columns - 1);
      const long moved = amount(0, 40);
      g.supply[static_cast<std::size_t>(r * columns + c)] += moved;
      g.supply[static_cast<std::size_t>(to_r * columns + to_c)] -= moved;
    }
    const long total = positive_supply(g);
    const int tight = uniform(0, 40);
    const int back = uniform(0, 60);
    auto join = [&](int from, int to) {
      g.arcs.push_back({from, to, arc_cost(), capacity(total, tight)});
      if (chance(back)) g.arcs.push_back({to, from, arc_cost(), capacity(total, tight)});
    };
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const int cell = r * columns + c;
        if (c + 1 < columns) join(cell, cell + 1);
        if (r + 1 < rows) join(cell, cell + columns);
      }
    }
    return g;
  }

  // The nodes renumbered at random, so that node n is any kind of node.
  graph shuffled(const graph& g) {
    std::vector<int> number(g.supply.size());
    std::iota(number.begin(), number.end(), 0);
    std::shuffle(number.begin(), number.end(), random_);
    graph out;
    out.supply.assign(g.supply.size(), 0);
    for (std::size_t i = 0; i < g.supply.size(); ++i) {
      out.supply[static_cast<std::size_t>(number[i])] = g.supply[i];
    }
    for (arc a : g.arcs) {
      a.from = number[static_cast<std::size_t>(a.from)];
      a.to = number[static_cast<std::size_t>(a.to)];
      out.arcs.push_back(a);
    }
    return out;
  }

  // Copies of some arcs with their own cost and capacity, and loops, put
  // anywhere in the file.
  void add_parallel_arcs_and_loops(graph& g) {
    if (g.arcs.empty()) return;
    const long total = positive_supply(g);
    const auto n = static_cast<int>(g.supply.size());
    const int extra = chance(30) ? 0 : uniform(1, std::max(1, static_cast<int>(g.arcs.size()) / 8));
    for (int k = 0; k < extra; ++k) {
      arc a = g.arcs[static_cast<std::size_t>(uniform(0, static_cast<int>(g.arcs.size()) - 1))];
      if (chance(25)) a.to = a.from = uniform(0, n - 1);
      a.cost = arc_cost();
      a.capacity = capacity(total, 50);
      const auto at = g.arcs.begin() + uniform(0, static_cast<int>(g.arcs.size()));
      g.arcs.insert(at, a);
    }
  }

  std::mt19937 random_;
  units unit_;
  int negative_ = 0;
};

// --- reading a listing back

// The decimals that the data need: those of the scale less the trailing
// zeros that every value has.
int places_needed(const std::vector<long>& values, int decimals) {
  int places = decimals;
  for (long unit = 10; places > 0; --places, unit *= 10) {
    if (!std::all_of(values.begin(), values.end(), [&](long v) { return v % unit == 0; })) break;
  }
  return places;
}

using flow_graph::listed_arc;

// A listing read back; the texts are checked as they are read.
struct listing {
  std::vector<listed_arc> arcs;
  long cost = 0;  // at the scale of a total cost
};

// Reads the arc lines and the cost that follow "Risultato:" to the end of
// the output, each number as the exact decimal it is written as, with the
// decimals of the data's scale. Adds a failure for anything else.
bool read_listing(const std::string& output, const graph& g, const scale& decimals,
                  listing& result) {
  std::vector<long> amounts = g.supply, costs;
  for (const arc& a : g.arcs) {
    amounts.push_back(a.capacity);
    amounts.push_back(a.lower);
    costs.push_back(a.cost);
  }
  const int flow_places = places_needed(amounts, decimals.amount_decimals);
  const int cost_places = places_needed(costs, decimals.cost_decimals);
  const int flow_decimals = std::max(3, flow_places);
  const int cost_decimals = std::max(3, flow_places + cost_places);

  std::istringstream in(output);
  int places = 0;
  const testing::AssertionResult arcs = flow_graph::read_result_arcs(
      in, static_cast<int>(g.supply.size()), decimals.amount_decimals, result.arcs, places);
  if (!arcs) {
    ADD_FAILURE() << arcs.message();
    return false;
  }
  if (!result.arcs.empty() && places != flow_decimals) {
    ADD_FAILURE() << "flows written with " << places << " decimals, not " << flow_decimals;
    return false;
  }
  for (const listed_arc& a : result.arcs) {
    if (a.flow == 0) {
      ADD_FAILURE() << "an arc without flow listed: (" << a.from + 1 << "," << a.to + 1 << ")";
      return false;
    }
  }
  std::string line;
  const std::string prefix = "Costo: ";
  if (!std::getline(in, line) || line.compare(0, prefix.size(), prefix) != 0) {
    ADD_FAILURE() << "no cost line after the arcs: " << line;
    return false;
  }
  const std::string text = line.substr(prefix.size());
  long digits = 0;
  if (!flow_graph::parse_decimal(text, digits, places) || places != cost_decimals ||
      !flow_graph::read_decimal(text, decimals.amount_decimals + decimals.cost_decimals,
                                result.cost) ||
      (result.cost == 0 && text[0] == '-')) {
    ADD_FAILURE() << "cost " << text << " is no number of " << cost_decimals << " decimals";
    return false;
  }
  std::string rest;
  if (std::getline(in, rest)) {
    ADD_FAILURE() << "more after the cost: " << rest;
    return false;
  }
  return true;
}

// The file's arcs that the listed lines stand for. A line is an arc of the
// same endpoints that follows the arc of the line before; only parallel arcs
// leave a choice, so each line's arcs lie between the earliest and the latest
// place that the lines around it allow. Among the choices where every listed
// flow keeps within its arc's bounds and every arc left out may carry
// nothing, gives the least cost of the listed flows; false when there is no
// such choice.
bool match_listing(const graph& g, const std::vector<listed_arc>& lines, long& cost) {
  const std::size_t p = g.arcs.size(), r = lines.size();
  auto same = [&](std::size_t k, std::size_t l) {
    return g.arcs[k].from == lines[l].from && g.arcs[k].to == lines[l].to;
  };
  // Arcs before k that may not carry nothing.
  std::vector<long> must_carry(p + 1, 0);
  for (std::size_t k = 0; k < p; ++k) {
    const arc& a = g.arcs[k];
    must_carry[k + 1] = must_carry[k] + (a.lower > 0 || a.capacity < 0 ? 1 : 0);
  }
  auto all_may_be_empty = [&](std::size_t first, std::size_t end) {
    return first >= end || must_carry[end] == must_carry[first];
  };
  std::vector<std::size_t> earliest(r), latest(r);
  std::size_t at = 0;
  for (std::size_t l = 0; l < r; ++l, ++at) {
    while (at < p && !same(at, l)) ++at;
    if (at == p) return false;
    earliest[l] = at;
  }
  std::size_t end = p;
  for (std::size_t l = r; l-- > 0; --end) {
    while (end > 0 && !same(end - 1, l)) --end;
    latest[l] = end - 1;
  }
  const long none = std::numeric_limits<long>::max();
  std::vector<std::pair<std::size_t, long>> before{{0, 0}};  // (arcs passed, least cost)
  for (std::size_t l = 0; l < r; ++l) {
    std::vector<std::pair<std::size_t, long>> here;
    for (std::size_t k = earliest[l]; k <= latest[l]; ++k) {
      const arc& a = g.arcs[k];
      if (!same(k, l) || lines[l].flow < a.lower || lines[l].flow > a.capacity) continue;
      long best = none;
      for (auto [passed, so_far] : before) {
        if (passed <= k && so_far != none && all_may_be_empty(passed, k)) {
          best = std::min(best, so_far + a.cost * lines[l].flow);
        }
      }
      if (best != none) here.push_back({k + 1, best});
    }
    before = std::move(here);
  }
  cost = none;
  for (auto [passed, so_far] : before) {
    if (all_may_be_empty(passed, p)) cost = std::min(cost, so_far);
  }
  return cost != none;
}

// --- the runs

std::string header(const generated& c) {
  std::ostringstream text;
  text << "\nSOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.\n\n"
       << "Elaborazione del file dati " << (c.piped ? "/dev/stdin" : "graph.txt")
       << ", il problema \x8a"
          " riconducibile\n"
       << "ad una rete di " << c.g.supply.size() << " nodi e " << c.g.arcs.size() << " archi.\n\n"
       << "Epsilon di macchina: " << c.eps << "\n\n";
  if (c.bits != 64) {
    text << "Calcolo in interi a " << c.bits
         << " bit: i dati scalati non stanno in interi a 64 bit.\n\n";
  }
  return text.str();
}

const std::string run_line = "Simplesso su rete ...................................... ";

std::string file_text(const generated& c) {
  return c.file == layout::own ? flow_file(c.g, c.decimals) : flow_graph::dimacs_file(c.g);
}

// The outcomes of a row of the table.
struct counts {
  int solved = 0;
  int infeasible = 0;
  int refused = 0;         // supplies off beyond eps
  int dense_compared = 0;  // graphs of at most 104 nodes whose dense cost is the same
  int dense_skipped = 0;   // graphs the dense method ended with another status
};

// Checks the run of flow -r on the graph against the independent minimum.
void check_network_run(const generated& c, const test_process::result& run, bool feasible,
                       long optimum, counts& seen) {
  if (c.supplies_refused) {
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.out, "\nIl flusso totale sul grafo deve essere zero.\n");
    ++seen.refused;
    return;
  }
  const std::string start = header(c) + run_line;
  ASSERT_EQ(run.out.substr(0, start.size()), start);
  const std::string rest = run.out.substr(start.size());
  if (!feasible) {
    EXPECT_EQ(run.status, 7);
    // The failure, then the cut that proves it: the nodes S, ascending, whose
    // balanced supply exceeds what can leave S net of the lower bounds into it.
    const std::string failure =
        "FAILED\n\nImpossibile trovare una soluzione base in FASE I.\nNodi del taglio: ";
    ASSERT_EQ(rest.substr(0, failure.size()), failure);
    ASSERT_TRUE(rest.ends_with("\n"));
    std::istringstream cut(rest.substr(failure.size()));
    std::vector<bool> in_cut(c.g.supply.size(), false);
    const std::vector<long> supply = flow_graph::balanced_supplies(c.g);
    long cut_supply = 0, cut_capacity = 0;
    for (int node, last = 0; cut >> node; last = node) {
      ASSERT_GT(node, last);
      ASSERT_LE(node, static_cast<int>(in_cut.size()));
      in_cut[static_cast<std::size_t>(node - 1)] = true;
      cut_supply += supply[static_cast<std::size_t>(node - 1)];
    }
    for (const flow_graph::arc& a : c.g.arcs) {
      const bool out = in_cut[static_cast<std::size_t>(a.from)];
      const bool in = in_cut[static_cast<std::size_t>(a.to)];
      if (out && !in) cut_capacity += a.capacity;
      if (in && !out) cut_capacity -= a.lower;
    }
    EXPECT_GT(cut_supply, cut_capacity) << rest;
    ++seen.infeasible;
    return;
  }
  ASSERT_EQ(run.status, 0);
  const std::string result = "OK\n\nRisultato:\n";
  ASSERT_EQ(rest.substr(0, result.size()), result);
  listing listed;
  ASSERT_TRUE(read_listing(rest, c.g, c.decimals, listed));
  EXPECT_EQ(listed.cost, optimum);
  EXPECT_EQ(flow_graph::net_outflows(c.g.supply.size(), listed.arcs),
            flow_graph::balanced_supplies(c.g))
      << "the listed flows do not balance the nodes";
  long listed_cost = 0;
  EXPECT_TRUE(match_listing(c.g, listed.arcs, listed_cost))
      << "the listed arcs are no arcs of the file in its order within their bounds";
  // Balanced and within the bounds, no choice of arcs costs less than the
  // optimum: the least one is the cost printed.
  EXPECT_EQ(listed_cost, listed.cost);
  ++seen.solved;
}

// The dense method's cost of the same file, "%.3f" of a double: it must be
// the optimum rounded to three decimals (either neighbour on a tie).
void check_dense_run(const generated& c, long optimum, counts& seen) {
  const test_process::result run = flow_graph::run_flow(file_text(c), c.options);
  if (run.status != 0) {
    ++seen.dense_skipped;
    return;
  }
  const auto at = run.out.find("\nCosto: ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const auto end = run.out.find('\n', at + 1);
  const std::string text = run.out.substr(at + 8, end - at - 8);
  long dense = 0;
  ASSERT_TRUE(flow_graph::read_decimal(text, 3, dense)) << text;
  int places = c.decimals.amount_decimals + c.decimals.cost_decimals;
  long exact = optimum;
  for (; places < 3; ++places) exact *= 10;
  long unit = 1;
  for (; places > 3; --places) unit *= 10;
  EXPECT_LE(std::abs(dense * unit - exact) * 2, unit) << "dense cost " << text;
  ++seen.dense_compared;
}

class FlowNetwork : public testing::TestWithParam<family_case> {};

TEST_P(FlowNetwork, ListsTheIndependentOptimum) {
  const family_case& row = GetParam();
  generator gen(row.seed, row.unit);
  counts seen;
  const int every = row.max_nodes > 104 ? 1 : share;
  for (int k = 0; k < row.graphs; ++k) {
    generated c;
    c.decimals = row.unit.decimals;
    c.file = row.file;
    c.g = gen.make(row.kind, gen.uniform(row.min_nodes, row.max_nodes));
    if (row.file == layout::dimacs) gen.add_lower_bounds(c.g);
    if (row.sums != supplies::balanced) {
      // The supplies one step off with an eps of five steps, or ten steps
      // off with the same eps.
      const long step = row.unit.amount_step;
      const bool refused = row.sums == supplies::beyond_eps || gen.chance(30);
      c.g.supply[static_cast<std::size_t>(
          gen.uniform(0, static_cast<int>(c.g.supply.size()) - 1))] +=
          (gen.chance(50) ? 1 : -1) * step * (refused ? 10 : 1);
      c.eps = flow_graph::decimal_text(step * 5, c.decimals.amount_decimals);
      c.options.push_back("-e" + c.eps);
      c.supplies_refused = refused;
    }
    // The option by any spelling of its second character, -d (ignored with
    // it) now and then, in any order; now and then the file through a pipe.
    std::vector<std::string> options = c.options;
    const char* spellings[] = {"-r", "/r", "xr"};
    options.push_back(spellings[gen.uniform(0, 2)]);
    if (gen.chance(10)) options.push_back("-d");
    std::shuffle(options.begin(), options.end(), gen.engine());
    c.piped = gen.chance(10);
    if (k % every != 0) continue;

    const std::string text = file_text(c);
    std::string run = c.piped ? "flow /dev/stdin <graph" : "flow graph";
    for (const std::string& option : options) run += " " + option;
    SCOPED_TRACE("graph " + std::to_string(k) + " of row " + row.name + ", " + run +
                 (text.size() < 3000 ? ":\n" + text : ""));
    long optimum = 0;
    const bool feasible = flow_graph::min_cost(c.g, optimum);
    check_network_run(
        c,
        c.piped ? flow_graph::run_flow_piped(text, options) : flow_graph::run_flow(text, options),
        feasible, optimum, seen);
    if (feasible && !c.supplies_refused && c.options.empty() && c.g.supply.size() <= 104) {
      check_dense_run(c, optimum, seen);
    }
  }
  std::printf(
      "%s: %d solved, %d without a flow, %d refused; dense method %d compared, %d skipped\n",
      row.name, seen.solved, seen.infeasible, seen.refused, seen.dense_compared,
      seen.dense_skipped);
  // Each row must meet the outcomes it is there for.
  EXPECT_GT(seen.solved + seen.refused, 0);
  if (row.max_nodes <= 104 && row.sums == supplies::balanced) {
    EXPECT_GT(seen.dense_compared, 0);
  }
}

// The table: most graphs small, a few large, 1,321 in all, and 40 more below.
const family_case cases[] = {
    {"random_whole", family::random, layout::own, whole, 250, 2, 12, 11},
    {"random_halves", family::random, layout::own, halves, 120, 2, 40, 12},
    {"random_tenths", family::random, layout::own, tenths, 120, 2, 40, 13},
    {"random_hundredths", family::random, layout::own, hundredths, 60, 2, 30, 14},
    {"random_wide_tenths", family::random, layout::own, wide_tenths, 40, 2, 40, 16},
    {"random_wide_dimacs", family::random, layout::dimacs, wide_whole, 40, 2, 40, 17},
    {"random_dimacs", family::random, layout::dimacs, whole, 150, 2, 40, 15},
    {"transportation_whole", family::transportation, layout::own, whole, 60, 2, 40, 21},
    {"transportation_tenths", family::transportation, layout::own, tenths, 60, 2, 40, 22},
    {"transportation_dimacs", family::transportation, layout::dimacs, whole, 60, 2, 60, 23},
    {"assignment_whole", family::assignment, layout::own, whole, 60, 2, 40, 31},
    {"assignment_halves", family::assignment, layout::own, halves, 40, 2, 40, 32},
    {"assignment_dimacs", family::assignment, layout::dimacs, whole, 60, 2, 60, 33},
    {"grid_whole", family::grid, layout::own, whole, 50, 4, 104, 41},
    {"grid_tenths", family::grid, layout::own, tenths, 40, 4, 104, 42},
    {"grid_dimacs", family::grid, layout::dimacs, whole, 40, 4, 104, 43},
    {"supplies_within_eps", family::random, layout::own, tenths, 30, 2, 30, 51,
     supplies::within_eps},
    {"supplies_beyond_eps", family::random, layout::own, halves, 10, 2, 30, 52,
     supplies::beyond_eps},
    {"large_random", family::random, layout::own, tenths, 6, 200, 5000, 61},
    {"large_random_dimacs", family::random, layout::dimacs, whole, 6, 200, 5000, 62},
    {"large_transportation", family::transportation, layout::dimacs, whole, 4, 500, 5000, 63},
    {"large_assignment", family::assignment, layout::own, halves, 4, 500, 5000, 64},
    {"large_grid", family::grid, layout::own, whole, 4, 500, 5000, 65},
    {"large_grid_wide_tenths", family::grid, layout::own, wide_tenths, 3, 500, 3000, 67},
    {"large_grid_dimacs", family::grid, layout::dimacs, whole, 4, 1000, 5000, 66},
};

INSTANTIATE_TEST_SUITE_P(Families, FlowNetwork, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<family_case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

// Graphs whose largest possible cost passes 64 bits whatever the scale:
// capacities of 10^17 (which a long long holds even in tenths) and one arc of
// cost 1,000. The run is in 128-bit integers and says so; the flows and the
// cost are exact.
void check_beyond_64_bits(const units& unit, const std::vector<graph>& fixtures) {
  auto in_units = [](long value, int decimals) {
    for (; decimals > 0; --decimals) value *= 10;
    return value;
  };
  const long wide = in_units(100'000'000'000'000'000, unit.decimals.amount_decimals);
  std::vector<graph> graphs = fixtures;
  generator gen(7, unit);
  for (int k = 0; k < 20 / share; ++k) {
    graph g = gen.make(family::random, gen.uniform(2, 12));
    const long total = positive_supply(g);
    for (arc& a : g.arcs) {
      a.cost = std::abs(a.cost);
      if (a.capacity >= total) a.capacity = wide;
    }
    g.arcs.front().cost = in_units(1000, unit.decimals.cost_decimals);
    g.arcs.front().capacity = wide;
    graphs.push_back(g);
  }
  counts seen;
  for (const graph& g : graphs) {
    generated c;
    c.g = g;
    c.decimals = unit.decimals;
    c.bits = 128;
    const std::string text = file_text(c);
    SCOPED_TRACE(text);
    long optimum = 0;
    const bool feasible = flow_graph::min_cost(c.g, optimum);
    check_network_run(c, flow_graph::run_flow(text, {"-r"}), feasible, optimum, seen);
  }
  EXPECT_GT(seen.solved, 0);
}

TEST(FlowNetworkWide, WholeUnitsBeyond64BitsAreSolvedIn128Bits) { check_beyond_64_bits(whole, {}); }

// In tenths as well: 1 + 0.3 is not 1.3 in binary, yet the supplies must be
// met. The fixture is the smallest graph found that floating point called
// infeasible: 2 and 4 send 1 and 0.3 to 3 through 1, and the arc from 5 to
// 6 only takes the data past 64 bits.
TEST(FlowNetworkWide, TenthsBeyond64BitsAreSolvedIn128Bits) {
  const long wide = 1'000'000'000'000'000'000;
  const graph fixture{
      {0, 10, -13, 3, 0, 0},
      {{0, 2, 0, 100}, {3, 0, 0, 100}, {1, 5, 0, 100}, {1, 0, 10, 100}, {4, 5, 19, wide}}};
  check_beyond_64_bits(tenths, {fixture});
}
