// velda3's search, checked without trusting it: every listed flow is verified
// from the matrix alone (bounds, balance, the count of entries in the base,
// isolation, the grid of the pass, the order of the listing).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/graph.h"
#include "common/graph_reader.h"
#include "common/solution.h"
#include "platform/console.h"
#include "tests/support/capture.h"
#include "tests/support/integer_listing.h"
#include "velda3/distinct.h"
#include "velda3/passes.h"
#include "velda3/search.h"

using namespace integer;
using namespace velda3;
namespace console = platform::console;

namespace {

struct arc {
  int from, to, lower, upper;
};

struct graph {
  int nodes;
  std::vector<int> supply;
  std::vector<arc> arcs;
};

using matrix = std::vector<std::vector<int>>;

struct listing {
  int pass;  // the pass number, from 1
  long number;
  matrix flow;
};

// The graph file text of g.
std::string file_text(const graph& g) {
  std::ostringstream text;
  text << g.nodes << "\n";
  for (int s : g.supply) text << s << "\n";
  for (const arc& a : g.arcs) {
    text << static_cast<char>('A' + a.from) << ' ' << static_cast<char>('A' + a.to) << " 1 "
         << a.lower << ' ' << a.upper << "\n";
  }
  return text.str();
}

// The state of a program that has just started, with g loaded and the
// driver's quantities worked out as the driver does; without checked, g need
// not pass the driver's checks (a test of imposta's bookkeeping alone).
void load(const graph& g, bool checked_by_driver = true) {
  platform::text_file fp(file_text(g));
  ASSERT_EQ(load_graph(fp, graph_layout::with_count).code, 0);
  load_result checked = check_limits();
  if (checked_by_driver) {
    ASSERT_EQ(checked.code, 0) << checked.error.reason;
  }
  std::memset(in_base, 0, sizeof in_base);
  base_arc = 0;
  count = 0;
  f_tot_max = positive_supply();
  d_k_max = widest_range();
  console::force_mode(console::mode::stream, false);
}

// The bounds of every pair below the node count; the later record holds.
std::vector<std::vector<arc>> bounds_of(const graph& g) {
  std::vector<std::vector<arc>> b(g.nodes, std::vector<arc>(g.nodes));
  for (int i = 0; i < g.nodes; ++i) {
    for (int j = 0; j < g.nodes; ++j) b[i][j] = {i, j, 0, 0};
  }
  for (const arc& a : g.arcs) {
    if (a.from < g.nodes && a.to < g.nodes) b[a.from][a.to] = a;
  }
  return b;
}

// Runs passes first to last (last: the driver's, d_k_max, when below 0) as
// the driver does and reads the blocks back.
std::vector<listing> run_passes(const graph& g, int first, int last = -1) {
  load(g);
  if (last < 0) last = d_k_max;
  std::string text = test_capture::captured_stdout([&] {
    for (int p = first; p <= last; ++p) {
      pass = static_cast<std::int16_t>(p);
      console::print("Passata %d\n", p);
      calcola(0);
    }
  });

  test_listing::listing read = test_listing::read_listing(text, g.nodes);
  EXPECT_EQ(read.fault, "");
  EXPECT_EQ(read.other_lines, 0) << "unexpected text in the listing";
  EXPECT_TRUE(read.blocks.empty() || read.header == "Soluzione N. ");
  std::vector<listing> found;
  for (test_listing::block& b : read.blocks) found.push_back({b.pass, b.number, std::move(b.flow)});
  return found;
}

// The step of a range at a pass, rounded half up in integers.
int grid_step(int range, int p) {
  if (range < 0) return 1;  // no value is tried; any step will do
  int step = (2 * range + p) / (2 * p);
  return step == 0 ? 1 : step;
}

// The choices of the search in the order it makes them: outflow of node n,
// its row right of the diagonal, its column below it, node after node.
std::vector<int> choice_key(const matrix& x) {
  int n = static_cast<int>(x.size());
  std::vector<int> key;
  for (int node = 0; node + 1 < n; ++node) {
    int out = 0;
    for (int j = 0; j < n; ++j) out += x[node][j];
    key.push_back(out);
    for (int j = node + 1; j < n; ++j) key.push_back(x[node][j]);
    for (int i = node + 1; i < n; ++i) key.push_back(x[i][node]);
  }
  return key;
}

// Checks one listed flow from scratch; gives a description of what is wrong,
// empty when nothing is.
std::string fault_of(const graph& g, const listing& l) {
  const matrix& x = l.flow;
  int n = g.nodes;
  auto b = bounds_of(g);
  int whole = 0;
  for (int s : g.supply) whole += s > 0 ? s : 0;
  auto extreme = [&](int v, int i, int j) {
    return (v == b[i][j].lower || v == b[i][j].upper) && v != whole;
  };
  std::ostringstream fault;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      if (i == j) {
        if (x[i][j] != 0) fault << "diagonal " << i << " not 0; ";
      } else if (x[i][j] < b[i][j].lower || x[i][j] > b[i][j].upper) {
        fault << "entry " << i << "," << j << " out of bounds; ";
      }
    }
  }
  for (int node = 0; node < n; ++node) {
    int balance = 0;
    for (int j = 0; j < n; ++j) balance += x[node][j] - x[j][node];
    if (balance != g.supply[node]) fault << "node " << node << " unbalanced; ";
  }
  // The count kept by the search: entries not extreme, less the pairs for
  // which 0, the starting value, is not extreme either.
  int in_base_count = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) in_base_count += !extreme(x[i][j], i, j) - !extreme(0, i, j);
  }
  if (in_base_count >= n) fault << "base count " << in_base_count << "; ";
  for (int node = 0; node < n; ++node) {
    bool touches = false;
    for (int i = 0; i < n; ++i) {
      touches = touches || !extreme(x[i][node], i, node) || !extreme(x[node][i], node, i);
    }
    if (!touches) fault << "node " << node << " isolated; ";
  }
  // Entries tried over their range lie on the grid of the pass; the last of
  // each row and column part takes the rest.
  auto on_grid = [&](int i, int j) {
    int step = grid_step(b[i][j].upper - b[i][j].lower, l.pass);
    if ((x[i][j] - b[i][j].lower) % step != 0) fault << "entry " << i << "," << j << " off grid; ";
  };
  for (int node = 0; node + 1 < n; ++node) {
    for (int other = node + 1; other + 1 < n; ++other) {
      on_grid(node, other);
      on_grid(other, node);
    }
  }
  return fault.str();
}

