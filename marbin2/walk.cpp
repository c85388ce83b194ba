// What both walks share: the candidate matrix, the count of chosen pairs, and
// the tree test's tables and listing.
#include <cstring>

#include "common/solution.h"
#include "marbin2/search.h"
#include "marbin2/tree.h"

namespace marbin2 {

using namespace integer;

std::int16_t a[MAX_NODI][MAX_NODI];
std::int16_t base_arc;

std::int16_t sol[MAX_NODI][MAX_NODI];
std::uint64_t sets_tested;

namespace {

// "Spanning tree N. %ld\n\n" from row 3.
constexpr solution_block block = {3, "Spanning tree N. ", "\n\n", sol};

}  // namespace

void build_candidates() {
  std::memset(a, 0, sizeof a);
  for (int i = 0; i < nnodi; ++i) {
    for (int j = 0; j < nnodi; ++j) {
      if (k[i][j][1] > 0) {
        a[i][j] = 1;
        a[j][i] = 1;
      }
    }
  }
  base_arc = 0;
}

void print_tree() { stampa_risultato(block); }

}  // namespace marbin2
