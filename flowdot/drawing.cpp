// Matching a listing with its graph, and the DOT text.
#include "flowdot/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "flowdot/exit_codes.h"

namespace flowdot {

using formats::listed_arc;
using formats::listed_reduced_cost;
using formats::listing;
using formats::solution_block;
using formats::solver;
using formats::solver_name;

namespace {

[[noreturn]] void foreign(int line, std::string reason) {
  throw match_error{exit_foreign_listing, line, std::move(reason)};
}

// A value of the graph file as the file would write it: an integer in the
// letter formats, the shortest form that reads back the same in flow's.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// "(i,j)" with the numbers from 1: how flow's listing names an arc.
std::string numbered_pair(int from, int to) {
  std::string pair(1, '(');
  pair += std::to_string(from);
  pair += ',';
  pair += std::to_string(to);
  pair += ')';
  return pair;
}

std::string pair_name(const graph& g, int i, int j) {
  if (g.format == graph_format::numeric || g.numbered_nodes) return numbered_pair(i + 1, j + 1);
  return node_name(g, i) + node_name(g, j);
}

const char* format_name(graph_format format) {
  switch (format) {
    case graph_format::letters:
      return "con le lettere di velda3 e marbin2";
    case graph_format::five_nodes:
      return "GRAFO.DAT di velda2";
    case graph_format::numeric:
      return "numerico di flow";
  }
  return "";
}

// Index of the arc of each pair, -1 when none: the integer formats hold one
// arc per pair at most.
std::vector<int> arc_of_pair(const graph& g) {
  std::vector<int> index(static_cast<std::size_t>(g.nodes) * g.nodes, -1);
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    index[static_cast<std::size_t>(g.arcs[a].from) * g.nodes + g.arcs[a].to] = static_cast<int>(a);
  }
  return index;
}

void match_block(const graph& g, const listing& l, drawing& d) {
  const std::string name = solver_name(l.program);
  if (!l.chosen) {
    if (l.blocks == 0) {
      throw match_error{exit_no_block, 0, "il listato di " + name + " non ha soluzioni"};
    }
    throw match_error{exit_no_block, 0,
                      "il listato di " + name + " ha " + std::to_string(l.blocks) +
                          " soluzioni, non quella chiesta"};
  }
  const solution_block& block = *l.chosen;
  const auto n = static_cast<std::size_t>(g.nodes);
  if (block.flows.size() != n) {
    foreign(block.line, "il blocco \x8a di un grafo di " + std::to_string(block.flows.size()) +
                            " nodi, il grafo ne ha " + std::to_string(n));
  }
  const std::vector<int> index = arc_of_pair(g);
  if (l.program == solver::velda2) {
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        const int a = index[i * n + j];
        const double cost = a < 0 ? 0.0 : g.arcs[static_cast<std::size_t>(a)].cost;
        if (l.costs.size() != n || l.costs[i][j] != cost) {
          foreign(0, "la matrice dei costi del listato non \x8a quella del grafo (" +
                         pair_name(g, static_cast<int>(i), static_cast<int>(j)) + ")");
        }
      }
    }
  }
  std::vector<double> balance(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const long v = block.flows[i][j];
      const int a = index[i * n + j];
      const std::string pair = pair_name(g, static_cast<int>(i), static_cast<int>(j));
      if (a < 0) {
        if (v != 0) {
          foreign(block.line, "flusso " + std::to_string(v) + " sulla coppia " + pair +
                                  ", che nel grafo non \x8a un arco");
        }
        continue;
      }
      const arc& e = g.arcs[static_cast<std::size_t>(a)];
      // marbin2 ignores the lower bounds and keeps each tree arc strictly
      // inside (0, upper); the other two keep every arc within its bounds.
      const bool inside = l.program == solver::marbin2 ? v == 0 || (v > 0 && v < e.upper)
                                                       : v >= e.lower && v <= e.upper;
      if (!inside) {
        foreign(block.line, "flusso " + std::to_string(v) + " sull'arco " + pair +
                                " fuori dai suoi limiti [" + number(e.lower) + ", " +
                                number(e.upper) + "]");
      }
      balance[i] += static_cast<double>(v);
      balance[j] -= static_cast<double>(v);
      drawn_arc& drawn = d.arcs[static_cast<std::size_t>(a)];
      drawn.flow = std::to_string(v);
      if (v == 0) {
        drawn.state = arc_state::zero;
      } else {
        drawn.state = l.program == solver::marbin2 ? arc_state::tree : arc_state::flowing;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (balance[i] != g.supply[i]) {
      foreign(block.line, "il flusso del blocco non bilancia il nodo " +
                              node_name(g, static_cast<int>(i)) + " (esce " + number(balance[i]) +
                              " di netto, l'offerta \x8a " + number(g.supply[i]) + ")");
    }
  }
  d.title = name + ": " + (l.program == solver::marbin2 ? "Spanning tree N. " : "Soluzione N. ") +
            std::to_string(block.number);
  if (block.has_cost) {
    long long cost = 0;
    for (std::size_t a = 0; a < g.arcs.size(); ++a) {
      const arc& e = g.arcs[a];
      cost += static_cast<long long>(e.cost) *
              block.flows[static_cast<std::size_t>(e.from)][static_cast<std::size_t>(e.to)];
    }
    if (cost != block.cost) {
      foreign(block.line, "il blocco costa " + std::to_string(cost) +
                              " sul grafo, il listato dice " + std::to_string(block.cost));
    }
    d.title += ", Costo " + std::to_string(block.cost);
  }
}