// Checks a whole run: numbering, every flow, order and distinctness within a
// pass. Gives the number of listings.
std::size_t check_run(const graph& g, int first) {
  std::vector<listing> found = run_passes(g, first);
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE("listing " + std::to_string(i + 1));
    EXPECT_EQ(found[i].number, static_cast<long>(i + 1));
    EXPECT_EQ(fault_of(g, found[i]), "");
    if (i > 0 && found[i].pass == found[i - 1].pass) {
      EXPECT_LT(choice_key(found[i - 1].flow), choice_key(found[i].flow));
    }
  }
  return found.size();
}

// A random graph: a few arcs with ranges up to widest and now and then a
// lower bound above 0, supplies from a flow within the bounds.
graph random_graph(std::mt19937& random, int nodes, int round, int widest = 4) {
  graph g{nodes, std::vector<int>(nodes), {}};
  int arc_count = nodes * nodes - static_cast<int>(random() % nodes);
  std::vector<std::vector<int>> chosen(nodes, std::vector<int>(nodes));
  for (int a = 0; a < arc_count; ++a) {
    int from = static_cast<int>(random() % nodes);
    int to = static_cast<int>(random() % nodes);
    int lower = random() % 6 == 0 ? 1 : 0;
    int upper = lower + static_cast<int>(random() % (widest + 1));
    if (round % 7 == 6 && a == 0) upper = lower - 1;  // admits no value
    // The driver refuses a loop whose bounds leave out 0 (LimitsOfTheLoops).
    if (from == to) {
      lower = std::min(lower, 0);
      upper = std::max(upper, 0);
    }
    g.arcs.push_back({from, to, lower, upper});
  }
  for (const arc& a : g.arcs) {
    if (a.from != a.to && a.upper >= a.lower) {
      chosen[a.from][a.to] = a.lower + static_cast<int>(random() % (a.upper - a.lower + 1));
    }
  }
  // Every fifth graph a circulation: all supplies 0.
  if (round % 5 != 4) {
    for (int i = 0; i < nodes; ++i) {
      for (int j = 0; j < nodes; ++j) {
        g.supply[i] += chosen[i][j];
        g.supply[j] -= chosen[i][j];
      }
    }
  }
  return g;
}

