// The program against an independent solver: on tables of small graphs the
// optimal cost of flow must be the minimum found by successive shortest
// paths with every capacity kept, and every listed flow must balance the
// nodes and keep within its capacity.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct arc {
  int from, to;  // from 0
  long cost;
  long capacity;
};

struct graph {
  std::vector<long> supply;
  std::vector<arc> arcs;
};

long positive_supply(const graph& g) {
  long total = 0;
  for (long s : g.supply) total += s > 0 ? s : 0;
  return total;
}

bool connected(const graph& g) {
  const auto n = static_cast<int>(g.supply.size());
  std::vector<int> group(n);
  for (int i = 0; i < n; ++i) group[i] = i;
  auto find = [&](int x) {
    while (group[x] != x) x = group[x] = group[group[x]];
    return x;
  };
  for (const arc& a : g.arcs) group[find(a.from)] = find(a.to);
  for (int i = 1; i < n; ++i) {
    if (find(i) != find(0)) return false;
  }
  return true;
}

// Minimum cost by successive shortest paths (Bellman-Ford on the residual
// graph), with an arc of negative cost saturated first and reversed, so that
// cycles of negative cost are no matter. Every capacity is kept. Gives false
// when the supplies cannot be met.
bool min_cost(const graph& g, long& cost) {
  const auto n = static_cast<int>(g.supply.size());
  const long unbounded = std::numeric_limits<long>::max() / 4;
  struct edge {
    int to;
    long capacity, cost;
    std::size_t back;
  };
  std::vector<std::vector<edge>> out(n + 2);
  auto add = [&](int from, int to, long capacity, long c) {
    out[from].push_back({to, capacity, c, out[to].size()});
    out[to].push_back({from, 0, -c, out[from].size() - 1});
  };
  std::vector<long> balance = g.supply;
  cost = 0;
  for (const arc& a : g.arcs) {
    const long capacity = a.capacity;
    if (a.from == a.to) {
      // A loop of negative cost carries its capacity, any other nothing.
      if (a.cost < 0) cost += a.cost * capacity;
      continue;
    }
    if (a.cost < 0) {
      cost += a.cost * capacity;
      balance[a.from] -= capacity;
      balance[a.to] += capacity;
      add(a.to, a.from, capacity, -a.cost);
    } else {
      add(a.from, a.to, capacity, a.cost);
    }
  }
  const int source = n, sink = n + 1;
  long needed = 0;
  for (int i = 0; i < n; ++i) {
    if (balance[i] > 0) {
      add(source, i, balance[i], 0);
      needed += balance[i];
    } else if (balance[i] < 0) {
      add(i, sink, -balance[i], 0);
    }
  }
  while (needed > 0) {
    std::vector<long> dist(n + 2, unbounded);
    std::vector<std::pair<int, std::size_t>> via(n + 2, {-1, 0});
    dist[source] = 0;
    for (int round = 0; round < n + 2; ++round) {
      bool lowered = false;
      for (int u = 0; u < n + 2; ++u) {
        if (dist[u] == unbounded) continue;
        for (std::size_t k = 0; k < out[u].size(); ++k) {
          const edge& e = out[u][k];
          if (e.capacity > 0 && dist[u] + e.cost < dist[e.to]) {
            dist[e.to] = dist[u] + e.cost;
            via[e.to] = {u, k};
            lowered = true;
          }
        }
      }
      if (!lowered) break;
    }
    if (dist[sink] == unbounded) return false;
    long push = needed;
    for (int v = sink; v != source; v = via[v].first) {
      push = std::min(push, out[via[v].first][via[v].second].capacity);
    }
    for (int v = sink; v != source; v = via[v].first) {
      edge& e = out[via[v].first][via[v].second];
      e.capacity -= push;
      out[v][e.back].capacity += push;
    }
    cost += push * dist[sink];
    needed -= push;
  }
  return true;
}

struct run_result {
  int status = -1;
  std::string output;
};

run_result run_flow_on(const char* path);

run_result run_flow(const graph& g) {
  char path[] = "/tmp/flow_optimum_XXXXXX";
  int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  {
    std::ofstream file(path);
    file << g.supply.size() << "\n";
    for (long s : g.supply) file << s << "\n";
    for (const arc& a : g.arcs) {
      file << a.from + 1 << " " << a.to + 1 << " " << a.cost << " " << a.capacity << "\n";
    }
  }
  run_result result = run_flow_on(path);
  std::remove(path);
  return result;
}