// The numbers by which flow's listing names the endpoints of arc e: those
// the file gives it.
int from_number(const arc& e) { return e.file_from != 0 ? e.file_from : e.from + 1; }
int to_number(const arc& e) { return e.file_to != 0 ? e.file_to : e.to + 1; }

// The arcs of each pair as flow's listing names it, in file order.
using pair_arcs = std::map<std::pair<int, int>, std::vector<int>>;

pair_arcs arcs_by_pair(const graph& g) {
  pair_arcs arcs;
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    const arc& e = g.arcs[a];
    arcs[{from_number(e), to_number(e)}].push_back(static_cast<int>(a));
  }
  return arcs;
}

// Whether flow may have printed value (three decimals or more, rounded) for
// a flow within [lower, upper].
bool within(double value, const arc& e) {
  const double slack = 0.0005 + 1e-12 * (std::fabs(e.lower) + std::fabs(e.upper));
  return value >= e.lower - slack && value <= e.upper + slack;
}

[[noreturn]] void outside_bounds(const listed_arc& listed, const arc& e) {
  foreign(listed.line, "flusso " + listed.text + " sull'arco " +
                           numbered_pair(listed.from, listed.to) + " fuori dai suoi limiti [" +
                           number(e.lower) + ", " + number(e.upper) + "]");
}

void check_result_size(const graph& g, const listing& l) {
  if (l.network) {
    if (l.nodes != g.nodes || l.arc_count != static_cast<long long>(g.arcs.size())) {
      foreign(0, "il listato \x8a di una rete di " + std::to_string(l.nodes) + " nodi e " +
                     std::to_string(l.arc_count) + " archi, il grafo ne ha " +
                     std::to_string(g.nodes) + " e " + std::to_string(g.arcs.size()));
    }
    // flow -r refuses an endpoint above n, which the dense method takes.
    for (const arc& e : g.arcs) {
      if (e.file_from != 0 || e.file_to != 0) {
        foreign(0, "l'arco " + numbered_pair(from_number(e), to_number(e)) +
                       " del grafo ha un nodo oltre il numero dei nodi, che flow -r non accetta");
      }
    }
    return;
  }
  // flow's dense method refuses a graph above its limits.
  if (g.equations < 0) {
    foreign(0, "il listato \x8a del metodo denso di flow, che non accetta un grafo di " +
                   std::to_string(g.nodes) + " nodi (al massimo " +
                   std::to_string(dense_node_limit) + ")");
  }
  if (l.equations >= 0 && (l.equations != g.equations || l.unknowns != g.unknowns)) {
    foreign(0, "il listato \x8a di un sistema di " + std::to_string(l.equations) +
                   " equazioni in " + std::to_string(l.unknowns) +
                   " incognite, il grafo ne d\x85 " + std::to_string(g.equations) + " in " +
                   std::to_string(g.unknowns));
  }
}