TEST(Passes, FirstPassFromTheSecondWord) {
  struct row {
    std::vector<std::string> words;  // after the program's name
    int first;
    int last = 5;  // d_k_max
  };
  const row table[] = {
      {{"g.txt"}, 2},
      // Without a word, a last pass shown as 0 is where the run starts; one
      // shown as -1 (every range 0) is below every pass that can run.
      {{"g.txt"}, 1, 1},
      {{"g.txt"}, 2, 0},
      {{"g.txt"}, 2, 2},
      {{"g.txt", "4"}, 5, 1},  // a word above the last pass runs none
      {{"g.txt", "0"}, 1, 0},
      {{"g.txt", "0"}, 1},
      {{"g.txt", "#3"}, 1},                    // no leading digits: 0
      {{"g.txt", "  7x"}, 8},                  // blanks skipped, digits up to the first other
      {{"g.txt", "-1"}, 0},                    // refused by the driver
      {{"g.txt", "32767"}, -32768},            // wraps in 16 bits: refused too
      {{"g.txt", "65537"}, 2},                 // only the low 16 bits count
      {{"g.txt", "99999999999999999999"}, 0},  // strtol's LONG_MAX, low bits 0xFFFF
  };
  for (const row& r : table) {
    d_k_max = static_cast<std::int16_t>(r.last);
    const char* word = r.words.size() > 1 ? r.words[1].c_str() : nullptr;
    EXPECT_EQ(first_pass(word), r.first)
        << (word != nullptr ? word : "no second word") << ", last pass " << r.last;
  }
}

TEST(Passes, WidestRangeAndPositiveSupplies) {
  // B->C is the widest range (7); a range below 0 and the pairs on nodes at or
  // above the count play no part.
  graph g{3, {5, -2, -3}, {{0, 1, 1, 4}, {1, 2, -2, 5}, {2, 0, 6, 1}, {0, 3, 0, 30}}};
  load(g);
  EXPECT_EQ(widest_range(), 7);
  EXPECT_EQ(positive_supply(), 5);
  graph none{2, {0, 0}, {{0, 1, 3, 3}}};
  load(none);
  EXPECT_EQ(widest_range(), 0);
  EXPECT_EQ(positive_supply(), 0);
}

TEST(Passes, LimitsOfTheLoops) {
  struct row {
    const char* text;
    int code, line;
    const char* reason;
  };
  const row table[] = {
      // Upper bound plus the step of pass 1, the whole range or 1.
      {"2\n0\n0\nA B 1 0 16383\n", 0, 0, ""},
      {"2\n0\n0\nA B 1 0 16384\n", 6, 4,
       "il limite superiore dell'arco AB (16384) sommato al passo della prima passata (16384) "
       "supera 32767"},
      {"2\n0\n0\nA B 1 32766 32766\n", 0, 0, ""},
      {"2\n0\n0\nA B 1 32767 32767\n", 6, 4,
       "il limite superiore dell'arco AB (32767) sommato al passo della prima passata (1) supera "
       "32767"},
      // A range below 0 still steps by 1.
      {"2\n0\n0\n\nB A 1 32767 5\n", 0, 0, ""},
      // Sums of upper bounds up to 32766.
      {"3\n0\n0\n0\nA B 1 10000 16000\nA C 1 10000 16767\n", 6, 6,
       "la somma dei limiti superiori degli archi uscenti da A (32767) supera 32766"},
      // The search keeps every loop at 0: bounds that leave out 0 are
      // refused, with the line of the loop's last record.
      {"2\n0\n0\nB B 1 0 2\nA A 1 -3 0\n", 0, 0, ""},
      {"2\n0\n0\nB B 1 1 2\nA B 1 0 2\n", 6, 4,
       "l'anello BB (un arco da un nodo a se stesso) porta sempre 0, fuori dai suoi limiti da 1 "
       "a 2"},
      {"2\n0\n0\nA A 1 0 2\n\nA A 1 -3 -1\n", 6, 6,
       "l'anello AA (un arco da un nodo a se stesso) porta sempre 0, fuori dai suoi limiti da -3 "
       "a -1"},
      {"2\n0\n0\nB B 1 0 -1\n", 6, 4,
       "l'anello BB (un arco da un nodo a se stesso) porta sempre 0, fuori dai suoi limiti da 0 "
       "a -1"},
      // A loop on a letter beyond the count is no loop of the graph.
      {"2\n0\n0\nC C 1 1 2\n", 0, 0, ""},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.text);
    platform::text_file fp(r.text);
    ASSERT_EQ(load_graph(fp, graph_layout::with_count).code, 0);
    load_result checked = check_limits();
    EXPECT_EQ(checked.code, r.code);
    EXPECT_EQ(checked.error.line, r.line);
    EXPECT_EQ(checked.error.reason, r.reason);
  }
}

