// The exact solution of a basis: tree flows leaf by leaf, potentials from the
// root, and the check of bounds and reduced costs.
#include "flow/dense/basic_solution.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace flow {

namespace {

// 2^-40: the share of the data's magnitude that the check allows.
const long double share = std::ldexp(1.0L, -40);

// The arcs' ends as the node rows see them: an endpoint numbered n or above
// counts as node n.
struct arc_ends {
  const network_data& network;
  int node(std::int32_t index) const { return static_cast<int>(std::min(index, network.n - 1)); }
  int origin(int f) const { return node(network.aux[f][0]); }
  int destination(int f) const { return node(network.aux[f][1]); }
};

// The arcs of a path from node from to node to, found breadth first among
// the arcs that use may take (use(f, forward): along f or against it, when
// against is true), each with whether the path goes along it; empty when
// none leads there.
template <typename Use>
std::vector<std::pair<int, bool>> find_path(const arc_ends& ends, int from, int to, bool against,
                                            Use use) {
  const int n = ends.network.n, p = ends.network.p;
  std::vector<int> first(n + 1, 0), arcs;
  for (int f = 0; f < p; ++f) {
    if (!use(f)) continue;
    ++first[ends.origin(f) + 1];
    if (against) ++first[ends.destination(f) + 1];
  }
  for (int k = 0; k < n; ++k) first[k + 1] += first[k];
  arcs.resize(static_cast<std::size_t>(first[n]));
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int f = 0; f < p; ++f) {
    if (!use(f)) continue;
    arcs[fill[ends.origin(f)]++] = f;
    if (against) arcs[fill[ends.destination(f)]++] = f;
  }
  std::vector<int> reached_by(n, -1);  // the arc the search came by
  std::vector<int> queue{from};
  reached_by[from] = p;
  for (std::size_t next = 0; next < queue.size() && reached_by[to] < 0; ++next) {
    const int v = queue[next];
    for (int k = first[v]; k < first[v + 1]; ++k) {
      const int f = arcs[k];
      const int w = ends.origin(f) == v ? ends.destination(f) : ends.origin(f);
      if (reached_by[w] >= 0) continue;
      reached_by[w] = f;
      queue.push_back(w);
    }
  }
  std::vector<std::pair<int, bool>> path;
  if (reached_by[to] < 0) return path;
  for (int w = to; w != from;) {
    const int f = reached_by[w];
    const bool along = ends.destination(f) == w;
    path.push_back({f, along});
    w = along ? ends.origin(f) : ends.destination(f);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

// Lowers the flow of every arc without a capacity row that carries more than
// its capacity, around cycles of arcs that carry flow: such an arc from o to
// d and a path of them from d back to o. Each round lowers the cycle by its
// least flow or by the excess, whichever is smaller, and puts that arc at
// exactly zero or at its capacity. Gives whether a flow moved.
bool lower_excess(const network_data& network, std::vector<long double>& x) {
  const arc_ends ends{network};
  bool moved = false;
  for (int f = 0; f < network.p; ++f) {
    if (network.row_of_arc[f] >= 0) continue;
    const long double capacity = network.capacities[f];
    while (x[f] > capacity + network.flow_tolerance) {
      const auto path = find_path(ends, ends.destination(f), ends.origin(f), false,
                                  [&](int e) { return x[e] > 0; });
      if (path.empty()) return moved;  // the flow is no optimum's
      long double amount = x[f] - capacity;
      int least = f;
      for (const auto& [e, along] : path) {
        if (x[e] < amount) {
          amount = x[e];
          least = e;
        }
      }
      for (const auto& [e, along] : path) x[e] -= amount;
      if (least == f) {
        x[f] = capacity;
      } else {
        x[f] -= amount;
        x[least] = 0;
      }
      moved = true;
    }
  }
  return moved;
}

// Where each arc stands in flows x within their bounds, tree the arcs of the
// basis's tree: while the arcs strictly within their bounds hold a cycle,
// the flow moves around it against the arc that closed it until an arc of
// the cycle reaches a bound (all of them cost zero less the potentials, so
// the cost stays); those arcs then make the tree, with as many of the
// basis's tree arcs as span the nodes.
std::vector<arc_place> place_arcs(const network_data& network, const std::vector<int>& tree,
                                  std::vector<long double>& x) {
  const arc_ends ends{network};
  const int n = network.n, p = network.p;
  const long double tol = network.flow_tolerance;
  auto inside = [&](int f) {
    return ends.origin(f) != ends.destination(f) && x[f] > tol &&
           x[f] < network.capacities[f] - tol;
  };
  std::vector<arc_place> places(p);
  std::vector<int> part(n);
  auto find = [&](int v) {
    while (part[v] != v) v = part[v] = part[part[v]];
    return v;
  };
  auto join = [&](int f) {
    const int a = find(ends.origin(f)), b = find(ends.destination(f));
    if (a == b) return false;
    part[a] = b;
    places[f] = arc_place::tree;
    return true;
  };
  for (bool again = true; again;) {
    again = false;
    for (int k = 0; k < n; ++k) part[k] = k;
    std::fill(places.begin(), places.end(), arc_place::at_zero);
    for (int f = 0; f < p && !again; ++f) {
      if (!inside(f) || join(f)) continue;
      // f closes a cycle with the tree's arcs so far: f against its
      // direction, then the path from its origin to its destination.
      auto path = find_path(ends, ends.origin(f), ends.destination(f), true,
                            [&](int e) { return places[e] == arc_place::tree; });
      path.push_back({f, false});
      long double amount = x[f];
      int least = f;
      for (const auto& [e, along] : path) {
        const long double room = along ? network.capacities[e] - x[e] : x[e];
        if (room < amount) {
          amount = room;
          least = e;
        }
      }
      for (const auto& [e, along] : path) x[e] += along ? amount : -amount;
      for (const auto& [e, along] : path) {
        if (e == least) x[e] = along ? static_cast<long double>(network.capacities[e]) : 0.0L;
      }
      again = true;
    }
  }
  for (int f : tree) join(f);
  for (int f = 0; f < p; ++f) {
    if (places[f] != arc_place::tree && x[f] > tol) places[f] = arc_place::at_capacity;
  }
  return places;
}

}  // namespace

network_data make_network(const graph_counts& counts, const flow_blocks& blocks) {
  network_data network;
  network.n = counts.n;
  network.p = static_cast<int>(counts.p);
  network.q = static_cast<int>(counts.q);
  network.costi = blocks.costi;
  network.capacities = blocks.capacities;
  network.supplies = blocks.supplies;
  network.aux = blocks.aux;
  network.row_of_arc.assign(static_cast<std::size_t>(network.p), -1);
  long double flows = 0, cost = 0;
  for (int k = 0; k < network.n; ++k) {
    flows += std::fabs(static_cast<long double>(network.supplies[k]));
  }
  for (int f = 0; f < network.p; ++f) {
    cost = std::max(cost, std::fabs(static_cast<long double>(network.costi[f])));
    if (has_capacity_row(counts, network.capacities[f])) {
      network.row_of_arc[static_cast<std::size_t>(f)] =
          static_cast<std::int32_t>(network.arc_of_row.size());
      network.arc_of_row.push_back(f);
      flows += std::fabs(static_cast<long double>(network.capacities[f]));
    }
  }
  network.flow_tolerance = flows * share;
  network.cost_tolerance = cost * network.n * share;
  return network;
}

bool within_double(const network_data& network) {
  long double sum = 0;
  for (int k = 0; k + 1 < network.n; ++k) {
    sum += std::fabs(static_cast<long double>(network.supplies[k]));
  }
  for (const std::int32_t f : network.arc_of_row) {
    sum += std::fabs(static_cast<long double>(network.capacities[f]));
  }
  return sum <= static_cast<long double>(DBL_MAX);
}

bool within_double(const basic_solution& solution) {
  auto fits = [](long double value) { return std::isfinite(static_cast<double>(value)); };
  return fits(solution.cost) && std::all_of(solution.flows.begin(), solution.flows.end(), fits);
}

basic_solution solve_basis(const network_data& network, const std::int32_t* base, int m) {
  const int n = network.n, p = network.p, q = network.q;
  const int root = n - 1;  // the node without a row
  auto node = [&](std::int32_t index) { return static_cast<int>(dense_node(index, n)); };
  auto origin = [&](int f) { return node(network.aux[f][0]); };
  auto destination = [&](int f) { return node(network.aux[f][1]); };
  basic_solution result;
  result.flows.assign(p, 0.0L);
  std::vector<long double>& x = result.flows;

  // A basis that still holds an artificial variable (the one that a phase
  // ended early with) gives no solution of the graph's own columns.
  std::vector<unsigned char> basic(p + q, 0);
  for (int i = 0; i < m; ++i) {
    if (base[i] >= p + q) return result;
    basic[base[i]] = 1;
  }
  // A capacity row with neither its arc nor its slack in the basis makes the
  // basis singular.
  for (int g = 0; g < q; ++g) {
    if (!basic[network.arc_of_row[g]] && !basic[p + g]) return result;
  }
  auto at_capacity = [&](int f) {  // in the basis, its slack not
    const int g = network.row_of_arc[f];
    return g >= 0 && !basic[p + g];
  };

  // The supplies less the arcs at their capacities: what the tree carries.
  std::vector<long double> rest(network.supplies, network.supplies + n);
  std::vector<int> tree;
  for (int f = 0; f < p; ++f) {
    if (!basic[f]) continue;
    if (at_capacity(f)) {
      x[f] = network.capacities[f];
      rest[origin(f)] -= x[f];
      rest[destination(f)] += x[f];
    } else {
      if (origin(f) == destination(f)) return result;  // a loop has no cell in a node row
      tree.push_back(f);
    }
  }
  if (static_cast<int>(tree.size()) != n - 1) return result;

  // The tree's arcs by node.
  std::vector<int> first(n + 1, 0);
  for (int f : tree) {
    ++first[origin(f) + 1];
    ++first[destination(f) + 1];
  }
  for (int k = 0; k < n; ++k) first[k + 1] += first[k];
  std::vector<int> incident(2 * tree.size()), degree(n);
  std::vector<int> fill(first.begin(), first.end() - 1);
  for (int f : tree) {
    incident[fill[origin(f)]++] = f;
    incident[fill[destination(f)]++] = f;
  }
  for (int k = 0; k < n; ++k) degree[k] = first[k + 1] - first[k];

  // Leaf by leaf: a leaf's one open arc carries what its balance still
  // needs; then the arc is closed, and its other end may become a leaf.
  std::vector<unsigned char> closed(p, 0);
  std::vector<int> leaves, order, leaf_of(p, -1);
  for (int k = 0; k < root; ++k) {
    if (degree[k] == 1) leaves.push_back(k);
  }
  while (!leaves.empty()) {
    const int v = leaves.back();
    leaves.pop_back();
    int e = -1;
    for (int k = first[v]; k < first[v + 1]; ++k) {
      if (!closed[incident[k]]) e = incident[k];
    }
    if (e < 0) continue;  // the last node of a part that misses the root
    closed[e] = 1;
    order.push_back(e);
    leaf_of[e] = v;
    const bool leaves_v = origin(e) == v;
    const int other = leaves_v ? destination(e) : origin(e);
    x[e] = leaves_v ? rest[v] : -rest[v];
    rest[other] += leaves_v ? x[e] : -x[e];
    if (--degree[other] == 1 && other != root) leaves.push_back(other);
  }
  if (order.size() != tree.size()) return result;  // a cycle among them

  // Potentials: the root at 0, then each arc in the reverse order of the
  // solving, from its end nearer the root, so that c - y(o) + y(d) = 0.
  std::vector<long double> y(n, 0.0L);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const int f = *it;
    if (leaf_of[f] == origin(f)) {
      y[origin(f)] = y[destination(f)] + network.costi[f];
    } else {
      y[destination(f)] = y[origin(f)] - network.costi[f];
    }
  }