// The listed lines of one pair, matched with its arcs. The dense method lists
// the arcs of its basis: a pair that holds parallel arcs cannot be told
// apart. A -r listing names, in file order, every arc whose flow is not zero:
// the lines go to the pair's arcs in their order, each unlisted arc carrying
// 0, and the pair is refused only when its bounds allow more than one such
// assignment (or none). Gives the arc of each line.
std::vector<int> match_pair(const graph& g, const listing& l, const std::vector<int>& arcs,
                            const std::vector<const listed_arc*>& lines) {
  const listed_arc& first = *lines.front();
  const std::string pair = numbered_pair(first.from, first.to);
  if (!l.network || arcs.size() == 1) {
    if (arcs.size() > 1) {
      foreign(first.line, "il grafo ha " + std::to_string(arcs.size()) + " archi " + pair +
                              " e il listato non dice quale porta il flusso");
    }
    if (lines.size() > 1) foreign(lines[1]->line, "l'arco " + pair + " \x8a elencato due volte");
    const arc& e = g.arcs[static_cast<std::size_t>(arcs.front())];
    if (!within(first.value, e)) outside_bounds(first, e);
    return {arcs.front()};
  }
  const std::size_t k = arcs.size();
  const std::size_t n = lines.size();
  if (n > k) {
    foreign(lines[k]->line, "la coppia " + pair + " \x8a elencata " + std::to_string(n) +
                                " volte, il grafo ne ha " + std::to_string(k) + " archi");
  }
  auto accepts = [&](std::size_t i, double value) {
    return within(value, g.arcs[static_cast<std::size_t>(arcs[i])]);
  };
  // Every parallel arc listed: the lines in order.
  if (n == k) {
    for (std::size_t i = 0; i < k; ++i) {
      if (!accepts(i, lines[i]->value)) {
        outside_bounds(*lines[i], g.arcs[static_cast<std::size_t>(arcs[i])]);
      }
    }
    return arcs;
  }
  // ways[i][j]: the assignments of the first j lines to the first i arcs,
  // counted up to 2.
  std::vector<std::vector<int>> ways(k + 1, std::vector<int>(n + 1, 0));
  ways[0][0] = 1;
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 0; j <= n; ++j) {
      if (ways[i][j] == 0) continue;
      if (accepts(i, 0.0)) ways[i + 1][j] = std::min(2, ways[i + 1][j] + ways[i][j]);
      if (j < n && accepts(i, lines[j]->value)) {
        ways[i + 1][j + 1] = std::min(2, ways[i + 1][j + 1] + ways[i][j]);
      }
    }
  }
  if (ways[k][n] == 0) {
    foreign(first.line, "i flussi elencati sulla coppia " + pair + " non stanno nei limiti dei " +
                            std::to_string(k) + " archi del grafo");
  }
  if (ways[k][n] > 1) {
    foreign(first.line, "il grafo ha " + std::to_string(k) + " archi " + pair +
                            ", il listato ne elenca " + std::to_string(n) +
                            " e non dice quali portano il flusso");
  }
  // The one assignment, from the last arc back.
  std::vector<int> chosen(n, -1);
  for (std::size_t i = k, j = n; i > 0; --i) {
    if (j > 0 && ways[i - 1][j - 1] != 0 && accepts(i - 1, lines[j - 1]->value)) {
      chosen[--j] = arcs[i - 1];
    }
  }
  return chosen;
}