TEST(Step, RoundsTheRangeOverThePassHalfUpAndNeverGivesZero) {
  struct row {
    int range;
    int steps[7];  // passes 1 to 7
  };
  const row table[] = {
      {0, {1, 1, 1, 1, 1, 1, 1}},
      {3, {3, 2, 1, 1, 1, 1, 1}},
      {5, {5, 3, 2, 1, 1, 1, 1}},
      {10, {10, 5, 3, 3, 2, 2, 1}},
  };
  for (const row& r : table) {
    for (int p = 1; p <= 7; ++p) {
      pass = static_cast<std::int16_t>(p);
      EXPECT_EQ(var_step(7, static_cast<std::int16_t>(7 + r.range)), r.steps[p - 1])
          << "range " << r.range << " pass " << p;
    }
  }
  // The same rounding over a sweep, from negative lower bounds too; at the
  // pass numbered by the widest range every range takes step 1.
  for (int p = 1; p <= 200; ++p) {
    pass = static_cast<std::int16_t>(p);
    for (int range = 0; range <= 400; ++range) {
      ASSERT_EQ(var_step(-100, static_cast<std::int16_t>(-100 + range)), grid_step(range, p))
          << "range " << range << " pass " << p;
      if (range <= p) {
        ASSERT_EQ(var_step(0, static_cast<std::int16_t>(range)), 1);
      }
    }
  }
  // Widest 16-bit range and pass.
  pass = 1;
  EXPECT_EQ(var_step(-32767, 0), 32767);
  pass = 32767;
  EXPECT_EQ(var_step(-32767, 0), 1);
}

TEST(Base, ExtremeValuesAreTheBoundsExceptTheWholeFlow) {
  graph g{3, {4, 0, -4}, {{0, 1, 0, 3}, {0, 2, 1, 4}, {1, 2, 0, 5}}};
  load(g);
  EXPECT_EQ(f_tot_max, 4);
  struct row {
    int i, j, val, extreme;
  };
  const row table[] = {
      {0, 1, 0, 1}, {0, 1, 3, 1}, {0, 1, 2, 0},
      {0, 2, 1, 1}, {0, 2, 4, 0},  // the whole flow at the upper bound
      {0, 2, 0, 0},                // outside the bounds
      {1, 0, 0, 1},                // a pair without a record
      {1, 2, 4, 0}, {1, 2, 5, 1},
  };
  for (const row& r : table) {
    EXPECT_EQ(is_estremo(static_cast<std::int16_t>(r.val), static_cast<std::int16_t>(r.i),
                         static_cast<std::int16_t>(r.j)),
              r.extreme)
        << r.i << "," << r.j << " = " << r.val;
  }
  // With all supplies 0 the value 0 is never extreme.
  load({2, {0, 0}, {{0, 1, 0, 2}}});
  EXPECT_EQ(is_estremo(0, 0, 1), 0);
  EXPECT_EQ(is_estremo(2, 0, 1), 1);
}

