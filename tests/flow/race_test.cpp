// flow -r on one core and on eight gives one listing, byte for byte, with and
// without -p, on graphs with many optimal flows: where the engines race (few
// nodes with a supply, 5,000 arcs or more), whichever finishes first, the
// answer listed is the canonical one; where the network simplex method runs
// alone (many nodes with a supply), on any number of cores. The program runs as a process, the
// cores capped by -t and by FLOW_THREADS.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process.h"

namespace {

// A DIMACS file of the nodes' supplies and the arcs (tail, head, lower,
// upper, cost), nodes from 1.
std::string dimacs(const std::vector<long long>& supply,
                   const std::vector<std::vector<long long>>& arcs) {
  std::string text =
      "p min " + std::to_string(supply.size()) + " " + std::to_string(arcs.size()) + "\n";
  for (std::size_t v = 0; v < supply.size(); ++v) {
    if (supply[v] != 0)
      text += "n " + std::to_string(v + 1) + " " + std::to_string(supply[v]) + "\n";
  }
  for (const auto& a : arcs) {
    text += "a " + std::to_string(a[0]) + " " + std::to_string(a[1]) + " " + std::to_string(a[2]) +
            " " + std::to_string(a[3]) + " " + std::to_string(a[4]) + "\n";
  }
  return text;
}

// Sources joined to every sink at one cost: every flow that meets the
// supplies is optimal.
std::string tied_transportation(int sources, long long cost) {
  std::vector<long long> supply(static_cast<std::size_t>(2 * sources), 0);
  std::vector<std::vector<long long>> arcs;
  for (int s = 0; s < sources; ++s) {
    supply[static_cast<std::size_t>(s)] = 1 + s % 7;
    supply[static_cast<std::size_t>(2 * sources - 1 - s)] = -(1 + s % 7);
    for (int t = sources; t < 2 * sources; ++t) arcs.push_back({s + 1, t + 1, 0, 5, cost});
  }
  return dimacs(supply, arcs);
}

// A square grid, arcs both ways between neighbours at costs of 1 or 2 by
// position, lower bounds of 1 on some: sources in every fourth row of the
// first column, sinks in the last, rows reversed, and shortest paths tied
// many ways.
std::string tied_grid(int side) {
  const auto node = [side](int row, int column) { return row * side + column + 1; };
  std::vector<long long> supply(static_cast<std::size_t>(side * side), 0);
  std::vector<std::vector<long long>> arcs;
  for (int row = 0; row < side; ++row) {
    if (row % 4 == 0) {
      supply[static_cast<std::size_t>(node(row, 0) - 1)] = 12;
      supply[static_cast<std::size_t>(node(side - 1 - row, side - 1) - 1)] = -12;
    }
    for (int column = 0; column < side; ++column) {
      const long long cost = 1 + (row + column) % 2;
      const long long lower = (row * 7 + column) % 11 == 0 ? 1 : 0;
      if (column + 1 < side) {
        arcs.push_back({node(row, column), node(row, column + 1), lower, 6, cost});
        arcs.push_back({node(row, column + 1), node(row, column), 0, 6, cost});
      }
      if (row + 1 < side) {
        arcs.push_back({node(row, column), node(row + 1, column), 0, 6, cost});
        arcs.push_back({node(row + 1, column), node(row, column), 0, 6, cost});
      }
    }
  }
  return dimacs(supply, arcs);
}

// Two rows of columns columns, arcs both ways between neighbours at cost 1:
// 30 units from the first node of the first row to the last of the second
// cross between the rows at any column, one optimal flow a column. The
// cost scaling method tends to finish first here, with another optimum than
// the network simplex method's.
std::string two_long_rows(int columns) {
  const auto node = [columns](int row, int column) { return row * columns + column + 1; };
  std::vector<long long> supply(static_cast<std::size_t>(2 * columns), 0);
  supply.front() = 30;
  supply.back() = -30;
  std::vector<std::vector<long long>> arcs;
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < 2; ++row) {
      if (column + 1 < columns) {
        arcs.push_back({node(row, column), node(row, column + 1), 0, 40, 1});
        arcs.push_back({node(row, column + 1), node(row, column), 0, 40, 1});
      }
    }
    arcs.push_back({node(0, column), node(1, column), 0, 40, 1});
    arcs.push_back({node(1, column), node(0, column), 0, 40, 1});
  }
  return dimacs(supply, arcs);
}

// An assignment of as many people as tasks at costs of 0 to 2: ties in
// every row.
std::string tied_assignment(int people) {
  std::vector<long long> supply(static_cast<std::size_t>(2 * people), 0);
  std::vector<std::vector<long long>> arcs;
  for (int p = 0; p < people; ++p) {
    supply[static_cast<std::size_t>(p)] = 1;
    supply[static_cast<std::size_t>(people + p)] = -1;
    for (int t = 0; t < people; ++t) arcs.push_back({p + 1, people + t + 1, 0, 1, (p * t) % 3 - 1});
  }
  return dimacs(supply, arcs);
}

test_process::result flow_run(const std::string& graph, const std::vector<std::string>& options,
                              const std::string& threads_variable) {
  test_process::run_options run;
  run.files["graph.min"] = graph;
  run.args = {"graph.min"};
  run.args.insert(run.args.end(), options.begin(), options.end());
  run.seconds = 120;
  if (!threads_variable.empty()) {
    run.args.insert(run.args.begin(), {"FLOW_THREADS=" + threads_variable, FLOW_PROGRAM});
    return test_process::run("/usr/bin/env", run);
  }
  return test_process::run(FLOW_PROGRAM, run);
}

TEST(NetworkRace, OneListingOnOneCoreAndOnEight) {
  struct test_case {
    const char* name;
    std::string graph;
  };
  const test_case cases[] = {
      {"transportation at one cost", tied_transportation(80, 4)},
      {"transportation at one negative cost", tied_transportation(75, -3)},
      {"grid of tied paths with lower bounds", tied_grid(40)},
      {"assignment with ties", tied_assignment(80)},
      {"two long rows", two_long_rows(3000)},
  };
  for (const test_case& c : cases) {
    for (const bool potentials : {false, true}) {
      std::vector<std::string> one = {"-r", "-t1"}, eight = {"-r", "-t8"}, by_variable = {"-r"};
      if (potentials) {
        for (auto* options : {&one, &eight, &by_variable}) options->push_back("-p");
      }
      const test_process::result alone = flow_run(c.graph, one, "");
      ASSERT_EQ(alone.status, 0) << c.name << alone.err;
      ASSERT_NE(alone.out.find("Costo:"), std::string::npos) << c.name;
      const test_process::result raced = flow_run(c.graph, eight, "");
      EXPECT_EQ(raced.status, 0) << c.name;
      EXPECT_EQ(raced.out, alone.out) << c.name << " -p " << potentials;
      const test_process::result from_variable = flow_run(c.graph, by_variable, "8");
      EXPECT_EQ(from_variable.status, 0) << c.name;
      EXPECT_EQ(from_variable.out, alone.out) << c.name << " -p " << potentials;
    }
  }
}

}  // namespace