// The balance of every node but n, from a -r listing, which lists every flow
// that is not zero: node n takes what balances the others (flow leaves its
// equation out).
void check_balance(const graph& g, const std::vector<double>& flows) {
  const auto n = static_cast<std::size_t>(g.nodes);
  std::vector<double> balance(n, 0.0);
  std::vector<double> size(n, 0.0);  // the magnitudes summed, for the slack
  std::vector<int> terms(n, 0);
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    const arc& e = g.arcs[a];
    if (flows[a] == 0 || e.from == e.to) continue;
    for (auto [node, sign] : {std::pair{e.from, 1.0}, std::pair{e.to, -1.0}}) {
      const auto i = static_cast<std::size_t>(node);
      balance[i] += sign * flows[a];
      size[i] += std::fabs(flows[a]);
      ++terms[i];
    }
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double slack = 0.0005 * terms[i] + 1e-12 * (size[i] + std::fabs(g.supply[i]));
    if (std::fabs(balance[i] - g.supply[i]) > slack) {
      foreign(0, "il flusso del listato non bilancia il nodo " + node_name(g, static_cast<int>(i)) +
                     " (esce " + number(balance[i]) + " di netto, l'offerta \x8a " +
                     number(g.supply[i]) + ")");
    }
  }
}

// Whether flow may have printed text for the reduced cost r worked out here
// from the printed potentials (each rounded to its last digit, like the
// reduced cost itself).
bool same_reduced_cost(double printed, double r, double size) {
  return std::fabs(printed - r) <= 0.0015 + 1e-12 * size;
}

// The potentials and reduced costs of flow -p, matched with the arcs.
void match_potentials(const graph& g, const listing& l, drawing& d) {
  if (l.potentials.empty()) return;  // the basis formed no tree
  if (l.potentials.size() != static_cast<std::size_t>(g.nodes)) {
    foreign(l.potentials_line, "il listato d\x85 " + std::to_string(l.potentials.size()) +
                                   " potenziali, il grafo ha " + std::to_string(g.nodes) + " nodi");
  }
  d.potentials = l.potentials;
  const std::vector<double>& y = l.potential_values;
  std::vector<double> reduced(g.arcs.size()), size(g.arcs.size());
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    const arc& e = g.arcs[a];
    const auto o = static_cast<std::size_t>(e.from), t = static_cast<std::size_t>(e.to);
    reduced[a] = e.cost - y[o] + y[t];
    size[a] = std::fabs(e.cost) + std::fabs(y[o]) + std::fabs(y[t]);
  }
  const pair_arcs arcs = arcs_by_pair(g);
  std::map<std::pair<int, int>, std::vector<const listed_reduced_cost*>> listed_pairs;
  for (const listed_reduced_cost& listed : l.reduced_costs) {
    if (!arcs.count({listed.from, listed.to})) {
      foreign(listed.line,
              "la coppia " + numbered_pair(listed.from, listed.to) + " non \x8a un arco del grafo");
    }
    listed_pairs[{listed.from, listed.to}].push_back(&listed);
  }
  for (const auto& [pair, arc_indexes] : arcs) {
    // A lambda captures a variable, not a structured binding, on every compiler.
    const auto& indexes = arc_indexes;
    static const std::vector<const listed_reduced_cost*> none;
    const auto found = listed_pairs.find(pair);
    const std::vector<const listed_reduced_cost*>& lines =
        found != listed_pairs.end() ? found->second : none;
    const std::size_t k = indexes.size(), n = lines.size();
    auto fits = [&](std::size_t i, double printed) {
      const auto a = static_cast<std::size_t>(indexes[i]);
      return same_reduced_cost(printed, reduced[a], size[a]);
    };
    // ways[i][j]: whether the first j lines go to some of the first i arcs,
    // every other one of them with a reduced cost of zero.
    std::vector<std::vector<char>> ways(k + 1, std::vector<char>(n + 1, 0));
    ways[0][0] = 1;
    for (std::size_t i = 0; i < k; ++i) {
      for (std::size_t j = 0; j <= n; ++j) {
        if (!ways[i][j]) continue;
        if (fits(i, 0.0)) ways[i + 1][j] = 1;
        if (j < n && fits(i, lines[j]->value)) ways[i + 1][j + 1] = 1;
      }
    }
    if (!ways[k][n]) {
      const arc& e = g.arcs[static_cast<std::size_t>(indexes.front())];
      char text[64];
      std::snprintf(text, sizeof text, "%.3f", reduced[static_cast<std::size_t>(indexes.front())]);
      foreign(n > 0 ? lines.front()->line : 0,
              "i costi ridotti dell'arco " + numbered_pair(from_number(e), to_number(e)) +
                  " non sono quelli dei potenziali del listato (" + text + ")");
    }
    // One assignment, from the last arc back.
    for (std::size_t i = k, j = n; i > 0; --i) {
      drawn_arc& drawn = d.arcs[static_cast<std::size_t>(indexes[i - 1])];
      if (j > 0 && ways[i - 1][j - 1] && fits(i - 1, lines[j - 1]->value)) {
        drawn.reduced_cost = lines[--j]->text;
      } else {
        drawn.reduced_cost.push_back('0');  // it is empty
      }
    }
  }
}