TEST(Base, CountFollowsTheStoresWithoutEverBeingRecomputed) {
  graph g{4,
          {2, 1, -1, -2},
          {{0, 1, 1, 3}, {0, 3, 0, 2}, {1, 2, 2, 2}, {2, 3, 0, 4}, {3, 3, 1, 2}, {1, 0, 0, 3}}};
  load(g, false);
  auto b = bounds_of(g);
  auto not_extreme = [&](int v, int i, int j) {
    return (v != b[i][j].lower && v != b[i][j].upper) || v == 3;
  };
  std::mt19937 random(7);
  std::vector<std::vector<bool>> stored(4, std::vector<bool>(4));
  for (int round = 0; round < 2000; ++round) {
    int i = static_cast<int>(random() % 4);
    int j = static_cast<int>(random() % 4);
    int v = static_cast<int>(random() % 6) - 1;
    if (round % 97 == 0) {
      azzera_sub_mat(static_cast<std::int16_t>(i));
      for (int r = i; r < 4; ++r) {
        for (int s = i; s < 4; ++s) {
          stored[r][s] = true;
          ASSERT_EQ(x[r][s], 0);
        }
      }
    } else {
      imposta(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j),
              static_cast<std::int16_t>(v));
      stored[i][j] = true;
      ASSERT_EQ(x[i][j], v);
    }
    int expected = 0;
    for (int r = 0; r < 4; ++r) {
      for (int s = 0; s < 4; ++s) {
        expected += not_extreme(x[r][s], r, s) - not_extreme(0, r, s);
        ASSERT_EQ(in_base[r][s], stored[r][s] && not_extreme(x[r][s], r, s)) << r << "," << s;
      }
    }
    ASSERT_EQ(base_arc, expected) << "after round " << round;
  }
  // Isolation reads in_base alone, row and column of the node.
  std::memset(in_base, 0, sizeof in_base);
  EXPECT_EQ(is_isolato(2), 1);
  in_base[3][2] = 1;
  EXPECT_EQ(is_isolato(2), 0);
  EXPECT_EQ(is_isolato(3), 0);
  EXPECT_EQ(is_isolato(1), 1);
  in_base[1][0] = 1;
  EXPECT_EQ(is_isolato(1), 0);
}

// Standard input replaced by a pipe holding the given keys, for as long as
// the object lives; the stop-key test is switched on.
class keys_on_stdin {
 public:
  explicit keys_on_stdin(const std::string& keys) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    EXPECT_EQ(write(ends[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(ends[1]);
    saved_ = dup(STDIN_FILENO);
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    console::begin_keys();
  }
  ~keys_on_stdin() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  // The keys not read yet.
  std::size_t left() {
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
    char buffer[256];
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }

 private:
  int saved_;
};

TEST(StopKey, EveryStoreOfTheClearingReadsOneKey) {
  // A block of 4 by 4 entries, full of values, cleared with 20 keys waiting:
  // one key is read after each of the 16 stores, and every entry is 0 with
  // the bookkeeping in step.
  graph g{4, {0, 0, 0, 0}, {{0, 1, 0, 3}, {1, 2, 1, 3}, {2, 3, 0, 2}, {3, 0, 0, 3}}};
  load(g);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      imposta(static_cast<std::int16_t>(i), static_cast<std::int16_t>(j),
              static_cast<std::int16_t>(1 + (i + j) % 3));
    }
  }
  ASSERT_NE(base_arc, 0);
  keys_on_stdin keys(std::string(20, 'x'));
  azzera_sub_mat(0);
  EXPECT_EQ(keys.left(), 4u);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(x[i][j], 0) << i << "," << j;
      // All supplies are 0, so the value 0 is never extreme.
      EXPECT_EQ(in_base[i][j], 1) << i << "," << j;
    }
  }
  // Back to the count of a matrix all zero.
  EXPECT_EQ(base_arc, 0);
}

TEST(StopKey, EveryStoreOfTheWalkReadsOneKey) {
  graph g{3, {4, 0, -4}, {{0, 1, 0, 3}, {1, 2, 0, 5}, {0, 2, 1, 4}}};
  load(g);
  keys_on_stdin keys(std::string(5, 'q'));
  imposta(0, 1, 2);
  imposta(0, 2, 2);
  imposta(1, 2, 2);
  EXPECT_EQ(keys.left(), 2u);
}

TEST(StopKeyDeathTest, EscapeAfterOtherKeysEndsTheClearingWithCode5) {
  graph g{3, {4, 0, -4}, {{0, 1, 0, 3}, {1, 2, 0, 5}, {0, 2, 1, 4}}};
  load(g);
  EXPECT_EXIT(
      {
        keys_on_stdin keys("ab\x1b");
        console::force_mode(console::mode::stream, false);
        azzera_sub_mat(0);
      },
      ::testing::ExitedWithCode(5), "");
}