run_result run_flow_on(const char* path) {
  run_result result;
  std::string command = std::string(FLOW_PROGRAM) + " " + path;
  std::FILE* pipe = popen(command.c_str(), "r");
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A random graph of 2 to 7 nodes: supplies summing to zero, distinct
// ordered pairs (loops included), costs below zero only on arcs whose
// capacity is below the total supply, or on any arc when cycles of negative
// cost are wanted.
graph random_graph(std::mt19937& gen, bool negative_anywhere) {
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  graph g;
  const int n = uniform(2, 7);
  g.supply.assign(n, 0);
  for (int k = uniform(1, 3); k > 0; --k) {
    int from = uniform(0, n - 1), to = uniform(0, n - 1);
    long amount = uniform(0, 6);
    g.supply[from] += amount;
    g.supply[to] -= amount;
  }
  const long total = positive_supply(g);
  const int arcs = uniform(n - 1, n * (n - 1));
  std::map<std::pair<int, int>, bool> used;
  for (int k = 0; k < arcs * 2 && static_cast<int>(g.arcs.size()) < arcs; ++k) {
    arc a{uniform(0, n - 1), uniform(0, n - 1), 0, 0};
    if (a.from == a.to && uniform(0, 3) != 0) continue;
    if (used[{a.from, a.to}]) continue;
    used[{a.from, a.to}] = true;
    a.capacity = uniform(0, 2) == 0 ? total + uniform(0, 3) : uniform(0, static_cast<int>(total));
    bool bounded = a.capacity < total;
    a.cost = negative_anywhere || (bounded && a.from != a.to) ? uniform(-3, 9) : uniform(0, 9);
    g.arcs.push_back(a);
  }
  return g;
}

// The arc lines and the cost of a listing.
bool parse_listing(const std::string& output, std::map<std::pair<int, int>, double>& flows,
                   double& cost) {
  std::istringstream in(output);
  std::string line;
  bool have_cost = false;
  while (std::getline(in, line)) {
    int from, to;
    double value;
    if (std::sscanf(line.c_str(), "Arco (%d,%d)\t= %lf", &from, &to, &value) == 3) {
      flows[{from - 1, to - 1}] += value;
    } else if (std::sscanf(line.c_str(), "Costo: %lf", &value) == 1) {
      cost = value;
      have_cost = true;
    }
  }
  return have_cost;
}

// The listing of a run is a flow of the expected cost: it balances every
// node, keeps every arc within 0 and its capacity, and its cost is the sum
// of cost times flow.
void expect_optimal_listing(const graph& g, long expected_cost, const run_result& run,
                            double unit = 1.0) {
  std::map<std::pair<int, int>, double> flows;
  double cost = 0;
  EXPECT_TRUE(parse_listing(run.output, flows, cost));
  EXPECT_NEAR(cost, static_cast<double>(expected_cost) * unit * unit, 1e-6);
  std::vector<double> net(g.supply.size(), 0.0);
  double recomputed = 0;
  for (const arc& a : g.arcs) {
    auto found = flows.find({a.from, a.to});
    double x = found == flows.end() ? 0.0 : found->second;
    EXPECT_GE(x, -1e-9);
    EXPECT_LE(x, static_cast<double>(a.capacity) * unit + 1e-9);
    recomputed += static_cast<double>(a.cost) * unit * x;
    net[a.from] += x;
    net[a.to] -= x;
  }
  for (std::size_t i = 0; i < net.size(); ++i) {
    EXPECT_NEAR(net[i], static_cast<double>(g.supply[i]) * unit, 1e-6);
  }
  EXPECT_NEAR(recomputed, cost, 1e-6);
}

// Runs flow on `count` graphs of the generator and compares each with the
// independent minimum; gives the counts of solved and refused graphs.
std::pair<int, int> compare_with_minimum(unsigned seed, int count, bool negative_anywhere) {
  std::mt19937 gen(seed);
  int solved = 0, refused = 0;
  for (int k = 0; k < count; ++k) {
    graph g = random_graph(gen, negative_anywhere);
    long expected_cost = 0;
    bool feasible = min_cost(g, expected_cost);
    run_result run = run_flow(g);
    SCOPED_TRACE("graph " + std::to_string(k) + ":\n" + run.output);
    if (!feasible || !connected(g)) {
      // No flow, or equations dependent beyond the one left out.
      EXPECT_EQ(run.status, 7);
      ++refused;
      continue;
    }
    EXPECT_EQ(run.status, 0);
    if (run.status != 0) continue;
    ++solved;
    expect_optimal_listing(g, expected_cost, run);
  }
  return {solved, refused};
}

// A large graph: a ring through every node that no capacity binds, then
// random arcs between distinct nodes, half of them with a capacity below the
// total supply; costs 1 to 100.
graph large_graph(std::mt19937& gen, int n, int arcs) {
  auto uniform = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(gen); };
  graph g;
  g.supply.assign(n, 0);
  for (int k = 0; k < n / 3; ++k) {
    const long amount = uniform(1, 50);
    g.supply[uniform(0, n - 1)] += amount;
    g.supply[uniform(0, n - 1)] -= amount;
  }
  const long total = positive_supply(g);
  std::map<std::pair<int, int>, bool> used;
  for (int i = 0; i < n; ++i) {
    used[{i, (i + 1) % n}] = true;
    g.arcs.push_back({i, (i + 1) % n, uniform(1, 100), total});
  }
  while (static_cast<int>(g.arcs.size()) < arcs) {
    arc a{static_cast<int>(uniform(0, n - 1)), static_cast<int>(uniform(0, n - 1)), uniform(1, 100),
          total};
    if (a.from == a.to || used[{a.from, a.to}]) continue;
    used[{a.from, a.to}] = true;
    if (uniform(0, 1) == 0) a.capacity = uniform(0, total - 1);
    g.arcs.push_back(a);
  }
  return g;
}

}  // namespace

