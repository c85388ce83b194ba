// The rules of the simplex method in the order it runs them: entering
// column, leaving row, pivot; the test after phase I; the set-up of phase II.
#include "flow/dense/simplex.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "flow/dense/row_pass.h"
#include "flow/dense/row_update.h"
#include "flow/shared/exit_codes.h"

namespace flow {

namespace {

// Entering column: the first negative reduced cost, v when there is none.
// Each cost before it passes through round_z; the ones after it are left as
// they are.
int entering_column(const simplex_engine& engine, double* cost, int v) {
  int e = 0;
#if defined(__SSE2__)
  // Two costs at a time: both flushed and stored back (a cost that is not
  // flushed is stored as it was), as long as neither is negative once
  // flushed; a pair with a negative one is left to the scan below. A NaN is
  // neither flushed nor negative, as in round_z.
  const __m128d zero_below = _mm_set1_pd(engine.eps);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d zero = _mm_setzero_pd();
  for (; e + 2 <= v; e += 2) {
    const __m128d x = _mm_loadu_pd(cost + e);
    const __m128d flushed = _mm_cmplt_pd(_mm_and_pd(x, magnitude), zero_below);
    const __m128d negative = _mm_andnot_pd(flushed, _mm_cmplt_pd(x, zero));
    if (_mm_movemask_pd(negative) != 0) break;
    _mm_storeu_pd(cost + e, _mm_andnot_pd(flushed, x));
  }
#endif
  while (e < v && !(engine.round_z(&cost[e]) < 0)) ++e;
  return e;
}

// Counted modulo 2^32, so that a run past 2^31 pivots does not overflow.
void count_pivot(simplex_engine& engine) {
  engine.pivot_count =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(engine.pivot_count) + 1u);
}

// The figures after a pivot, for the status line: two plain stores.
void publish(simplex_engine& engine, const double* cost, int v) {
  engine.latest_pivot.pivots.store(engine.pivot_count, std::memory_order_relaxed);
  engine.latest_pivot.objective.store(cost[v], std::memory_order_relaxed);
}

// A 64-bit value spread over all 64 bits.
std::uint64_t mix(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

// The states met since the objective cell last rose above every value it
// had before, by 64-bit key. Clearing it is one step.
class key_record {
 public:
  // Forgets every key.
  void clear() {
    if (count_ == 0) return;
    count_ = 0;
    if (++generation_ == 0) {
      for (slot& s : slots_) s.generation = 0;
      generation_ = 1;
    }
  }

  // Records a key; true when it was recorded before.
  bool seen(std::uint64_t key) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = static_cast<std::size_t>(key) & mask;; k = (k + 1) & mask) {
      slot& s = slots_[k];
      if (s.generation != generation_) {
        s.key = key;
        s.generation = generation_;
        ++count_;
        return false;
      }
      if (s.key == key) return true;
    }
  }

 private:
  struct slot {
    std::uint64_t key = 0;
    std::uint32_t generation = 0;  // the slot is empty unless it is generation_
  };

  void grow() {
    std::vector<slot> old(slots_.empty() ? 64 : 2 * slots_.size());
    old.swap(slots_);
    const std::uint32_t from = generation_;
    generation_ = 1;
    count_ = 0;
    for (const slot& s : old) {
      if (s.generation == from) seen(s.key);
    }
  }

  std::vector<slot> slots_;
  std::size_t count_ = 0;
  std::uint32_t generation_ = 1;
};

// Returns of a basis with its objective cell, but not its cells, after which
// a run is taken to go round for ever (cycle_watch).
constexpr int return_limit = 64;

