// Matching flow's result with its graph where no run of flow can show the
// fault: listings altered by hand, checked against a graph built here.
#include "flowdot/drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "flowdot/exit_codes.h"

namespace {

using flowdot::arc_state;
using flowdot::listed_arc;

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

flowdot::listing result(std::vector<listed_arc> arcs) {
  flowdot::listing l;
  l.program = flowdot::solver::flow;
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
    try {
      flowdot::with_listing(example(), result(c.arcs));
      ADD_FAILURE() << c.name << ": matched";
    } catch (const flowdot::match_error& error) {
      EXPECT_EQ(error.code, flowdot::exit_foreign_listing) << c.name;
      EXPECT_EQ(error.line, c.line) << c.name;
      EXPECT_NE(error.reason.find(c.reason_part), std::string::npos)
          << c.name << ": " << error.reason;
    }
  }
}

}  // namespace