void match_flow(const graph& g, const listing& l, drawing& d) {
  if (!l.has_result) {
    throw match_error{exit_no_block, 0, "il listato di flow non ha il risultato"};
  }
  check_result_size(g, l);
  const pair_arcs arcs = arcs_by_pair(g);
  // The listed lines of each pair, in their order.
  std::map<std::pair<int, int>, std::vector<const listed_arc*>> listed_pairs;
  for (const listed_arc& listed : l.arcs) {
    const std::string pair = numbered_pair(listed.from, listed.to);
    const auto found = arcs.find({listed.from, listed.to});
    if (found == arcs.end()) {
      if (listed.from < 1 || listed.from > g.nodes || listed.to < 1 || listed.to > g.nodes) {
        foreign(listed.line, "l'arco " + pair + " ha un nodo fuori dal grafo, che ha " +
                                 std::to_string(g.nodes) + " nodi");
      }
      foreign(listed.line, "la coppia " + pair + " non \x8a un arco del grafo");
    }
    listed_pairs[{listed.from, listed.to}].push_back(&listed);
  }
  std::vector<double> flows(g.arcs.size(), 0.0);
  for (const auto& [pair, lines] : listed_pairs) {
    const std::vector<int> chosen = match_pair(g, l, arcs.at(pair), lines);
    for (std::size_t j = 0; j < lines.size(); ++j) {
      drawn_arc& drawn = d.arcs[static_cast<std::size_t>(chosen[j])];
      drawn.flow = lines[j]->text;
      drawn.state = lines[j]->value == 0 ? arc_state::zero : arc_state::flowing;
      flows[static_cast<std::size_t>(chosen[j])] = lines[j]->value;
    }
  }
  for (std::size_t a = 0; a < d.arcs.size(); ++a) {
    drawn_arc& drawn = d.arcs[a];
    if (!drawn.flow.empty()) continue;
    const arc& e = g.arcs[a];
    // A -r listing leaves out the arcs at zero; the dense method's, the arcs
    // outside the basis, which carry their lower bound: 0, or a DIMACS file's.
    const double lower = l.network ? 0.0 : e.lower;
    if (l.network && !within(0.0, e)) {
      foreign(0, "l'arco " + numbered_pair(from_number(e), to_number(e)) +
                     " non \x8a elencato, ma il suo limite inferiore \x8a " + number(e.lower));
    }
    if (lower == 0) {
      drawn.flow.push_back('0');  // it is empty
      drawn.state = arc_state::zero;
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "%.3f", lower);
      drawn.flow = text;
      drawn.state = arc_state::flowing;
    }
  }
  if (l.network) check_balance(g, flows);
  d.title = std::string(l.network ? "flow -r" : "flow") + ": Costo " + l.cost;
  if (l.has_potentials) match_potentials(g, l, d);
}

// The name of a result's program and option, for messages and the label.
std::string result_name(const flow_result& r) {
  if (r.form == result_form::solution_lines) return "flow -s";
  return r.method == "network" ? "flow -r -j" : "flow -j";
}