TEST(Listing, WorkedExampleOverItsFourPasses) {
  graph g{3, {4, 0, -4}, {{0, 1, 0, 3}, {1, 2, 0, 5}, {0, 2, 1, 4}}};
  std::vector<listing> found = run_passes(g, 2);
  ASSERT_EQ(d_k_max, 5);
  const matrix a = {{0, 2, 2}, {0, 0, 2}, {0, 0, 0}};
  const matrix b = {{0, 1, 3}, {0, 0, 1}, {0, 0, 0}};
  const std::vector<std::pair<int, matrix>> expected = {{2, a}, {3, b}, {3, a}, {4, b},
                                                        {4, a}, {5, b}, {5, a}};
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(found[i].pass, expected[i].first);
    EXPECT_EQ(found[i].flow, expected[i].second);
  }
  // The same run again, straight after: each pass starts from what the
  // previous one left, and the numbering does not restart inside a run.
  EXPECT_EQ(run_passes(g, 2).size(), 7u);
}

TEST(Listing, EveryListedFlowPassesTheChecksOnRandomGraphs) {
  std::mt19937 random(3);
  std::size_t total = 0;
  for (int round = 0; round < 70; ++round) {
    int nodes = 2 + round % 3;  // 2 to 4
    graph g = random_graph(random, nodes, round);
    SCOPED_TRACE("round " + std::to_string(round) + "\n" + file_text(g));
    total += check_run(g, 1);
  }
  // Enough listings for the checks to mean something.
  EXPECT_GT(total, 200u);
}

TEST(Listing, FiveNodesWithWiderRanges) {
  std::mt19937 random(11);
  std::size_t total = 0;
  for (int round = 0; round < 4; ++round) {
    graph g = random_graph(random, 5, round);
    SCOPED_TRACE("round " + std::to_string(round) + "\n" + file_text(g));
    total += check_run(g, 1);
  }
  EXPECT_GT(total, 100u);
}

TEST(Listing, OneNodeListsNothing) {
  EXPECT_TRUE(run_passes({1, {0}, {{0, 0, 0, 4}}}, 1, 4).empty());
}

TEST(Listing, PairWithoutValuesStopsEveryBranch) {
  // As a middle entry (A->B) and as the last entry of a row (A->C).
  const arc bad[] = {{0, 1, 3, 1}, {0, 2, 4, 1}};
  for (const arc& a : bad) {
    graph g{3, {4, 0, -4}, {{0, 1, 0, 3}, {1, 2, 0, 5}, {0, 2, 1, 4}}};
    g.arcs.push_back(a);
    EXPECT_TRUE(run_passes(g, 1, 5).empty()) << a.from << "->" << a.to;
  }
}

// The count of distinct flows against a set of the flows themselves, after
// every listing of whole runs (so for a run stopped by ESC at any listing as
// well), from several first passes.
struct distinct_totals {
  std::size_t listings = 0, repeated = 0;
  // Flows a pass lists although an earlier pass of the same run, on whose
  // grid they lie, did not: the pruning of that pass saw other entries.
  std::size_t off_path = 0;
  std::size_t bytes_kept = 0, distinct = 0;
};

// The listing handed to counted as the program hands it a listed flow.
bool first_listing_of(listed_flows& counted, const listing& one) {
  std::int16_t m[MAX_NODI][MAX_NODI] = {};
  for (std::size_t i = 0; i < one.flow.size(); ++i) {
    for (std::size_t j = 0; j < one.flow.size(); ++j) {
      m[i][j] = static_cast<std::int16_t>(one.flow[i][j]);
    }
  }
  return counted.first_listing(m, one.pass);
}