// Watches a simplex call for a state it has been in before: the tableau and
// the basis bit for bit. The rules are a function of that state, so from one
// that comes back they would repeat the same pivots for ever.
//
// In exact arithmetic the objective cell never falls, and a state can come
// back only within a run of pivots that leave the cell as it is. With
// rounding it may fall by a few units of its last place; so the states are
// kept from the cell's last new high on, however it moves below it. Every
// state is known by a cheap key, the basis (the sum of its columns' keys, so
// that a pivot changes two terms) and the objective cell's bits; only a
// state whose cheap key comes back is keyed by all its cells. Runs with no
// state that comes back never look at the cells; the first pivot that
// leaves the cell where it was starts the record.
class cycle_watch {
 public:
  cycle_watch(double* const* tableau, const std::int32_t* base, int m, int v)
      : tableau_(tableau), base_(base), m_(m), v_(v) {
    for (int i = 0; i < m; ++i) basis_ += column_key(base[i]);
    restart();
  }

  // The pivot that takes column `leaving` out of the basis and `entering` in.
  void exchange(std::int32_t leaving, std::int32_t entering) {
    basis_ += column_key(entering) - column_key(leaving);
  }

  // After a pivot: true when the call has been in this state before.
  bool came_back() {
    const double objective = tableau_[m_][v_];
    const std::uint64_t key = basis_ ^ mix(bits(objective));
    if (objective > highest_) {
      highest_ = objective;
      quick_.clear();
      full_.clear();
      first_ = key;
      recorded_ = false;
      returns_ = 0;
      return false;
    }
    if (!recorded_) {
      quick_.seen(first_);
      recorded_ = true;
    }
    if (!quick_.seen(key)) return false;
    if (full_.seen(state_hash())) return true;
    // The basis and the objective cell came back, the cells did not: in
    // exact terms the same state, which rounding keeps off the circle.
    // Rounding may also take the run out of it, so only a basis that comes
    // back that way return_limit times is taken as one that would repeat.
    return ++returns_ >= return_limit;
  }

  // Forgets every state but the present one.
  void restart() {
    highest_ = tableau_[m_][v_];
    quick_.clear();
    full_.clear();
    first_ = basis_ ^ mix(bits(highest_));
    recorded_ = false;
    returns_ = 0;
  }

 private:
  static std::uint64_t bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  }

  static std::uint64_t column_key(std::int32_t column) {
    return mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(column)) +
               0x9e3779b97f4a7c15u);
  }

  // Every cell of rows 0 to m and columns 0 to v, and the basis row by row.
  std::uint64_t state_hash() const {
    std::uint64_t h = 0;
    for (int i = 0; i <= m_; ++i) {
      const double* row = tableau_[i];
      for (int j = 0; j <= v_; ++j) h = (h << 5 | h >> 59) ^ bits(row[j]) * 0x9e3779b97f4a7c15u;
      if (i < m_) h = mix(h ^ static_cast<std::uint32_t>(base_[i]));
    }
    return mix(h);
  }

  double* const* tableau_;
  const std::int32_t* base_;
  int m_, v_;
  std::uint64_t basis_ = 0;
  double highest_ = 0;
  std::uint64_t first_ = 0;  // the state of the last new high, recorded once a run starts
  bool recorded_ = false;
  int returns_ = 0;  // of the basis and objective cell without the cells, since the last new high
  key_record quick_, full_;
};

}  // namespace

void pivot(simplex_engine& engine, double** tableau, int r, int c, int rows, int cols) {
  pivot_rows(engine.passes, tableau, r, c, rows, cols);
  count_pivot(engine);
}