TEST(FlowOptimum, CostEqualsAnIndependentMinimum) {
  auto [solved, refused] = compare_with_minimum(2024, 250, false);
  // The table must exercise both outcomes.
  EXPECT_GT(solved, 100);
  EXPECT_GT(refused, 10);
}

// Costs below zero on arcs of any capacity and on loops: cycles of negative
// cost, which keep every capacity row.
TEST(FlowOptimum, CyclesOfNegativeCostKeepEveryCapacity) {
  auto [solved, refused] = compare_with_minimum(77, 250, true);
  EXPECT_GT(solved, 100);
  EXPECT_GT(refused, 10);
}

// Graphs of the size where tens of thousands of pivots have rounded the
// tableau's cells: the listing is still the exact optimum.
TEST(FlowOptimum, LargeGraphsListTheExactOptimum) {
  std::mt19937 gen(5);
  const std::pair<int, int> sizes[] = {{64, 700}, {96, 1100}};
  for (auto [n, arcs] : sizes) {
    graph g = large_graph(gen, n, arcs);
    long expected_cost = 0;
    ASSERT_TRUE(min_cost(g, expected_cost));
    run_result run = run_flow(g);
    SCOPED_TRACE(std::to_string(n) + " nodes:\n" + run.output);
    ASSERT_EQ(run.status, 0);
    expect_optimal_listing(g, expected_cost, run);
  }
}

// A graph of 67 nodes with its data in tenths, where the drift of the
// phase-I pivots leaves the phase-I objective above zero although a feasible
// flow exists: the run must go on from the file's numbers to the optimum.
TEST(FlowOptimum, PhaseOneDriftStillFindsTheOptimum) {
  const std::string path = std::string(FLOW_TEST_DATA) + "/tenths_drift.txt";
  std::ifstream file(path);
  ASSERT_TRUE(file);
  // The file's numbers in tenths, rounded to whole ones.
  auto tenths = [](double value) { return std::lround(value * 10); };
  graph g;
  int n = 0;
  file >> n;
  for (int k = 0; k < n; ++k) {
    double s = 0;
    file >> s;
    g.supply.push_back(tenths(s));
  }
  int from = 0, to = 0;
  double cost = 0, capacity = 0;
  while (file >> from >> to >> cost >> capacity) {
    g.arcs.push_back({from - 1, to - 1, tenths(cost), tenths(capacity)});
  }
  ASSERT_EQ(g.arcs.size(), 687u);
  long expected_cost = 0;
  ASSERT_TRUE(min_cost(g, expected_cost));
  const run_result run = run_flow_on(path.c_str());
  SCOPED_TRACE(run.output);
  ASSERT_EQ(run.status, 0);
  expect_optimal_listing(g, expected_cost, run, 0.1);
}
