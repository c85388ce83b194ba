// velda2's search against an independent enumeration of all feasible flows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#include "platform/console.h"
#include "tests/support/capture.h"
#include "tests/support/integer_listing.h"
#include "velda2/search.h"

using namespace integer;
using namespace velda2;
namespace console = platform::console;

namespace {

using matrix = std::array<std::array<int, 5>, 5>;

struct arc {
  int from, to, lower, upper;
};

// Runs the search on the graph and reads the listed flows back from its output.
std::vector<matrix> listed_flows(const std::array<int, 5>& supply, const std::vector<arc>& arcs) {
  std::ostringstream text;
  for (int s : supply) text << s << "\n";
  for (const arc& a : arcs) {
    text << static_cast<char>('A' + a.from) << static_cast<char>('A' + a.to) << " 1 " << a.lower
         << " " << a.upper << "\n";
  }
  platform::text_file fp(text.str());
  EXPECT_EQ(load_graph(fp, graph_layout::five_nodes).code, 0);
  EXPECT_EQ(set_bound_sums(upper_bound_limit).code, 0);
  count = 0;

  console::force_mode(console::mode::stream, false);
  std::string listing = test_capture::captured_stdout([] { calcola(0); });

  test_listing::listing read = test_listing::read_listing(listing, 5);
  EXPECT_EQ(read.fault, "");
  EXPECT_EQ(read.other_lines, 0) << "unexpected text in the listing";
  std::vector<matrix> flows;
  for (const test_listing::block& b : read.blocks) {
    matrix m;
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) m[i][j] = b.flow[i][j];
    }
    flows.push_back(m);
  }
  return flows;
}

// The choices of the search, outermost first: the order of the listing.
std::vector<int> listing_key(const matrix& x) {
  auto out = [&](int n) {
    int sum = 0;
    for (int j = 0; j < 5; ++j) sum += x[n][j];
    return sum;
  };
  return {out(0),  x[0][0], x[0][1], x[0][2], x[0][3], x[1][0], x[2][0], x[3][0], out(1), x[1][1],
          x[1][2], x[1][3], x[2][1], x[3][1], out(2),  x[2][2], x[2][3], x[3][2], out(3), x[3][3]};
}

// Every flow within the bounds that balances every node, by brute force.
std::vector<matrix> all_flows(const std::array<int, 5>& supply, const std::vector<arc>& arcs) {
  // The later record of a pair holds; pairs without one are fixed at 0.
  std::array<std::array<arc, 5>, 5> bounds{};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) bounds[i][j] = {i, j, 0, 0};
  }
  for (const arc& a : arcs) bounds[a.from][a.to] = a;
  std::vector<arc> free;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (!(i == 4 && j == 4)) free.push_back(bounds[i][j]);
    }
  }
  std::vector<matrix> flows;
  matrix x{};
  auto walk = [&](auto& self, std::size_t at) -> void {
    if (at == free.size()) {
      for (int n = 0; n < 5; ++n) {
        int balance = 0;
        for (int j = 0; j < 5; ++j) balance += x[n][j] - x[j][n];
        if (balance != supply[n]) return;
      }
      flows.push_back(x);
      return;
    }
    const arc& a = free[at];
    for (int v = a.lower; v <= a.upper; ++v) {
      x[a.from][a.to] = v;
      self(self, at + 1);
    }
    x[a.from][a.to] = 0;
  };
  walk(walk, 0);
  std::sort(flows.begin(), flows.end(),
            [](const matrix& a, const matrix& b) { return listing_key(a) < listing_key(b); });
  return flows;
}

}  // namespace

TEST(Velda2Search, ListsEveryFeasibleFlowOnceInTheOrderOfItsChoices) {
  std::mt19937 random(2024);
  std::size_t total = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A few arcs with small ranges, self-loops on A to D included; E to E is
    // never set by the search and is left out.
    std::vector<arc> arcs;
    int arc_count = 6 + static_cast<int>(random() % 6);
    for (int a = 0; a < arc_count; ++a) {
      int from = static_cast<int>(random() % 5);
      int to = static_cast<int>(random() % 5);
      if (from == 4 && to == 4) continue;
      int lower = static_cast<int>(random() % 2);
      int upper = lower + static_cast<int>(random() % 4);
      // Now and then an arc whose bounds admit no flow at all.
      if (round % 10 == 9 && a == 0) upper = lower - 1;
      arcs.push_back({from, to, lower, upper});
    }
    // Supplies from a flow inside the bounds, so most graphs have solutions.
    std::array<int, 5> supply{};
    std::array<std::array<int, 5>, 5> chosen{};
    for (const arc& a : arcs) {
      chosen[a.from][a.to] =
          a.upper >= a.lower ? a.lower + static_cast<int>(random() % (a.upper - a.lower + 1)) : 0;
    }
    for (int i = 0; i < 5; ++i) {
      for (int j = 0; j < 5; ++j) {
        supply[i] += chosen[i][j];
        supply[j] -= chosen[i][j];
      }
    }
    std::vector<matrix> expected = all_flows(supply, arcs);
    std::vector<matrix> listed = listed_flows(supply, arcs);
    EXPECT_EQ(listed, expected);
    total += expected.size();
  }
  // The graphs are dense enough for the comparison to mean something.
  EXPECT_GT(total, 150u);
}

