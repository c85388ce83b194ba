// Matching flow's result with its graph where no run of flow can show the
// fault: listings altered by hand, checked against a graph built here; and
// the listing of flow -r, which names every arc whose flow is not zero.
#include "flowdot/drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flowdot/exit_codes.h"

namespace {

using flowdot::arc_state;
using formats::listed_arc;

// Flow's example: 3 nodes, arcs 1->2 (capacity 3), 2->3 and 1->3 (10).
flowdot::graph example() {
  flowdot::graph g;
  g.format = flowdot::graph_format::numeric;
  g.nodes = 3;
  g.supply = {4, 0, -4};
  g.arcs = {{0, 1, 1, 0, 3}, {1, 2, 1, 0, 10}, {0, 2, 3, 0, 10}};
  g.equations = 3;
  g.unknowns = 7;
  return g;
}

// The listing does not belong to the graph: status 11 at the line named,
// the reason holding reason_part.
void expect_foreign(const flowdot::graph& g, const formats::listing& l, const char* name, int line,
                    const char* reason_part) {
  try {
    flowdot::with_listing(g, l);
    ADD_FAILURE() << name << ": matched";
  } catch (const flowdot::match_error& error) {
    EXPECT_EQ(error.code, flowdot::exit_foreign_listing) << name;
    EXPECT_EQ(error.line, line) << name << ": " << error.reason;
    EXPECT_NE(error.reason.find(reason_part), std::string::npos) << name << ": " << error.reason;
  }
}

formats::listing result(std::vector<listed_arc> arcs) {
  formats::listing l;
  l.program = formats::solver::flow;
  l.equations = 3;
  l.unknowns = 7;
  l.has_result = true;
  l.arcs = std::move(arcs);
  l.cost = "9.000";
  return l;
}

TEST(FlowMatch, UnlistedArcsCarryZeroAndTheCostGoesToTheLabel) {
  flowdot::drawing d =
      flowdot::with_listing(example(), result({{1, 3, 1, "1.000", 20}, {1, 2, 3, "3.000", 22}}));
  ASSERT_EQ(d.arcs.size(), 3u);
  EXPECT_EQ(d.arcs[0].flow, "3.000");
  EXPECT_EQ(d.arcs[0].state, arc_state::flowing);
  EXPECT_EQ(d.arcs[1].flow, "0");
  EXPECT_EQ(d.arcs[1].state, arc_state::zero);
  EXPECT_EQ(d.arcs[2].flow, "1.000");
  EXPECT_EQ(d.title, "flow: Costo 9.000");
}

TEST(FlowMatch, RefusesHandAlteredResults) {
  struct bad_case {
    const char* name;
    std::vector<listed_arc> arcs;
    int line;
    const char* reason_part;
  };
  const bad_case cases[] = {
      {"node outside the graph", {{1, 4, 1, "1.000", 20}}, 20, "nodo fuori dal grafo"},
      {"pair that is no arc", {{3, 1, 1, "1.000", 21}}, 21, "non \x8a un arco"},
      {"arc listed twice", {{1, 2, 1, "1.000", 20}, {1, 2, 2, "2.000", 21}}, 21, "due volte"},
      {"flow above the capacity", {{1, 2, 3.5, "3.500", 20}}, 20, "limiti [0, 3]"},
      {"negative flow", {{2, 3, -1, "-1.000", 20}}, 20, "limiti [0, 10]"},
  };
  for (const bad_case& c : cases) {
    expect_foreign(example(), result(c.arcs), c.name, c.line, c.reason_part);
  }
}

// Three nodes, two parallel arcs 1->2 of capacity 4 and 5 (costs 1 and 2),
// 2->3 and 1->3: what flow -r solves as a network of 3 nodes and 4 arcs.
flowdot::graph parallel() {
  flowdot::graph g;
  g.format = flowdot::graph_format::numeric;
  g.nodes = 3;
  g.supply = {6, 0, -6};
  g.arcs = {{0, 1, 1, 0, 4}, {0, 1, 2, 0, 5}, {1, 2, 1, 0, 10}, {0, 2, 5, 0, 10}};
  g.equations = 6;
  g.unknowns = 14;
  return g;
}

formats::listing network(std::vector<listed_arc> arcs) {
  formats::listing l;
  l.program = formats::solver::flow;
  l.network = true;
  l.nodes = 3;
  l.arc_count = 4;
  l.has_result = true;
  l.arcs = std::move(arcs);
  l.cost = "14.000";
  return l;
}

TEST(NetworkMatch, ParallelArcsTakeTheirLinesInFileOrder) {
  flowdot::drawing d = flowdot::with_listing(
      parallel(),
      network({{1, 2, 4, "4.000", 14}, {1, 2, 2, "2.000", 15}, {2, 3, 6, "6.000", 16}}));
  ASSERT_EQ(d.arcs.size(), 4u);
  EXPECT_EQ(d.arcs[0].flow, "4.000");
  EXPECT_EQ(d.arcs[1].flow, "2.000");
  EXPECT_EQ(d.arcs[2].flow, "6.000");
  // Not listed: no flow.
  EXPECT_EQ(d.arcs[3].flow, "0");
  EXPECT_EQ(d.arcs[3].state, arc_state::zero);
  EXPECT_EQ(d.title, "flow -r: Costo 14.000");
}

TEST(NetworkMatch, OneParallelLineGoesWhereTheBoundsLetItOnly) {
  // 4.5 fits only the second arc (capacity 5): the first is at zero.
  flowdot::graph g = parallel();
  g.supply = {4.5, 0, -4.5};
  flowdot::drawing d =
      flowdot::with_listing(g, network({{1, 2, 4.5, "4.500", 14}, {2, 3, 4.5, "4.500", 15}}));
  EXPECT_EQ(d.arcs[0].flow, "0");
  EXPECT_EQ(d.arcs[1].flow, "4.500");
  // A DIMACS lower bound on the second arc puts one line there too.
  g.supply = {2, 0, -2};
  g.arcs[1].lower = 1;
  d = flowdot::with_listing(g, network({{1, 2, 2, "2.000", 14}, {2, 3, 2, "2.000", 15}}));
  EXPECT_EQ(d.arcs[0].flow, "0");
  EXPECT_EQ(d.arcs[1].flow, "2.000");
}

TEST(NetworkMatch, RefusesWhatNoRunOfFlowROnTheGraphLists) {
  struct bad_case {
    const char* name;
    std::vector<listed_arc> arcs;
    int line;
    const char* reason_part;
  };
  const bad_case cases[] = {
      {"one line fits either parallel arc",
       {{1, 2, 2, "2.000", 14}, {2, 3, 2, "2.000", 15}, {1, 3, 4, "4.000", 16}},
       14,
       "non dice quali"},
      {"more lines than parallel arcs",
       {{1, 2, 1, "1.000", 14}, {1, 2, 1, "1.000", 15}, {1, 2, 4, "4.000", 16}},
       16,
       "elencata 3 volte"},
      {"a flow no parallel arc takes", {{1, 2, 6, "6.000", 14}}, 14, "non stanno nei limiti"},
      {"every parallel arc listed, the first above its capacity",
       {{1, 2, 5, "5.000", 14}, {1, 2, 1, "1.000", 15}, {2, 3, 6, "6.000", 16}},
       14,
       "flusso 5.000 sull'arco (1,2) fuori dai suoi limiti [0, 4]"},
      {"a node left unbalanced",
       {{1, 2, 4, "4.000", 14}, {1, 2, 2, "2.000", 15}, {2, 3, 5, "5.000", 16}},
       0,
       "non bilancia il nodo 2"},
      {"a pair that is no arc", {{3, 1, 1, "1.000", 14}}, 14, "non \x8a un arco"},
  };
  for (const bad_case& c : cases) {
    expect_foreign(parallel(), network(c.arcs), c.name, c.line, c.reason_part);
  }
  // The size of another network; an arc with a lower bound left out.
  formats::listing other = network({});
  other.arc_count = 5;
  EXPECT_THROW(flowdot::with_listing(parallel(), other), flowdot::match_error);
  flowdot::graph bounded = parallel();
  bounded.arcs[3].lower = 1;
  try {
    flowdot::with_listing(
        bounded, network({{1, 2, 4, "4.000", 14}, {1, 2, 2, "2.000", 15}, {2, 3, 6, "6.000", 16}}));
    ADD_FAILURE() << "an unlisted arc at lower bound 1 matched";
  } catch (const flowdot::match_error& error) {
    EXPECT_NE(error.reason.find("(1,3) non \x8a elencato"), std::string::npos) << error.reason;
  }
}

// Flow's example with the last arc written "1 7" in the file: flow counts 7
// as node 3, the last, and lists the arc as (1,7).
flowdot::graph endpoint_above_n() {
  flowdot::graph g = example();
  g.arcs[2].file_to = 7;
  return g;
}

TEST(AboveN, TheArcStandsOnNodeNWithTheFilesNumber) {
  const flowdot::graph g = endpoint_above_n();
  flowdot::drawing d =
      flowdot::with_listing(g, result({{1, 2, 3, "3.000", 20}, {1, 7, 1, "1.000", 21}}));
  EXPECT_EQ(d.arcs[2].flow, "1.000");
  EXPECT_EQ(d.arcs[2].state, arc_state::flowing);
  // The listing names the arc as the file does: (1,3) is another pair.
  EXPECT_THROW(flowdot::with_listing(g, result({{1, 3, 1, "1.000", 21}})), flowdot::match_error);

  // Drawn to node 3, with the file's numbers in its label, and no node 7.
  const std::string dot = flowdot::write_dot(g, flowdot::without_listing(g), "g");
  EXPECT_NE(dot.find("\"1\" -> \"3\" [label=\"costo 3, cap. 10\\nnel file (1,7)\"]"),
            std::string::npos)
      << dot;
  EXPECT_EQ(dot.find("\"7\""), std::string::npos) << dot;
  // flow -r refuses such a file: its listing cannot be this graph's.
  formats::listing r = network({});
  r.arc_count = 3;
  EXPECT_THROW(flowdot::with_listing(g, r), flowdot::match_error);
}

// flow -p on its example: the potentials 3, 1 and 0, the arc (1,2) at its
// capacity with reduced cost -1.
formats::listing with_potentials(std::vector<std::string> potentials,
                                 std::vector<formats::listed_reduced_cost> reduced) {
  formats::listing l =
      result({{1, 3, 1, "1.000", 20}, {2, 3, 3, "3.000", 21}, {1, 2, 3, "3.000", 22}});
  l.has_potentials = true;
  l.potentials_line = 28;
  for (const std::string& y : potentials) {
    l.potentials.push_back(y);
    l.potential_values.push_back(std::stod(y));
  }
  l.reduced_costs = std::move(reduced);
  return l;
}

TEST(PotentialsMatch, NodesShowTheirPotentialsAndArcsTheirReducedCosts) {
  const flowdot::graph g = example();
  const flowdot::drawing d = flowdot::with_listing(
      g,
      with_potentials({"3.000", "1.000", "0.000"}, {{1, 2, -1, "-1.000", "alla capacit\x85", 33}}));
  EXPECT_EQ(d.potentials, (std::vector<std::string>{"3.000", "1.000", "0.000"}));
  EXPECT_EQ(d.arcs[0].reduced_cost, "-1.000");
  // The arcs of the tree, which the listing leaves out: zero.
  EXPECT_EQ(d.arcs[1].reduced_cost, "0");
  EXPECT_EQ(d.arcs[2].reduced_cost, "0");
  const std::string dot = flowdot::write_dot(g, d, "g");
  EXPECT_NE(dot.find("\"1\" [label=\"1\\n+4\\npotenziale 3.000\"]"), std::string::npos) << dot;
  EXPECT_NE(dot.find("flusso 3.000\\ncosto ridotto -1.000\""), std::string::npos) << dot;
  // Without -p, neither.
  const std::string plain = flowdot::write_dot(g, flowdot::with_listing(g, result({})), "g");
  EXPECT_EQ(plain.find("potenziale"), std::string::npos);
  EXPECT_EQ(plain.find("costo ridotto"), std::string::npos);
}

TEST(PotentialsMatch, ParallelArcsTakeTheLinesTheirReducedCostsFit) {
  // Two arcs from 1 to 2 of costs 1 and 4, potentials 4 and 0: reduced
  // costs -3 and 0, so the one line goes to the first arc.
  flowdot::graph g = example();
  g.nodes = 2;
  g.supply = {5, -5};
  g.arcs = {{0, 1, 1, 0, 3}, {0, 1, 4, 0, 10}};
  g.equations = 3;
  g.unknowns = 7;
  formats::listing l =
      with_potentials({"4.000", "0.000"}, {{1, 2, -3, "-3.000", "alla capacit\x85", 30}});
  l.network = true;
  l.nodes = 2;
  l.arc_count = 2;
  l.arcs = {{1, 2, 3, "3.000", 20}, {1, 2, 2, "2.000", 21}};
  l.cost = "11.000";
  const flowdot::drawing d = flowdot::with_listing(g, l);
  EXPECT_EQ(d.arcs[0].reduced_cost, "-3.000");
  EXPECT_EQ(d.arcs[1].reduced_cost, "0");
}

TEST(PotentialsMatch, RefusesReducedCostsThatAreNotThePotentials) {
  struct bad_case {
    const char* name;
    std::vector<std::string> potentials;
    std::vector<formats::listed_reduced_cost> reduced;
    int line;
    const char* reason_part;
  };
  const bad_case cases[] = {
      {"a potential too few", {"3.000", "1.000"}, {}, 28, "2 potenziali"},
      {"a reduced cost off by one",
       {"3.000", "1.000", "0.000"},
       {{1, 2, -2, "-2.000", "alla capacit\x85", 33}},
       33,
       "non sono quelli dei potenziali"},
      // (1,2) has reduced cost -1 but is not listed.
      {"an arc left out", {"3.000", "1.000", "0.000"}, {}, 0, "arco (1,2)"},
      {"no arc of the graph",
       {"3.000", "1.000", "0.000"},
       {{2, 1, 1, "1.000", "a zero", 34}},
       34,
       "non \x8a un arco"},
      // Potentials of another flow: (2,3) would not be zero.
      {"potentials that leave a tree arc off zero",
       {"3.000", "2.000", "0.000"},
       {{1, 2, 0, "0.000", "alla capacit\x85", 33}},
       0,
       "arco (2,3)"},
  };
  for (const bad_case& c : cases) {
    expect_foreign(example(), with_potentials(c.potentials, c.reduced), c.name, c.line,
                   c.reason_part);
  }
}

// velda3's example (letters): A sends 4, C takes 4; A-B and B-C cost 1, A-C 3.
flowdot::graph letters() {
  flowdot::graph g;
  g.format = flowdot::graph_format::letters;
  g.nodes = 3;
  g.supply = {4, 0, -4};
  g.arcs = {{0, 1, 1, 0, 3}, {1, 2, 1, 0, 10}, {0, 2, 3, 0, 10}};
  return g;
}

TEST(BlockCost, GoesToTheTitleWhenTheBlockCostsIt) {
  formats::listing l;
  l.program = formats::solver::velda3;
  l.blocks = 4;
  l.chosen = formats::solution_block{4, 12, {{0, 3, 1}, {0, 0, 3}, {0, 0, 0}}, true, 9};
  EXPECT_EQ(flowdot::with_listing(letters(), l).title, "velda3: Soluzione N. 4, Costo 9");
  // Without a cost line, the title as before.
  l.chosen->has_cost = false;
  EXPECT_EQ(flowdot::with_listing(letters(), l).title, "velda3: Soluzione N. 4");
  // A cost the block's flows do not add up to belongs to another graph.
  l.chosen->has_cost = true;
  l.chosen->cost = 10;
  try {
    flowdot::with_listing(letters(), l);
    ADD_FAILURE() << "matched";
  } catch (const flowdot::match_error& error) {
    EXPECT_EQ(error.line, 12);
    EXPECT_NE(error.reason.find("costa 9"), std::string::npos) << error.reason;
  }
}

// flow -r -j -p on its example: every arc in file order, the potentials 3, 1
// and 0, and the arc (1,2) at its capacity with reduced cost -1.
flowdot::flow_result json_result() {
  flowdot::flow_result r;
  r.form = flowdot::result_form::json;
  r.method = "network";
  r.status = "optimal";
  r.has_solution = true;
  r.cost = "9";
  r.arcs = {{1, 2, "3", 3, "-1", -1, 5}, {2, 3, "3", 3, "0", 0, 6}, {1, 3, "1", 1, "0", 0, 7}};
  r.potentials = {"3", "1", "0"};
  r.potential_values = {3, 1, 0};
  r.potentials_line = 8;
  return r;
}

void set_flow(flowdot::result_arc& a, std::string text) {
  a.flow_value = std::stod(text);
  a.flow = std::move(text);
}

TEST(ResultMatch, EveryArcTakesTheFlowOfItsPlace) {
  const flowdot::drawing d = flowdot::with_result(example(), json_result());
  EXPECT_EQ(d.title, "flow -r -j: Costo 9");
  ASSERT_EQ(d.arcs.size(), 3u);
  EXPECT_EQ(d.arcs[2].flow, "1");
  EXPECT_EQ(d.arcs[2].state, arc_state::flowing);
  EXPECT_EQ(d.arcs[0].reduced_cost, "-1");
  EXPECT_EQ(d.potentials, (std::vector<std::string>{"3", "1", "0"}));

  // flow -s: the same flows, without potentials; an arc at zero is drawn so.
  flowdot::graph g = example();
  g.arcs[2].upper = 0;
  g.supply = {3, 0, -3};
  flowdot::flow_result s = json_result();
  s.form = flowdot::result_form::solution_lines;
  s.method.clear();
  s.potentials.clear();
  s.potential_values.clear();
  for (flowdot::result_arc& a : s.arcs) a.reduced_cost.clear();
  set_flow(s.arcs[2], "0");
  const flowdot::drawing z = flowdot::with_result(g, s);
  EXPECT_EQ(z.title, "flow -s: Costo 9");
  EXPECT_EQ(z.arcs[2].state, arc_state::zero);
  EXPECT_TRUE(z.potentials.empty());

  // An endpoint above n is named as the file numbers it.
  flowdot::flow_result above = json_result();
  above.arcs[2].to = 7;
  EXPECT_NO_THROW(flowdot::with_result(endpoint_above_n(), above));
}

TEST(ResultMatch, RefusesWhatNoRunOfFlowOnTheGraphGives) {
  struct altered {
    const char* name;
    void (*alter)(flowdot::flow_result&);
    int code;
    int line;
    const char* reason;
  };
  const altered cases[] = {
      {"an arc fewer", [](flowdot::flow_result& r) { r.arcs.pop_back(); },
       flowdot::exit_foreign_arcs, 0, "ha 2 archi, il grafo ne ha 3"},
      {"another arc", [](flowdot::flow_result& r) { std::swap(r.arcs[1].from, r.arcs[1].to); },
       flowdot::exit_foreign_arcs, 6, "l'arco 2 del risultato \x8a (3,2), quello del grafo (2,3)"},
      {"above the capacity",
       [](flowdot::flow_result& r) {
         set_flow(r.arcs[0], "4");
         set_flow(r.arcs[2], "0");
       },
       flowdot::exit_foreign_listing, 5, "flusso 4 sull'arco 1 (1,2) fuori dai suoi limiti [0, 3]"},
      {"unbalanced", [](flowdot::flow_result& r) { set_flow(r.arcs[2], "2"); },
       flowdot::exit_foreign_listing, 0, "non bilancia il nodo 1"},
      {"a potential fewer",
       [](flowdot::flow_result& r) {
         r.potentials.pop_back();
         r.potential_values.pop_back();
       },
       flowdot::exit_foreign_listing, 8, "d\x85 2 potenziali, il grafo ha 3 nodi"},
      {"another reduced cost",
       [](flowdot::flow_result& r) {
         r.arcs[1].reduced_cost = std::to_string(1);
         r.arcs[1].reduced_cost_value = 1;
       },
       flowdot::exit_foreign_listing, 6, "il costo ridotto 1 dell'arco 2 (2,3)"},
      {"no optimum",
       [](flowdot::flow_result& r) {
         r.has_solution = false;
         r.status = "unbounded";
       },
       flowdot::exit_no_block, 0, "non ha la soluzione (stato unbounded)"},
  };
  for (const altered& c : cases) {
    flowdot::flow_result r = json_result();
    c.alter(r);
    try {
      flowdot::with_result(example(), r);
      ADD_FAILURE() << c.name << ": matched";
    } catch (const flowdot::match_error& error) {
      EXPECT_EQ(error.code, c.code) << c.name << ": " << error.reason;
      EXPECT_EQ(error.line, c.line) << c.name << ": " << error.reason;
      EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.name << ": " << error.reason;
    }
  }
}

}  // namespace
