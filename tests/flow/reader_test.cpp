// Loading flow's graph file: counts, the phase-I tableau, the files the
// model cannot hold, the budget of the numbers kept, and the sizing of the
// blocks.
#include "flow/dense/passes.h"
#include "flow/shared/exit_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flow/dense/load.h"
#include "flow/shared/tolerance.h"
#include "test_model.h"

namespace flow {

namespace {

const char* const example = "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n";

struct eps_guard {
  double saved = eps;
  ~eps_guard() { eps = saved; }
};

}  // namespace

TEST(FlowReader, ExampleBuildsThePhaseOneTableau) {
  loaded_model model = load_model(example);
  ASSERT_EQ(model.result.code, 0) << model.result.error.reason;
  EXPECT_EQ(model.counts.n, 3);
  EXPECT_EQ(model.counts.s_plus, 4.0);
  EXPECT_EQ(model.counts.p, 3);
  EXPECT_EQ(model.counts.q, 1);
  ASSERT_EQ(model.m, 3);
  ASSERT_EQ(model.N, 7);
  const std::vector<std::vector<double>> expected = {
      {1, 0, 1, 0, 1, 0, 0, 4},
      {-1, 1, 0, 0, 0, 1, 0, 0},
      {1, 0, 0, 0.1, 0, 0, 1, 3},
      {0, 0, 0, 0, 1, 1, 1, 0},
  };
  for (int i = 0; i <= model.m; ++i) {
    for (int j = 0; j <= model.N; ++j) {
      EXPECT_EQ(model.blocks.tableau[i][j], expected[i][j]) << "row " << i << " column " << j;
    }
  }
  for (int i = 0; i < model.m; ++i) EXPECT_EQ(model.blocks.base[i], 4 + i);
  EXPECT_EQ(model.blocks.costi[0], 1);
  EXPECT_EQ(model.blocks.costi[2], 3);
  EXPECT_EQ(model.blocks.aux[2][0], 0);
  EXPECT_EQ(model.blocks.aux[2][1], 2);
}

TEST(FlowReader, LayoutsThatGiveTheSameCounts) {
  const char* variants[] = {
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10",                   // no final line end
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n\n \t\n",          // blank lines after
      "3\r\n4\r\n0\r\n-4\r\n1 2 1 3\r\n2 3 1 10\r\n1 3 3 10\r\n",   // CR LF
      "3 4 0 -4 1 2 1 3 2 3 1 10 1 3 3 10",                         // lines carry no meaning
      "3.0\n+4\n0e0\n-4.0\n1.7 2 1 3\n2 3 1 1e1\n1 3 3 0x1.4p3\n",  // number syntax of %lf
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n\f",  // only white space after the last
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n\x1a"
      "9 9 9 9\n",                                           // Ctrl-Z ends the file
      "0x3\n0x4\n0\n-0x1p2\n1 2 1 3\n2 3 1 10\n1 3 3 10\n",  // hexadecimal floats
  };
  for (const char* text : variants) {
    SCOPED_TRACE(text);
    loaded_model model = load_model(text);
    ASSERT_EQ(model.result.code, 0) << model.result.error.reason;
    EXPECT_EQ(model.counts.n, 3);
    EXPECT_EQ(model.counts.p, 3);
    EXPECT_EQ(model.counts.q, 1);
    EXPECT_EQ(model.blocks.tableau[2][7], 3.0);
  }
}

TEST(FlowReader, LoopsAndEndpointsOutsideTheRows) {
  // Arc 0 is a loop on node 1, arc 1 ends beyond the last node, arc 2 leaves
  // node 3, which has no row.
  loaded_model model = load_model("3\n1\n0\n-1\n1 1 5 9\n2 7.9 1 9\n3 1 1 9\n");
  ASSERT_EQ(model.result.code, 0) << model.result.error.reason;
  double** t = model.blocks.tableau;
  EXPECT_EQ(t[0][0], 0.0);  // a loop neither leaves nor enters its node
  EXPECT_EQ(t[1][0], 0.0);
  EXPECT_EQ(t[1][1], 1.0);
  EXPECT_EQ(t[0][1], 0.0);
  EXPECT_EQ(model.blocks.aux[1][1], 6);  // the number as read, truncated, minus 1
  EXPECT_EQ(t[0][2], -1.0);
  EXPECT_EQ(t[1][2], 0.0);
}

TEST(FlowReader, CapacityRowsAndSlackColumns) {
  // S+ = 2: the capacities 0 and 1.5 are below it, 2 and 7 are not.
  loaded_model model = load_model("2\n2\n-2\n1 2 1 2\n1 2 1 0\n2 1 1 7\n1 2 1 1.5\n");
  ASSERT_EQ(model.result.code, 0);
  ASSERT_EQ(model.counts.q, 2);
  double** t = model.blocks.tableau;
  // Row 1 bounds arc 1 (capacity 0), row 2 arc 3; slacks in columns 4 and 5.
  EXPECT_EQ(t[1][1], 1.0);
  EXPECT_EQ(t[1][4], 0.1);
  EXPECT_EQ(t[1][model.N], 0.0);
  EXPECT_EQ(t[2][3], 1.0);
  EXPECT_EQ(t[2][5], 0.1);
  EXPECT_EQ(t[2][model.N], 1.5);
  EXPECT_EQ(t[0][model.N], 2.0);
}

TEST(FlowReader, NodeCountAndSupplyTests) {
  eps_guard guard;
  struct row {
    const char* text;
    double eps;
    int code;
  };
  const row rows[] = {
      {"104\n", 1e-7, 8},  // accepted: fails later, at the end of the supplies
      {"104.99\nx", 1e-7, 8},
      {"105\nnot read", 1e-7, 3},
      {"1e300\n", 1e-7, 3},
      {"3\n4\n0\n-3.999\n", 1e-7, 4},
      {"3\n4\n0\n-3.999\n", 0.01, 0},
      {"3\n4\n0\n-3.99999999\n", 1e-7, 0},  // the sum is below eps
      {"2\n1e-8\n0\n", 0, 4},               // with eps 0 every comparison is exact
      {"2\n1e308\n1e308\n", 1e-7, 4},       // the sum overflows
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    eps = r.eps;
    platform::text_file fp(r.text);
    graph_counts counts;
    EXPECT_EQ(count_graph(fp, counts).code, r.code);
  }
}

TEST(FlowReader, FilesTheModelCannotHold) {
  struct row {
    const char* text;
    int line;
    const char* reason;
  };
  const row rows[] = {
      {"", 1, "il file finisce dove si attende il numero dei nodi"},
      {"\n\n", 1, "il file finisce dove si attende il numero dei nodi"},
      {"tre\n", 1, "numero atteso al posto di \"tre\""},
      {"0\n", 1, "numero dei nodi \"0\" minore di 1"},
      {"0.5\n", 1, "numero dei nodi \"0.5\" minore di 1"},
      {"-2\n", 1, "numero dei nodi \"-2\" minore di 1"},
      {"nan\n", 1, "numero \"nan\" non finito"},
      {"3", 1, "il file finisce dove si attende il flusso del nodo 1"},
      {"3\n4\n-4\n", 3, "il file finisce dove si attende il flusso del nodo 3"},
      {"2\n1\n-1\n1 2 1 5\n2 1 1", 5, "il file finisce dove si attende la portata dell'arco 2"},
      {"2\n1\n-1\n1 2 1 5\n2\n", 5, "il file finisce dove si attende la destinazione dell'arco 2"},
      {"2\n1\n-1\n1 2\n", 4, "il file finisce dove si attende il costo dell'arco 1"},
      {"2\n1\n-1\n1 2 -inf 5\n", 4, "numero \"-inf\" non finito"},
      {"2\n1\n-1\n1 2 1 1e999\n", 4, "numero \"1e999\" non finito"},
      {"2\n1\n-1\n1 2 1 5,\n", 4, "numero atteso al posto di \",\""},
      {"2\n1\n-1\n1 2 1 1e+\n", 4, "numero atteso al posto di \"1e+\""},
      {"2\n1\n-1\n1\n2 -\n", 5, "numero atteso al posto di \"-\""},
      {"2\n1\n-1\n0.9 2 1 1\n", 4, "nodo \"0.9\" non valido, i nodi si contano da 1"},
      {"2\n1\n-1\n1 -3 1 1\n", 4, "nodo \"-3\" non valido, i nodi si contano da 1"},
      {"2\n1\n-1\n1 3e9 1 1\n", 4, "nodo \"3e9\" oltre il massimo di 2147483647"},
      {"2\n1\n-1\n1 2 1 \"\xff\n", 4, "numero atteso al posto di \"\\x22\\xFF\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    platform::text_file fp(r.text);
    graph_counts counts;
    read_outcome result = count_graph(fp, counts);
    EXPECT_EQ(result.code, exit_bad_file);
    EXPECT_EQ(result.error.line, r.line);
    EXPECT_EQ(result.error.reason, r.reason);
  }
}

TEST(FlowReader, LargestEndpointIsKept) {
  loaded_model model = load_model("2\n1\n-1\n1 2147483647 1 1\n1 2 1 5\n");
  ASSERT_EQ(model.result.code, 0) << model.result.error.reason;
  EXPECT_EQ(model.blocks.aux[0][1], 2147483646);
}

namespace {

// The text read with the budget of room, as the program reads a file, and
// the blocks filled from the model when they can be had.
struct kept_load {
  graph_counts counts;
  flow_blocks blocks;
  bool complete = false;
  int allocated = -1;  // allocate_blocks's result

  kept_load(const std::string& text, std::size_t room) {
    platform::text_file fp(text);
    dense_rules rules([room](const graph_counts& so_far) {
      const block_sizes sizes = size_blocks(so_far);
      return sizes.need.back() <= room;
    });
    graph_model model;
    EXPECT_EQ(read_graph(fp, model, rules).code, 0);
    counts = rules.counts(model);
    complete = model.complete;
    load_steps quiet;
    allocated = allocate_blocks(counts, blocks, room, quiet);
    if (allocated == 0) fill_tableau(model, counts, rules.supplies(), blocks);
  }
  ~kept_load() {
    release_blocks(blocks, static_cast<std::size_t>(counts.m()),
                   static_cast<std::size_t>(counts.p));
  }
};

// n nodes, the first with supply 1 and the last -1, and arcs records from
// node to node round the ring; capacity 0.5 (a capacity row) for every
// bounded-th arc, 9 for the others.
std::string ring(int n, int arcs, int bounded) {
  std::string text = std::to_string(n) + "\n1\n";
  for (int k = 1; k < n - 1; ++k) text += "0\n";
  text += "-1\n";
  for (int f = 0; f < arcs; ++f) {
    const int o = 1 + f % n;
    text += std::to_string(o) + " " + std::to_string(1 + o % n) + " " + std::to_string(f % 7) +
            (f % bounded == 0 ? " 0.5\n" : " 9\n");
  }
  return text;
}

}  // namespace

// The blocks of two loadings are the same, cell for cell.
template <typename A, typename B>
void expect_same_blocks(const A& a, const B& b) {
  ASSERT_EQ(a.counts.m(), b.counts.m());
  ASSERT_EQ(a.counts.N(), b.counts.N());
  ASSERT_EQ(a.counts.n, b.counts.n);
  const auto m = static_cast<int>(a.counts.m()), N = static_cast<int>(a.counts.N());
  const auto p = static_cast<int>(a.counts.p);
  for (int i = 0; i <= m; ++i) {
    for (int j = 0; j <= N; ++j) {
      ASSERT_EQ(a.blocks.tableau[i][j], b.blocks.tableau[i][j]) << i << " " << j;
    }
  }
  for (int i = 0; i < m; ++i) EXPECT_EQ(a.blocks.base[i], b.blocks.base[i]);
  for (int f = 0; f < p; ++f) {
    EXPECT_EQ(a.blocks.costi[f], b.blocks.costi[f]);
    EXPECT_EQ(a.blocks.capacities[f], b.blocks.capacities[f]);
    EXPECT_EQ(a.blocks.aux[f][0], b.blocks.aux[f][0]);
    EXPECT_EQ(a.blocks.aux[f][1], b.blocks.aux[f][1]);
  }
  for (int k = 0; k < a.counts.n; ++k) EXPECT_EQ(a.blocks.supplies[k], b.blocks.supplies[k]);
}

// The tally of a reading with a budget, which counts the arcs chunk by
// chunk as they are kept, fills the blocks of the tally of the whole model.
TEST(FlowReader, ReadingWithABudgetFillsTheSameBlocks) {
  const std::string texts[] = {
      example,
      "3\n1\n0\n-1\n1 1 5 9\n2 7.9 1 9\n3 1 1 9\n",  // a loop, an endpoint beyond n
      "2\n0\n0\n1 2 -1 5\n2 1 -1 5\n",               // a negative cycle: every arc a row
      ring(5, 10000, 1000),                          // records in several chunks
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    loaded_model whole = load_model(text);
    ASSERT_EQ(whole.result.code, 0) << whole.result.error.reason;
    kept_load kept(text, SIZE_MAX);
    ASSERT_TRUE(kept.complete);
    ASSERT_EQ(kept.allocated, 0);
    expect_same_blocks(kept, whole);
  }
}

TEST(FlowReader, DimacsFilesFillTheBlocksOfTheirFilesLessTheLowerBounds) {
  struct row {
    std::string dimacs;
    std::string native;         // the graph less the lower bounds
    std::vector<double> lower;  // empty: no lower bound
  };
  const row rows[] = {
      {"c example\np min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 0 10 1\na 1 3 0 10 3\n",
       example,
       {}},
      // Comments and blank lines anywhere, n lines after the arcs, a loop.
      {"\np min 3 3\nc\na 1 1 0 5 1\n\na 2 3 0 9 1\nn 3 -1\nc\na 3 1 0 9 1\nn 1 1\n",
       "3\n1\n0\n-1\n1 1 1 5\n2 3 1 9\n3 1 1 9\n",
       {}},
      // LOW moves from the origin's supply to the destination's and out of
      // the capacity; S+ is that of the moved supplies (2: no capacity row).
      {"p min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 0 10 1\na 1 3 2 10 3\n",
       "3\n2\n0\n-2\n1 2 1 3\n2 3 1 10\n1 3 3 8\n",
       {0, 0, 2}},
      // A negative cycle: every arc keeps its row; a negative lower bound.
      {"p min 2 2\na 1 2 1 5 -1\na 2 1 -2 5 -1\n", "2\n-3\n3\n1 2 -1 4\n2 1 -1 7\n", {1, -2}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.dimacs);
    loaded_model dimacs = load_model(r.dimacs);
    ASSERT_EQ(dimacs.result.code, 0) << dimacs.result.error.reason;
    loaded_model native = load_model(r.native);
    ASSERT_EQ(native.result.code, 0) << native.result.error.reason;
    expect_same_blocks(dimacs, native);
    ASSERT_EQ(dimacs.blocks.lower != nullptr, !r.lower.empty());
    for (std::size_t f = 0; f < r.lower.size(); ++f) EXPECT_EQ(dimacs.blocks.lower[f], r.lower[f]);
  }
}

TEST(FlowReader, DimacsFilesTheModelCannotHold) {
  struct row {
    std::string text;
    int code;
    platform::line_number line;  // for exit_bad_file
    const char* reason;          // for exit_bad_file
  };
  const row rows[] = {
      {"p min 104 0\n", 0, 0, ""},
      {"p min 105 0\nnot read\n", exit_too_many_nodes, 0, ""},
      {"p min 3 0\nn 1 4\nn 3 -3\n", exit_supply_not_zero, 0, ""},
      // The supplies are summed as written, not as the lower bounds move them.
      {"p min 2 1\nn 1 1\nn 2 -1\na 1 2 5 9 0\n", 0, 0, ""},
      {"p min 2 1\na 1 2 0 9007199254740992 0\n", 0, 0, ""},
      {"p min 2 1\na 1 2 0 9007199254740993 0\n", exit_bad_file, 2,
       "numero \"9007199254740993\" fuori dall'intervallo da -9007199254740992 a 9007199254740992"},
      {"p min 2 0\nn 1 -99999999999999999999\n", exit_bad_file, 2,
       "numero \"-99999999999999999999\" fuori dall'intervallo da -9007199254740992 a "
       "9007199254740992"},
      {"p min 2 1\na 1 2 0 1 1.5\n", exit_bad_file, 2, "numero atteso al posto di \"1.5\""},
      // Bounds that cross are read as they stand: the method finds no
      // feasible flow.
      {"p min 2 1\na 1 2 3 2 0\n", 0, 0, ""},
      {"p min 2 1\na 1 3 0 1 0\n", exit_bad_file, 2,
       "nodo \"3\" non valido, i nodi vanno da 1 a 2"},
      {"p min 2 2\na 1 2 0 1 0\n", exit_bad_file, 2,
       "righe a nel file: 1, archi annunciati dalla riga p: 2"},
      {"c\nx\n", exit_bad_file, 2, "tipo di riga \"x\" sconosciuto, si attende c, p, n o a"},
      // A first word that merely begins with c or p is flow's own layout.
      {"coda\n", exit_bad_file, 1, "numero atteso al posto di \"coda\""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    loaded_model model = load_model(r.text);
    EXPECT_EQ(model.result.code, r.code);
    if (r.code == exit_bad_file) {
      EXPECT_EQ(model.result.error.line, r.line);
      EXPECT_EQ(model.result.error.reason, r.reason);
    }
  }
}

TEST(FlowReader, KeepingStopsWhereTheBlocksNoLongerFit) {
  // 30000 records, every third with a capacity row: blocks of about 770 MB.
  const std::string text = ring(3, 30000, 3);
  const std::size_t room = 64u << 20;
  kept_load small(text, room);
  EXPECT_FALSE(small.complete);
  EXPECT_EQ(small.allocated, exit_no_memory);
  // The counts are those of the whole file all the same.
  EXPECT_EQ(small.counts.p, 30000);
  EXPECT_EQ(small.counts.q, 10000);
  kept_load large(ring(3, 1000, 3), room);
  EXPECT_TRUE(large.complete);
  EXPECT_EQ(large.allocated, 0);
}

TEST(FlowReader, ArcsOnlyCountedPastTheBudgetCountAsKeptOnes) {
  // No room at all: the first arc already stops the keeping, and every arc is
  // counted as it is read.
  const std::string texts[] = {
      example,
      "3\n1\n0\n-1\n1 1 5 9\n2 7.9 1 9\n3 1 1 0.5\n9 2 1 9\n",  // endpoints beyond n
      "2\n0\n0\n1 2 -1 5\n2 1 -1 5\n",                          // a negative cycle
      ring(5, 10000, 1000),
      "p min 3 3\nn 1 4\nn 3 -4\na 1 2 0 3 1\na 2 3 0 10 1\na 1 3 2 10 3\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    graph_counts whole;
    platform::text_file fp(text);
    ASSERT_EQ(count_graph(fp, whole).code, 0);
    kept_load counted(text, 0);
    EXPECT_FALSE(counted.complete);
    EXPECT_EQ(counted.allocated, exit_no_memory);
    const graph_counts& c = counted.counts;
    EXPECT_EQ(c.n, whole.n);
    EXPECT_EQ(c.p, whole.p);
    EXPECT_EQ(c.s_plus, whole.s_plus);
    EXPECT_EQ(c.negative_cycle, whole.negative_cycle);
    EXPECT_EQ(c.lower_bounds, whole.lower_bounds);
    EXPECT_EQ(c.beyond_n, whole.beyond_n);
    EXPECT_EQ(c.first_beyond, whole.first_beyond);
    EXPECT_EQ(c.first_beyond_line, whole.first_beyond_line);
    EXPECT_EQ(c.first_beyond_o, whole.first_beyond_o);
    EXPECT_EQ(c.first_beyond_d, whole.first_beyond_d);
    // A DIMACS file's S+ is known only at its end: without its arcs, every
    // arc is taken to have a capacity row.
    EXPECT_EQ(c.q, text[0] == 'p' ? c.p : whole.q);
  }
}

TEST(FlowReader, EachBlockIsCheckedAgainstTheRoomWithTheBlocksBeforeIt) {
  graph_counts counts;
  platform::text_file fp(example);
  ASSERT_EQ(count_graph(fp, counts).code, 0);
  const block_sizes sizes = size_blocks(counts);
  // The steps as the program sees them: a letter per block announced, OK
  // after each one allocated.
  struct recorder : load_steps {
    std::string seen;
    void allocating(flow_block block) override { seen += "tcba"[static_cast<int>(block)]; }
    void allocated(flow_block) override { seen += "+"; }
  };
  struct row {
    std::size_t room;
    int code;
    const char* seen;
  };
  const row rows[] = {
      {sizes.need[0] - 1, exit_no_memory, "t"}, {sizes.need[0], exit_no_memory, "t+c"},
      {sizes.need[1], exit_no_memory, "t+c+b"}, {sizes.need[2], exit_no_memory, "t+c+b+a"},
      {sizes.need[3], 0, "t+c+b+a+"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.seen);
    recorder steps;
    flow_blocks blocks;
    EXPECT_EQ(allocate_blocks(counts, blocks, r.room, steps), r.code);
    EXPECT_EQ(steps.seen, r.seen);
    release_blocks(blocks, 3, 3);
  }
}

}  // namespace flow
