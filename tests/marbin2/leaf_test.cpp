// The leaf finder of the plain walk's tree test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "common/graph.h"
#include "marbin2/plain_tree.h"

using namespace integer;
using namespace marbin2::plain;

namespace {

TEST(Marbin2PlainTree, LeafFinderTakesTheLowestNodeWithOnePair) {
  struct test_case {
    const char* name;
    std::vector<std::pair<int, int>> pairs;  // pairs i < j left in tmp
    int found, testa, vicino;
  };
  // In the third case node 0 has two pairs, so node 1 is the leaf, and its one pair stands at
  // tmp[0][1], in its column rather than its row.
  test_case cases[] = {
      {"path", {{0, 1}, {1, 2}}, 1, 0, 1},
      {"pair found in the column", {{1, 2}, {0, 2}}, 1, 0, 2},
      {"node 0 with two pairs is passed over", {{0, 1}, {0, 2}}, 1, 1, 0},
      {"only a higher node is a leaf", {{0, 1}, {0, 2}, {1, 2}, {2, 3}}, 1, 3, 2},
      {"cycle", {{0, 1}, {1, 2}, {0, 2}}, 0, 0, 0},
      {"nothing left", {}, 0, 0, 0},
  };
  // With four nodes, node 3 has no pair in the cycle case, which checks that a node without pairs
  // is not taken for a leaf.
  nnodi = 4;
  for (const test_case& t : cases) {
    SCOPED_TRACE(t.name);
    for (auto& row : tmp) std::fill(std::begin(row), std::end(row), 0);
    for (auto [i, j] : t.pairs) tmp[i][j] = 1;
    // No case expects -1, so an output left unwritten on success fails the comparison.
    std::int16_t testa = -1, vicino = -1;
    int found = trova_nodo_testa(&testa, &vicino);
    EXPECT_EQ(found, t.found);
    if (found) {
      EXPECT_EQ(testa, t.testa);
      EXPECT_EQ(vicino, t.vicino);
    }
  }
}

}  // namespace
