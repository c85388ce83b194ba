// The rebuilt tableau of a basis, and phase II carried on from it.
#include "flow/dense/refine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "flow/dense/phase1_layout.h"
#include "flow/dense/simplex.h"
#include "flow/shared/exit_codes.h"

namespace flow {

namespace {

// Below this a cell of the eliminated column counts as zero: the cells of a
// flow tableau brought to a basis are sums of +-1, 0.1 and 10, so a column
// that leaves nothing larger depends on the columns already brought in.
constexpr double zero_elimination = 1e-9;

// Rounds of rebuilding at most; each one starts from the file's numbers, so
// a second is already rare.
constexpr int most_rounds = 8;

// The zero tolerance of the second look, whatever -e says: the rebuilt
// tableau's cells are sums of +-1, 0.1 and 10 with the rounding of a few
// eliminations, and a tolerance of 0 would take their residues for numbers
// (a pivot on one, a column that looks unbounded), a large one the reduced
// costs of the data for zeros.
constexpr double own_eps = 1e-9;

// The engine's eps as given for as long as the object lives.
class tolerance_scope {
 public:
  tolerance_scope(simplex_engine& engine, double value) : engine_(engine), saved_(engine.eps) {
    engine.eps = value;
  }
  ~tolerance_scope() { engine_.eps = saved_; }
  tolerance_scope(const tolerance_scope&) = delete;
  tolerance_scope& operator=(const tolerance_scope&) = delete;

