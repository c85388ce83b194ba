// The layout of the phase-I tableau, written once from the graph model's
// numbers (fill_tableau, load.h) and again by the rebuild of a basis (refine.h).
//
// Rows 0 to n - 2 are the equations of nodes 1 to n - 1 (node n has none),
// then come the capacity rows, one per capacitated arc in file order, and
// row m is the cost row. Columns 0 to p - 1 are the arcs in file order,
// p + g the slack of capacity row g, p + q + i the artificial variable of
// row i, and column N the right-hand side.
#pragma once

#include <cstddef>
#include <cstdint>

namespace flow {

// Lays out the graph's cells of the phase-I tableau t (n nodes, p arcs, N
// phase-I columns) on cells that are zero, the artificial columns and the
// cost row aside. supply_of(k) gives the supply of node k (from 0), asked for
// every node in order; each_arc(visit) calls visit(f, o, d, capacity, g) for
// every arc f in file order, from node o to node d (indexes from 0), g its
// capacity row from 0 or -1 when it has none.
template <typename SupplyOf, typename EachArc>
void lay_out_phase1(double** t, std::size_t n, std::size_t p, std::size_t N, SupplyOf supply_of,
                    EachArc each_arc) {
  // The supply of node k + 1 is the right-hand side of row k; node n has no
  // row, its supply is asked for and dropped.
  for (std::size_t k = 0; k < n; ++k) {
    const double supply = supply_of(k);
    if (k + 1 < n) t[k][N] = supply;
  }
  each_arc([&](std::size_t f, std::int32_t origin, std::int32_t destination, double capacity,
               long long g) {
    // Leaving a node is +1 in its row, entering it -1; node n has no row,
    // and a loop neither leaves nor enters its node.
    const auto o = static_cast<std::size_t>(origin);
    const auto d = static_cast<std::size_t>(destination);
    if (o != d) {
      if (o < n - 1) t[o][f] = 1.0;
      if (d < n - 1) t[d][f] = -1.0;
    }
    if (g >= 0) {
      // flow + 0.1 x slack = capacity
      double* row = t[n - 1 + static_cast<std::size_t>(g)];
      row[f] = 1.0;
      row[p + static_cast<std::size_t>(g)] = 0.1;
      row[N] = capacity;
    }
  });
}

}  // namespace flow