// The arcs of a result, each the file's arc of its place: as many, with the
// file's endpoints.
void check_result_arcs(const graph& g, const flow_result& r) {
  const std::string name = result_name(r);
  if (r.arcs.size() != g.arcs.size()) {
    throw match_error{exit_foreign_arcs, 0,
                      "il risultato di " + name + " ha " + std::to_string(r.arcs.size()) +
                          " archi, il grafo ne ha " + std::to_string(g.arcs.size())};
  }
  for (std::size_t k = 0; k < r.arcs.size(); ++k) {
    const result_arc& a = r.arcs[k];
    const arc& e = g.arcs[k];
    if (a.from != from_number(e) || a.to != to_number(e)) {
      throw match_error{exit_foreign_arcs, a.line,
                        "l'arco " + std::to_string(k + 1) + " del risultato \x8a (" +
                            std::to_string(a.from) + "," + std::to_string(a.to) +
                            "), quello del grafo " + numbered_pair(from_number(e), to_number(e))};
    }
  }
}

// The potentials and reduced costs of flow -j -p, matched with the arcs.
void match_result_potentials(const graph& g, const flow_result& r, drawing& d) {
  const bool potentials = !r.potentials.empty();
  if (potentials && r.potentials.size() != static_cast<std::size_t>(g.nodes)) {
    foreign(r.potentials_line, "il risultato d\x85 " + std::to_string(r.potentials.size()) +
                                   " potenziali, il grafo ha " + std::to_string(g.nodes) + " nodi");
  }
  if (potentials) d.potentials = r.potentials;
  const std::vector<double>& y = r.potential_values;
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    const result_arc& listed = r.arcs[a];
    if (listed.reduced_cost.empty()) continue;
    d.arcs[a].reduced_cost = listed.reduced_cost;
    if (!potentials) continue;
    const arc& e = g.arcs[a];
    const auto o = static_cast<std::size_t>(e.from), t = static_cast<std::size_t>(e.to);
    const double reduced = e.cost - y[o] + y[t];
    if (!same_reduced_cost(listed.reduced_cost_value, reduced,
                           std::fabs(e.cost) + std::fabs(y[o]) + std::fabs(y[t]))) {
      char text[64];
      std::snprintf(text, sizeof text, "%.3f", reduced);
      foreign(listed.line, "il costo ridotto " + listed.reduced_cost + " dell'arco " +
                               std::to_string(a + 1) + " " +
                               numbered_pair(from_number(e), to_number(e)) +
                               " non \x8a quello dei potenziali del risultato (" + text + ")");
    }
  }
}

void match_result(const graph& g, const flow_result& r, drawing& d) {
  const std::string name = result_name(r);
  if (!r.has_solution) {
    std::string reason = "il risultato di " + name + " non ha la soluzione";
    if (!r.status.empty()) reason += " (stato " + r.status + ")";
    throw match_error{exit_no_block, 0, reason};
  }
  check_result_arcs(g, r);
  std::vector<double> flows(g.arcs.size(), 0.0);
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    const result_arc& listed = r.arcs[a];
    const arc& e = g.arcs[a];
    if (!within(listed.flow_value, e)) {
      foreign(listed.line, "flusso " + listed.flow + " sull'arco " + std::to_string(a + 1) + " " +
                               numbered_pair(from_number(e), to_number(e)) +
                               " fuori dai suoi limiti [" + number(e.lower) + ", " +
                               number(e.upper) + "]");
    }
    flows[a] = listed.flow_value;
    d.arcs[a].flow = listed.flow;
    d.arcs[a].state = listed.flow_value == 0 ? arc_state::zero : arc_state::flowing;
  }
  check_balance(g, flows);
  d.title = name + ": Costo " + r.cost;
  match_result_potentials(g, r, d);
}

// Text for a quoted DOT string: quote and backslash escaped, bytes outside
// printable ASCII (a file name in another character set) as '?'.
std::string dot_text(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    out += ch >= 0x20 && ch < 0x7f ? ch : '?';
  }
  return out;
}

}  // namespace

graph_format format_of(solver program) {
  switch (program) {
    case solver::velda2:
      return graph_format::five_nodes;
    case solver::flow:
      return graph_format::numeric;
    default:
      return graph_format::letters;
  }
}