void check_distinct(const graph& g, int first, distinct_totals& totals) {
  std::vector<listing> found = run_passes(g, first);
  auto b = bounds_of(g);
  listed_flows counted;
  std::set<matrix> seen;
  std::vector<std::set<matrix>> by_pass(static_cast<std::size_t>(d_k_max) + 2);
  for (std::size_t l = 0; l < found.size(); ++l) {
    const listing& one = found[l];
    bool first_time = seen.insert(one.flow).second;
    ASSERT_EQ(first_listing_of(counted, one), first_time)
        << "listing " << l + 1 << " of pass " << one.pass;
    by_pass[static_cast<std::size_t>(one.pass)].insert(one.flow);
    totals.repeated += first_time ? 0 : 1;
  }
  for (int p = first; p <= d_k_max; ++p) {
    for (const matrix& x_p : by_pass[static_cast<std::size_t>(p)]) {
      for (int q = first; q < p; ++q) {
        bool on_grid = true;
        for (int n = 0; n + 1 < g.nodes; ++n) {
          for (int h = n + 1; h + 1 < g.nodes; ++h) {
            for (auto [i, j] : {std::pair{n, h}, std::pair{h, n}}) {
              int step = grid_step(b[i][j].upper - b[i][j].lower, q);
              on_grid = on_grid && (x_p[i][j] - b[i][j].lower) % step == 0;
            }
          }
        }
        if (on_grid && by_pass[static_cast<std::size_t>(q)].count(x_p) == 0) ++totals.off_path;
      }
    }
  }
  totals.listings += found.size();
  totals.bytes_kept += counted.bytes_kept();
  totals.distinct += seen.size();
}

TEST(Distinct, CountsEveryFlowOnceAtItsFirstListing) {
  distinct_totals totals;
  // The worked example, and the shape of bench/velda3.sh on five nodes.
  check_distinct({3, {4, 0, -4}, {{0, 1, 0, 3}, {1, 2, 0, 5}, {0, 2, 1, 4}}}, 1, totals);
  graph bench{5, {4, 0, 0, 0, -4}, {}};
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      if (i != j && (6 * i + j) % 4 != 0) bench.arcs.push_back({i, j, 0, 4 + (3 * i + 5 * j) % 5});
    }
  }
  for (int first : {1, 2, 4}) check_distinct(bench, first, totals);
  // Random graphs of 3 to 6 nodes, tight and wide bounds, first passes from 1.
  std::mt19937 random(29);
  for (int round = 0; round < 90; ++round) {
    int nodes = 3 + round % 3 + (round % 10 == 9 ? 1 : 0);
    int widest = round % 4 == 0 ? 1 : (round % 4 == 1 ? 4 : 9);
    if (nodes == 6) widest = 3;
    graph g = random_graph(random, nodes, round, widest);
    SCOPED_TRACE("round " + std::to_string(round) + "\n" + file_text(g));
    check_distinct(g, 1 + round % 3, totals);
  }
  // The runs repeat flows, and list some that an earlier pass with them on its
  // grid did not: what the grids alone cannot tell.
  EXPECT_GT(totals.listings, 20000u);
  EXPECT_GT(totals.repeated, totals.listings / 2);
  EXPECT_GT(totals.off_path, 50u);
  // A few bytes a flow kept.
  EXPECT_LE(totals.bytes_kept, 16 * totals.distinct);
}

TEST(Distinct, PassesThatTryTheSameValuesListOnlyRepeats) {
  // Ranges 2 and 3: from pass 3 on every step is 1, so passes 3 to 6 list
  // the same flows; two nodes try no entry over its range, and every pass is
  // the first one again.
  graph g{4,
          {3, 0, 0, -3},
          {{0, 1, 0, 3},
           {1, 2, 0, 2},
           {2, 3, 0, 3},
           {0, 2, 1, 3},
           {1, 3, 0, 2},
           {0, 3, 0, 6},
           {2, 1, 0, 2}}};
  std::vector<listing> found = run_passes(g, 1);
  ASSERT_EQ(d_k_max, 6);
  listed_flows counted;
  std::size_t after_third = 0;
  for (const listing& one : found) {
    bool first_time = first_listing_of(counted, one);
    if (one.pass > 3) {
      EXPECT_FALSE(first_time);
      ++after_third;
    }
  }
  EXPECT_GT(after_third, 10u);
  std::vector<listing> two = run_passes({2, {2, -2}, {{0, 1, 0, 5}, {1, 0, 0, 5}}}, 1);
  listed_flows two_counted;
  std::size_t new_flows = 0;
  for (const listing& one : two) {
    new_flows += first_listing_of(two_counted, one) ? 1 : 0;
  }
  EXPECT_GT(new_flows, 0u);
  EXPECT_EQ(new_flows * 5, two.size());
}

}  // namespace