simplex_outcome simplex(simplex_engine& engine, double** tableau, std::int32_t* base, int m,
                        int v) {
  double* cost = tableau[m];
  // Sign normalisation: every right-hand side at or above zero. A residue
  // below eps is flushed first, so that a row is never turned round for it.
  for (int i = 0; i < m; ++i) {
    double* row = tableau[i];
    if (engine.round_z(&row[v]) < 0) {
      for (int j = 0; j <= v; ++j) row[j] = -row[j];
    }
  }
  // Pricing: the cost row becomes the reduced costs of the basis.
  for (int i = 0; i < m; ++i) {
    const wide c = cost[base[i]];
    const double* row = tableau[i];
    for (int j = 0; j <= v; ++j) cost[j] = static_cast<double>(cost[j] - c * row[j]);
  }

  // Each step: the entering column (the first negative reduced cost), the
  // leaving row (the ratio test on it over every row), the pivot. The pass
  // that makes a pivot also does the next ratio test's work on each row, so
  // a row is visited once per step; while the rows change, the calling
  // thread updates the cost row, whose reduced costs give the next entering
  // column.
  // The pivots take the lower row on a tie of ratios until the call comes
  // back to a state (cycle_watch); from then on a tie goes to the row of the
  // lower basic column, which with the first negative reduced cost entering
  // is the smallest-index rule: in exact arithmetic it never comes back to a
  // basis. A state that comes back under it too ends the call.
  cycle_watch watch(tableau, base, m, v);
  const std::int32_t* tie_keys = nullptr;
  publish(engine, cost, v);

  row_steps steps(engine.passes, tableau, m, v, engine.eps);
  int e = entering_column(engine, cost, v);
  if (e < v) steps.views(e);
  // The cost row is updated by the calling thread, with the choice of path
  // of its own rows.
  struct cost_row {
    const simplex_engine* engine;
    path_choice* path;
    double* cost;
    int v;
    int e;
    const pivot_data* pivot;
  } next{&engine, &engine.passes.caller_path(), cost, v, e, nullptr};
  for (;;) {
    if (e == v) {
      // At the optimum the scan for a first candidate passes over the
      // right-hand sides, flushing them up to the first positive one.
      int i = 0;
      while (i < m && !(engine.round_z(&tableau[i][v]) > 0)) ++i;
      return simplex_outcome::optimal;
    }
    const int r = steps.leaving(tie_keys);
    if (r == m) return simplex_outcome::unbounded;
    watch.exchange(base[r], e);
    base[r] = e;
    next.e = e;
    next.pivot = &steps.pivot_row();
    steps.step(
        r, e,
        [](void* context) {
          auto& row = *static_cast<cost_row*>(context);
          if (row.cost[row.e] != 0) {
            update_by_pivot(row.cost, row.cost[row.e], *row.pivot, *row.path);
            row.cost[row.e] = 0.0;
          }
          row.e = entering_column(*row.engine, row.cost, row.v);
          return row.e < row.v ? row.e : -1;
        },
        &next);
    count_pivot(engine);
    publish(engine, cost, v);
    e = next.e;

    if (watch.came_back()) {
      if (tie_keys != nullptr) return simplex_outcome::cycling;
      tie_keys = base;
      engine.tie_rule_switches =
          static_cast<std::int32_t>(static_cast<std::uint32_t>(engine.tie_rule_switches) + 1u);
      watch.restart();
    }
  }
}

int exit_code_of(simplex_outcome outcome) {
  switch (outcome) {
    case simplex_outcome::unbounded:
      return exit_unbounded;
    case simplex_outcome::cycling:
      return exit_cycling;
    case simplex_outcome::optimal:
      break;
  }
  return 0;
}

check_outcome check(simplex_engine& engine, double** tableau, std::int32_t* base, int m, int N) {
  if (engine.round_z(&tableau[m][N]) != 0) return check_outcome::no_basic_solution;
  const int a = N - m;  // arc and slack columns
  for (;;) {
    // The first row whose variable in the basis is artificial.
    int i = 0;
    while (i < m && base[i] < a) ++i;
    if (i == m) return check_outcome::basis_found;
    // Its first nonzero cell among the arc and slack columns: any will do
    // as the pivot, negative or positive.
    int j = 0;
    while (j < a && engine.round_z(&tableau[i][j]) == 0) ++j;
    if (j == a) return check_outcome::no_basic_solution;
    pivot(engine, tableau, i, j, m + 1, N + 1);
    publish(engine, tableau[m], N);
    base[i] = j;
  }
}

void set_up_phase2(double** tableau, const double* costi, int m, int p, int a, int N) {
  double* cost = tableau[m];
  for (int j = 0; j <= a; ++j) cost[j] = j < p ? costi[j] : 0.0;
  for (int i = 0; i < m; ++i) tableau[i][a] = tableau[i][N];
}

}  // namespace flow
