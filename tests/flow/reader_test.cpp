// Reading flow's graph file: counts, the phase-I tableau, and the files the
// model cannot hold.
#include "flow/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/tolerance.h"
#include "test_model.h"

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
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10",             // no final line end
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n\n \t\n",      // blank lines after
      "3\r\n4\r\n0\r\n-4\r\n1 2 1 3\r\n2 3 1 10\r\n1 3 3 10\r\n",  // CR LF
      "3 4 0 -4 1 2 1 3 2 3 1 10 1 3 3 10",                    // lines carry no meaning
      "3.0\n+4\n0e0\n-4.0\n1.7 2 1 3\n2 3 1 1e1\n1 3 3 0x1.4p3\n",  // number syntax of %lf
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n\f",          // only white space after the last
      "3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n\x1a" "9 9 9 9\n",  // Ctrl-Z ends the file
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
      {"2\n1e-8\n0\n", 0, 4},             // with eps 0 every comparison is exact
      {"2\n1e308\n1e308\n", 1e-7, 4},     // the sum overflows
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
      {"-2\n", 1, "numero dei nodi \"-2\" minore di 1"},
      {"nan\n", 1, "numero \"nan\" non finito"},
      {"3\n4\n-4\n", 3, "il file finisce dove si attende il flusso del nodo 3"},
      {"2\n1\n-1\n1 2 1 5\n2 1 1", 5, "il file finisce dove si attende la portata dell'arco 2"},
      {"2\n1\n-1\n1 2 1 5\n2\n", 5, "il file finisce dove si attende la destinazione dell'arco 2"},
      {"2\n1\n-1\n1 2 -inf 5\n", 4, "numero \"-inf\" non finito"},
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
    load_result result = count_graph(fp, counts);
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

TEST(FlowReader, SecondPassRefusesAFileThatChanged) {
  platform::text_file first("2\n1\n-1\n1 2 1 5\n");
  graph_counts counts;
  ASSERT_EQ(count_graph(first, counts).code, 0);
  flow_blocks blocks;
  load_steps quiet;
  ASSERT_EQ(allocate_blocks(counts, blocks, SIZE_MAX, quiet), 0);
  // One record more than the blocks were sized for.
  platform::text_file second("2\n1\n-1\n1 2 1 5\n2 1 1 5\n");
  load_result result = fill_tableau(second, counts, blocks);
  EXPECT_EQ(result.code, exit_bad_file);
  EXPECT_EQ(result.error.reason, "il file del grafo ha cambiato contenuto tra le due letture");
  libera_blocchi(blocks, 1, 1);
}