  const long double tol_x = network.flow_tolerance, tol_c = network.cost_tolerance;
  bool feasible = true, optimal = true;
  for (int f = 0; f < p; ++f) {
    const int g = network.row_of_arc[f];
    const long double reduced = network.costi[f] - y[origin(f)] + y[destination(f)];
    if (!basic[f]) {
      optimal = optimal && reduced >= -tol_c;  // would gain by entering at 0
      if (g >= 0) feasible = feasible && network.capacities[f] >= -tol_x;  // its slack holds it all
    } else if (at_capacity(f)) {
      optimal = optimal && reduced <= tol_c;  // would gain by leaving its bound
      feasible = feasible && x[f] >= -tol_x;
    } else {
      feasible = feasible && x[f] >= -tol_x && (g < 0 || x[f] <= network.capacities[f] + tol_x);
    }
  }
  // Beyond the capacities the check sees, the flows' own cycles can only be
  // lowered: a flow outside the bounds of a row is no optimum's.
  if (feasible && lower_excess(network, x)) result.places = place_arcs(network, tree, x);
  long double cost = 0;
  for (int f = 0; f < p; ++f) cost += network.costi[f] * x[f];
  result.cost = cost;
  result.potentials = std::move(y);
  result.state = !feasible ? basis_state::infeasible
                 : optimal ? basis_state::optimal
                           : basis_state::not_optimal;
  return result;
}

void add_lower_bounds(basic_solution& solution, const flow_blocks& blocks, int p) {
  for (int f = 0; f < p; ++f) {
    const long double lower = blocks.lower[f];
    solution.flows[static_cast<std::size_t>(f)] += lower;
    solution.cost += lower * blocks.costi[f];
  }
}

}  // namespace flow
