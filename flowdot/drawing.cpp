// Matching a listing with its graph, and the DOT text.
#include "flowdot/drawing.h"

#include <cmath>
#include <cstdio>

#include "flowdot/exit_codes.h"

namespace flowdot {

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
}

void match_flow(const graph& g, const listing& l, drawing& d) {
  if (!l.has_result) {
    throw match_error{exit_no_block, 0, "il listato di flow non ha il risultato"};
  }
  if (l.equations >= 0 && (l.equations != g.equations || l.unknowns != g.unknowns)) {
    foreign(0, "il listato \x8a di un sistema di " + std::to_string(l.equations) +
                   " equazioni in " + std::to_string(l.unknowns) +
                   " incognite, il grafo ne d\x85 " + std::to_string(g.equations) + " in " +
                   std::to_string(g.unknowns));
  }
  for (const listed_arc& listed : l.arcs) {
    const std::string pair = numbered_pair(listed.from, listed.to);
    if (listed.from < 1 || listed.from > g.nodes || listed.to < 1 || listed.to > g.nodes) {
      foreign(listed.line, "l'arco " + pair + " ha un nodo fuori dal grafo, che ha " +
                               std::to_string(g.nodes) + " nodi");
    }
    int found = -1;
    int parallel = 0;
    for (std::size_t a = 0; a < g.arcs.size(); ++a) {
      if (g.arcs[a].from == listed.from - 1 && g.arcs[a].to == listed.to - 1) {
        found = static_cast<int>(a);
        ++parallel;
      }
    }
    if (found < 0) foreign(listed.line, "la coppia " + pair + " non \x8a un arco del grafo");
    if (parallel > 1) {
      foreign(listed.line, "il grafo ha " + std::to_string(parallel) + " archi " + pair +
                               " e il listato non dice quale porta il flusso");
    }
    drawn_arc& drawn = d.arcs[static_cast<std::size_t>(found)];
    if (!drawn.flow.empty()) foreign(listed.line, "l'arco " + pair + " \x8a elencato due volte");
    // The listing rounds to three decimals.
    const arc& e = g.arcs[static_cast<std::size_t>(found)];
    const double slack = 0.0005 + 1e-12 * (std::fabs(e.lower) + std::fabs(e.upper));
    if (listed.value < e.lower - slack || listed.value > e.upper + slack) {
      foreign(listed.line, "flusso " + listed.text + " sull'arco " + pair +
                               " fuori dai suoi limiti [" + number(e.lower) + ", " +
                               number(e.upper) + "]");
    }
    drawn.flow = listed.text;
    drawn.state = listed.value == 0 ? arc_state::zero : arc_state::flowing;
  }
  // An arc outside the basis carries its lower bound: 0, or a DIMACS file's.
  for (std::size_t a = 0; a < d.arcs.size(); ++a) {
    drawn_arc& drawn = d.arcs[a];
    if (!drawn.flow.empty()) continue;
    const double lower = g.arcs[a].lower;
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
  d.title = "flow: Costo " + l.cost;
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
    out += "  \"" + node_name(g, i) + "\" [label=\"" + node_name(g, i) + "\\n" + supply + "\"];\n";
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
    if (drawn.state != arc_state::plain) text += "\\nflusso " + drawn.flow;
    if (drawn.state == arc_state::tree) text += " (albero)";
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