TEST(Velda2Search, EdgeCasesOfTheListing) {
  // Five zero supplies and no arcs: the all-zero flow, once.
  EXPECT_EQ(listed_flows({0, 0, 0, 0, 0}, {}).size(), 1u);
  // Supplies that do not sum to zero: nothing.
  EXPECT_TRUE(listed_flows({1, 0, 0, 0, 0}, {{0, 1, 0, 5}}).empty());
  // A lower bound above the upper bound: nothing.
  EXPECT_TRUE(listed_flows({0, 0, 0, 0, 0}, {{0, 1, 2, 1}}).empty());
  // Two opposite arcs: both at 0, then both at 1.
  std::vector<matrix> flows = listed_flows({0, 0, 0, 0, 0}, {{0, 1, 0, 1}, {1, 0, 0, 1}});
  ASSERT_EQ(flows.size(), 2u);
  EXPECT_EQ(flows[0][0][1] + flows[0][1][0], 0);
  EXPECT_EQ(flows[1][0][1], 1);
  EXPECT_EQ(flows[1][1][0], 1);
  // A self-loop on D triples the listing; one on E is never tried.
  EXPECT_EQ(listed_flows({1, -1, 0, 0, 0}, {{0, 1, 0, 1}, {3, 3, 0, 2}}).size(), 3u);
  flows = listed_flows({1, -1, 0, 0, 0}, {{0, 1, 0, 1}, {4, 4, 1, 2}});
  ASSERT_EQ(flows.size(), 1u);
  EXPECT_EQ(flows[0][4][4], 0);
}

TEST(Velda2Search, PartsTooLongToListAreSpreadEntryByEntry) {
  // Node A's outflows and row part come in some 370,000 ways, and the
  // column of node A takes 100 in some 90,000 ways: more than one list
  // holds. Both listings as the brute force gives them.
  struct graph {
    std::array<int, 5> supply;
    std::vector<arc> arcs;
  };
  const graph graphs[] = {
      {{20, -5, -5, -5, -5},
       {{0, 0, 0, 12}, {0, 1, 0, 12}, {0, 2, 0, 12}, {0, 3, 0, 12}, {0, 4, 0, 12}, {1, 2, 0, 3}}},
      {{-100, 25, 25, 25, 25},
       {{1, 0, 0, 50}, {2, 0, 0, 50}, {3, 0, 0, 50}, {4, 0, 0, 50}, {1, 2, 0, 2}, {3, 4, 0, 1}}},
  };
  for (const graph& g : graphs) {
    std::vector<matrix> expected = all_flows(g.supply, g.arcs);
    EXPECT_GT(expected.size(), 5u);
    EXPECT_EQ(listed_flows(g.supply, g.arcs), expected);
  }
}

namespace {

// A block as block's texts, "%ld" and "%d\t" print it.
std::string formatted_block(const solution_block& block, long number, int size) {
  std::string text =
      std::string(block.before_count) + std::to_string(number) + std::string(block.after_count);
  for (int i = 0; i < size; ++i) {
    for (int j = 0; j < size; ++j) text += std::to_string(x[i][j]) + "\t";
    text += "\n";
  }
  return text + "\n";
}

}  // namespace

TEST(SolutionBlock, SameBytesAsFormattingEveryEntry) {
  // Blocks that change a few entries at a time, among single digits (written
  // several at a time) and wider or negative values (patched in the kept
  // text, or formatted again when a width changes); counts that gain a digit,
  // wrap past the largest and start again; smaller matrices; now and then a
  // header that is not plain ASCII, which is not kept as text.
  const solution_block plain = {10, "Soluzione N. ", "\n\n", x};
  const solution_block accented = {3, "Soluzione n\x85 ", ":\n\n", x};
  std::mt19937 random(7);
  const std::int16_t values[] = {0,  1,  2,   5,  9,  0,   3,     7,     10,
                                 11, 99, 100, -1, -9, -10, 12345, 32767, -32768};
  struct step {
    int at;      // block number in the sequence
    long count;  // count before the block, or -1 to keep it
    int size;    // nnodi from this block on
  };
  const step steps[] = {{0, 0, 5},    {300, 995, 5}, {600, 99998, 3}, {900, INT_MAX - 2, 5},
                        {1200, 0, 1}, {1500, 9, 4},  {1800, -1, 5}};
  std::string expected;
  console::force_mode(console::mode::stream, false);
  std::string written = test_capture::captured_stdout([&] {
    std::size_t next = 0;
    for (int block_number = 0; block_number < 2400; ++block_number) {
      if (next < std::size(steps) && steps[next].at == block_number) {
        if (steps[next].count >= 0) count = static_cast<std::int32_t>(steps[next].count);
        nnodi = static_cast<std::int16_t>(steps[next].size);
        ++next;
      }
      // Mostly single digits for a while, then any value.
      int changes = 1 + static_cast<int>(random() % 3);
      for (int c = 0; c < changes; ++c) {
        std::size_t pick = random() % (block_number % 600 < 300 ? 8 : std::size(values));
        x[random() % 5][random() % 5] = values[pick];
      }
      const solution_block& block = block_number % 500 < 450 ? plain : accented;
      stampa_risultato(block);
      expected += formatted_block(block, count, nnodi);
    }
  });
  nnodi = MAX_NODI;
  EXPECT_EQ(written, expected);
  EXPECT_NE(expected.find("Soluzione N. -2147483648\n"), std::string::npos);
}