 private:
  simplex_engine& engine_;
  double saved_;
};

// The phase-I tableau of the file, artificial columns left empty.
void file_tableau(const network_data& network, double** tableau, int m, int N) {
  for (int i = 0; i <= m; ++i) std::fill(tableau[i], tableau[i] + N + 1, 0.0);
  auto supply_of = [&](std::size_t k) { return network.supplies[k]; };
  auto each_arc = [&](auto visit) {
    for (std::size_t f = 0; f < static_cast<std::size_t>(network.p); ++f) {
      visit(f, network.aux[f][0], network.aux[f][1], network.capacities[f],
            static_cast<long long>(network.row_of_arc[f]));
    }
  };
  lay_out_phase1(tableau, static_cast<std::size_t>(network.n), static_cast<std::size_t>(network.p),
                 static_cast<std::size_t>(N), supply_of, each_arc);
}

// The columns of a basis in increasing order, to tell whether a phase
// changed it.
std::vector<std::int32_t> sorted_basis(const std::int32_t* base, int m) {
  std::vector<std::int32_t> columns(base, base + m);
  std::sort(columns.begin(), columns.end());
  return columns;
}

}  // namespace

int rebuild_tableau(simplex_engine& engine, const network_data& network, double** tableau,
                    std::int32_t* base, int m, int N) {
  file_tableau(network, tableau, m, N);
  const int a = network.p + network.q;
  // Each variable of the basis is brought into its own row when its cell
  // there is not zero, else into the free row where its cell is largest.
  const std::int32_t counted = engine.pivot_count;
  std::vector<std::int32_t> holder(m, -1);
  for (int i = 0; i < m; ++i) {
    const int c = base[i];
    int r = -1;
    if (holder[i] < 0 && std::fabs(tableau[i][c]) > zero_elimination) {
      r = i;
    } else {
      double largest = zero_elimination;
      for (int k = 0; k < m; ++k) {
        if (holder[k] < 0 && std::fabs(tableau[k][c]) > largest) {
          largest = std::fabs(tableau[k][c]);
          r = k;
        }
      }
    }
    if (r < 0) continue;  // depends on the columns brought in before
    pivot(engine, tableau, r, c, m + 1, N + 1);
    holder[r] = c;
  }
  engine.pivot_count = counted;

  // A slack is ten times a flow: its row allows ten times the tolerance.
  const double tolerance = static_cast<double>(10 * network.flow_tolerance);
  int artificial = 0;
  for (int i = 0; i < m; ++i) {
    double* row = tableau[i];
    if (holder[i] >= 0 && row[N] >= -tolerance) {
      if (row[N] < 0) row[N] = 0.0;  // rounding of the elimination
      base[i] = holder[i];
      continue;
    }
    if (row[N] < 0) {
      for (int j = 0; j <= N; ++j) row[j] = -row[j];
    }
    row[a + i] = 1.0;
    tableau[m][a + i] = 1.0;
    base[i] = a + i;
    ++artificial;
  }
  return artificial;
}

namespace {

// Phase I from the tableau rebuilt for base, and the test, while the basis
// changes.
int phase1_rounds(simplex_engine& engine, const network_data& network, double** tableau,
                  std::int32_t* base, int m, int N) {
  for (int round = 0; round < most_rounds; ++round) {
    const std::vector<std::int32_t> before = sorted_basis(base, m);
    rebuild_tableau(engine, network, tableau, base, m, N);
    if (const int code = exit_code_of(simplex(engine, tableau, base, m, N)); code != 0) {
      return code;
    }
    if (check(engine, tableau, base, m, N) == check_outcome::basis_found) return 0;
    const std::vector<std::int32_t> after = sorted_basis(base, m);
    if (after == before) break;  // the same basis fails from the file's numbers
  }
  return exit_no_basic_solution;
}

// The check of base's exact solution and phase II from the rebuilt tableau,
// while the check fails and the basis changes.
int phase2_rounds(simplex_engine& engine, const network_data& network, double** tableau,
                  std::int32_t* base, int m, int N, basic_solution& solution) {
  const int p = network.p, a = network.p + network.q;
  for (int round = 0;; ++round) {
    solution = solve_basis(network, base, m);
    if (solution.state == basis_state::optimal || round == most_rounds) break;
    const std::vector<std::int32_t> before = sorted_basis(base, m);
    if (rebuild_tableau(engine, network, tableau, base, m, N) > 0) {
      if (const int code = exit_code_of(simplex(engine, tableau, base, m, N)); code != 0) {
        return code;
      }
      if (check(engine, tableau, base, m, N) == check_outcome::no_basic_solution) {
        return exit_no_basic_solution;
      }
    }
    set_up_phase2(tableau, network.costi, m, p, a, N);
    if (const int code = exit_code_of(simplex(engine, tableau, base, m, a)); code != 0) {
      return code;
    }
    const std::vector<std::int32_t> after = sorted_basis(base, m);
    if (after == before) break;  // the method sees this basis as optimal
  }
  if (solution.state == basis_state::singular) {
    // No solution of its own: the tableau's, as the method holds it.
    solution.flows.assign(p, 0.0L);
    for (int i = 0; i < m; ++i) {
      if (base[i] < p) solution.flows[base[i]] = tableau[i][a];
    }
    solution.cost = -tableau[m][a];
  }
  return 0;
}

}  // namespace

int refine_phase1(simplex_engine& engine, const network_data& network, double** tableau,
                  std::int32_t* base, int m, int N) {
  if (phase1_rounds(engine, network, tableau, base, m, N) == 0) return 0;
  const tolerance_scope own(engine, own_eps);
  return phase1_rounds(engine, network, tableau, base, m, N);
}

int refine_phase2(simplex_engine& engine, const network_data& network, double** tableau,
                  std::int32_t* base, int m, int N, basic_solution& solution) {
  const int code = phase2_rounds(engine, network, tableau, base, m, N, solution);
  if (code == 0 && solution.state == basis_state::optimal) return 0;
  // The second look under its own tolerance; when it ends without an
  // optimum either, a run that had a listing keeps it.
  const std::vector<std::int32_t> kept_base(base, base + m);
  const basic_solution kept = solution;
  const tolerance_scope own(engine, own_eps);
  const int second = phase2_rounds(engine, network, tableau, base, m, N, solution);
  if (code != 0 || (second == 0 && solution.state == basis_state::optimal)) return second;
  std::copy(kept_base.begin(), kept_base.end(), base);
  solution = kept;
  return 0;
}

}  // namespace flow