std::string node_name(const graph& g, int i) {
  if (g.format == graph_format::numeric || g.numbered_nodes) return std::to_string(i + 1);
  return std::string(1, static_cast<char>('A' + i));
}

drawing without_listing(const graph& g) {
  drawing d;
  d.arcs.resize(g.arcs.size());
  return d;
}

void check_format(graph_format format, const listing& l) {
  if (format_of(l.program) != format) {
    foreign(0, std::string("il listato \x8a di ") + solver_name(l.program) +
                   ", il grafo \x8a nel formato " + format_name(format));
  }
}

drawing with_listing(const graph& g, const listing& l) {
  check_format(g.format, l);
  drawing d = without_listing(g);
  if (l.program == solver::flow) {
    match_flow(g, l, d);
  } else {
    match_block(g, l, d);
  }
  return d;
}

void check_result_format(graph_format format) {
  if (format != graph_format::numeric) {
    foreign(0, std::string("il risultato \x8a di flow, il grafo \x8a nel formato ") +
                   format_name(format));
  }
}

drawing with_result(const graph& g, const flow_result& r) {
  check_result_format(g.format);
  drawing d = without_listing(g);
  match_result(g, r, d);
  return d;
}

std::string write_dot(const graph& g, const drawing& d, std::string_view name) {
  std::string label = dot_text(name);
  if (!d.title.empty()) label += "\\n" + dot_text(d.title);
  std::string out = "digraph flowdot {\n";
  out += "  graph [label=\"" + label + "\", labelloc=t, fontname=\"Helvetica\", nodesep=0.6];\n";
  out += "  node [shape=circle, fontname=\"Helvetica\"];\n";
  out += "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  for (int i = 0; i < g.nodes; ++i) {
    const double s = g.supply[static_cast<std::size_t>(i)];
    std::string supply = number(s);
    if (s > 0) supply.insert(0, 1, '+');
    std::string label = node_name(g, i) + "\\n" + supply;
    if (!d.potentials.empty()) {
      label += "\\npotenziale " + dot_text(d.potentials[static_cast<std::size_t>(i)]);
    }
    out += "  \"" + node_name(g, i) + "\" [label=\"" + label + "\"];\n";
  }
  // Flow's numeric format gives capacities; bounds otherwise, and for every
  // arc of a DIMACS file that gives some arc a lower bound.
  bool capacities = g.format == graph_format::numeric;
  for (const arc& e : g.arcs) capacities = capacities && e.lower == 0;
  for (std::size_t a = 0; a < g.arcs.size(); ++a) {
    const arc& e = g.arcs[a];
    const drawn_arc& drawn = d.arcs[a];
    std::string text = "costo " + number(e.cost);
    if (capacities) {
      text += ", cap. " + number(e.upper);
    } else {
      text += ", [" + number(e.lower) + ", " + number(e.upper) + "]";
    }
    // An endpoint above n stands on node n, as flow reads it; the label
    // keeps the file's numbers.
    if (e.file_from != 0 || e.file_to != 0) {
      text += "\\nnel file " + numbered_pair(from_number(e), to_number(e));
    }
    if (drawn.state != arc_state::plain) text += "\\nflusso " + drawn.flow;
    if (drawn.state == arc_state::tree) text += " (albero)";
    if (!drawn.reduced_cost.empty()) text += "\\ncosto ridotto " + dot_text(drawn.reduced_cost);
    out += "  \"" + node_name(g, e.from) + "\" -> \"" + node_name(g, e.to) + "\" [label=\"" + text +
           "\"";
    switch (drawn.state) {
      case arc_state::plain:
        break;
      case arc_state::zero:
        out += ", style=dashed, color=grey60, fontcolor=grey45";
        break;
      case arc_state::flowing:
        out += ", style=bold, penwidth=2.5";
        break;
      case arc_state::tree:
        out += ", style=bold, penwidth=2.5, color=blue3, fontcolor=blue3";
        break;
    }
    out += "];\n";
  }
  out += "}\n";
  return out;
}

}  // namespace flowdot
