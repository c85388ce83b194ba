// Pivot, simplex iterations, the test after phase I and the set-up of phase II.
#include "flow/simplex.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "flow/row_update.h"
#include "flow/tolerance.h"

namespace {

// --- one pass over the rows for a pivot

// A pivot on cell (r, c) changes a row other than r only where the pivot row
// and the pivot column are both nonzero: x - 0 * y / d is x again (up to the
// sign of a zero), so the other cells are left alone. Inside simplex the same
// pass also prepares the next ratio test: it flushes each row's cell in the
// next entering column and works out the row's ratio, while the row is at
// hand.
struct row_pass {
  double** tableau;
  int r, c;          // the pivot cell
  pivot_data pivot;  // row r before the pivot, off column c
  int entering;      // column of the next ratio test, or -1 for none
  int rhs;           // column of the right-hand sides
  wide* ratios;      // per row: its ratio, when it is a candidate
  unsigned char* candidate;
};

// The ratio-test view of one row: its cell in column e passes through
// round_z, and a positive one makes the row a candidate with ratio
// T[i][rhs] / T[i][e] (the right-hand side as it stands, unflushed).
inline void valuta_riga(double* row, int e, int rhs, wide& ratio, unsigned char& candidate) {
  candidate = round_z(&row[e]) > 0;
  if (candidate) ratio = static_cast<wide>(row[rhs]) / row[e];
}

// Rows [begin, end).
void pass_rows(const row_pass& job, std::size_t begin, std::size_t end) {
  const int c = job.c;
  for (std::size_t k = begin; k < end; ++k) {
    double* row = job.tableau[k];
    if (static_cast<int>(k) == job.r) {
      // The pivot row is divided by the pivot cell, which becomes 1.
      const wide divisor = job.pivot.divisor;
      for (std::size_t x = 0; x < job.pivot.count; ++x) {
        row[job.pivot.cols[x]] = static_cast<double>(job.pivot.values[x] / divisor);
      }
      row[c] = 1.0;
    } else if (row[c] != 0) {
      aggiorna_riga(row, row[c], job.pivot);
      row[c] = 0.0;
    }
    if (job.entering >= 0) valuta_riga(row, job.entering, job.rhs, job.ratios[k], job.candidate[k]);
  }
}

// --- pool of threads sharing the rows of a large pivot

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Threads started once. A pivot is cut into chunks of rows that the caller
// and the threads claim one at a time, so a thread that the system has not
// scheduled holds nobody up: the others take its share. Between pivots the
// threads spin for a while, then sleep on the job counter.
class row_pool {
 public:
  explicit row_pool(int threads) : parts_(threads) {
    for (int i = 0; i + 1 < threads; ++i) workers_.emplace_back([this] { work(); });
  }

  ~row_pool() {
    stop_.store(true, std::memory_order_relaxed);
    state_.fetch_add(std::uint64_t{1} << 32, std::memory_order_release);
    state_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  row_pool(const row_pool&) = delete;
  row_pool& operator=(const row_pool&) = delete;

  void run(const row_pass& job, std::size_t rows) {
    const auto parts = static_cast<std::size_t>(parts_);
    const std::size_t chunk = std::max<std::size_t>(1, (rows + 16 * parts - 1) / (16 * parts));
    const auto chunks = static_cast<std::uint64_t>((rows + chunk - 1) / chunk);  // at most 16 x parts
    job_ = &job;
    job_rows_ = rows;
    chunk_rows_ = chunk;
    done_.store(0, std::memory_order_relaxed);
    // A new job number, its chunk count, no chunk claimed yet.
    const std::uint64_t job_number = (state_.load(std::memory_order_relaxed) >> 32) + 1;
    state_.store(job_number << 32 | chunks << 16, std::memory_order_release);
    state_.notify_all();
    while (claim_and_run(static_cast<std::uint32_t>(job_number))) {
    }
    while (done_.load(std::memory_order_acquire) != chunks) cpu_relax();
  }

 private:
  // Claims the next chunk of job number job_number and updates its rows;
  // false when that job has no chunk left (or is no longer the current one).
  bool claim_and_run(std::uint32_t job_number) {
    std::uint64_t seen = state_.load(std::memory_order_acquire);
    for (;;) {
      if (static_cast<std::uint32_t>(seen >> 32) != job_number) return false;
      const auto index = static_cast<std::size_t>(seen & 0xffff);
      if (index >= ((seen >> 16) & 0xffff)) return false;
      if (state_.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                       std::memory_order_acquire)) {
        // The job cannot change before this chunk is reported done.
        const std::size_t begin = index * chunk_rows_;
        pass_rows(*job_, begin, std::min(begin + chunk_rows_, job_rows_));
        done_.fetch_add(1, std::memory_order_release);
        return true;
      }
    }
  }

  void work() {
    std::uint32_t last_job = 0;
    for (;;) {
      std::uint64_t now = state_.load(std::memory_order_acquire);
      int spins = 0;
      while (static_cast<std::uint32_t>(now >> 32) == last_job) {
        if (++spins < spin_limit) {
          cpu_relax();
        } else {
          state_.wait(now, std::memory_order_acquire);
          spins = 0;
        }
        now = state_.load(std::memory_order_acquire);
      }
      if (stop_.load(std::memory_order_relaxed)) return;
      last_job = static_cast<std::uint32_t>(now >> 32);
      while (claim_and_run(last_job)) {
      }
    }
  }

  static constexpr int spin_limit = 1 << 14;

  const int parts_;
  std::vector<std::thread> workers_;
  // Written by the caller before a job is published, read by the threads
  // only while they hold a chunk of it.
  const row_pass* job_ = nullptr;
  std::size_t job_rows_ = 0;
  std::size_t chunk_rows_ = 1;
  // Job number in the high 32 bits, its chunk count in the next 16, the next
  // chunk to claim in the low 16.
  std::atomic<std::uint64_t> state_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stop_{false};
};

// Processors this process may run on.
int usable_cpus() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

long shared_min_cells = soglia_parallela;
int pool_threads = 0;  // 0: one per usable processor, at most 8

row_pool* shared_pool() {
  static std::unique_ptr<row_pool> pool;
  if (!pool) {
    int threads = pool_threads > 0 ? pool_threads : std::min(usable_cpus(), 8);
    pool = std::make_unique<row_pool>(threads);
  }
  return pool.get();
}

// Work lists of the pivots, grown to the tableau's size once.
std::vector<int> pivot_cols;
std::vector<double> pivot_values;
std::vector<wide> row_ratios;
std::vector<unsigned char> row_candidates;

// The pivot data of row r off column c, over columns 0 to cols - 1.
pivot_data leggi_riga_pivot(const double* row, int c, int cols) {
  const auto col_limit = static_cast<std::size_t>(cols);
  if (pivot_cols.size() < col_limit) {
    pivot_cols.resize(col_limit);
    pivot_values.resize(col_limit);
  }
  std::size_t count = 0;
  for (int j = 0; j < cols; ++j) {
    if (j != c && row[j] != 0) {
      pivot_cols[count] = j;
      pivot_values[count] = row[j];
      ++count;
    }
  }
  pivot_data data{};
  data.cols = pivot_cols.data();
  data.values = pivot_values.data();
  data.count = count;
  prepara_pivot_row(data, row[c]);
  return data;
}

// Runs the pass over rows 0 to rows - 1, shared among the threads when the
// pivot is large: rows x nonzero cells of the pivot row bounds the cells
// that change.
void esegui(const row_pass& job, int rows) {
  const auto count = static_cast<std::size_t>(rows);
  const auto cells = static_cast<long>(count) * static_cast<long>(job.pivot.count);
  const bool shared = cells >= shared_min_cells && count >= 2 &&
                      (pool_threads == 0 || pool_threads > 1);
  if (shared) {
    shared_pool()->run(job, count);
  } else {
    pass_rows(job, 0, count);
  }
  // Counted modulo 2^32, so that a run past 2^31 pivots does not overflow.
  pivot_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(pivot_count) + 1u);
}

// Entering column: the first negative reduced cost, v when there is none.
int entrante(double* cost, int v) {
  int e = 0;
  while (e < v && !(round_z(&cost[e]) < 0)) ++e;
  return e;
}

// Leaving row from the rows' ratio-test views: the first candidate, then the
// minimum ratio, the lower row on a tie; m when no row is a candidate.
int uscente(const wide* ratios, const unsigned char* candidate, int m) {
  int i = 0;
  while (i < m && !candidate[i]) ++i;
  if (i == m) return m;
  wide best = ratios[i];
  for (int k = i + 1; k < m; ++k) {
    if (candidate[k] && best > ratios[k]) {
      best = ratios[k];
      i = k;
    }
  }
  return i;
}

}  // namespace

void imposta_parallelismo(long min_cells, int threads) {
  shared_min_cells = min_cells;
  pool_threads = threads;
}

void pivot(double** tableau, int r, int c, int rows, int cols) {
  row_pass job{};
  job.tableau = tableau;
  job.r = r;
  job.c = c;
  job.pivot = leggi_riga_pivot(tableau[r], c, cols);
  job.entering = -1;
  esegui(job, rows);
}

esito simplex(double** tableau, std::int32_t* base, int m, int v) {
  double* cost = tableau[m];
  // Sign normalisation: every right-hand side at or above zero. A residue
  // below eps is flushed first, so that a row is never turned round for it.
  for (int i = 0; i < m; ++i) {
    double* row = tableau[i];
    if (round_z(&row[v]) < 0) {
      for (int j = 0; j <= v; ++j) row[j] = -row[j];
    }
  }
  // Pricing: the cost row becomes the reduced costs of the basis.
  for (int i = 0; i < m; ++i) {
    const wide c = cost[base[i]];
    const double* row = tableau[i];
    for (int j = 0; j <= v; ++j) cost[j] = static_cast<double>(cost[j] - c * row[j]);
  }

  const auto rows = static_cast<std::size_t>(m);
  if (row_ratios.size() < rows) {
    row_ratios.resize(rows);
    row_candidates.resize(rows);
  }
  wide* ratios = row_ratios.data();
  unsigned char* candidate = row_candidates.data();

  // Each step: the entering column (the first negative reduced cost), the
  // ratio test on it over every row, the pivot. The pass that makes a pivot
  // also does the next ratio test's work on each row, so a row is visited
  // once per step.
  int e = entrante(cost, v);
  if (e < v) {
    for (int i = 0; i < m; ++i) valuta_riga(tableau[i], e, v, ratios[i], candidate[i]);
  }
  for (;;) {
    if (e == v) {
      // At the optimum the scan for a first candidate passes over the
      // right-hand sides, flushing them up to the first positive one.
      int i = 0;
      while (i < m && !(round_z(&tableau[i][v]) > 0)) ++i;
      return ottimo;
    }
    const int r = uscente(ratios, candidate, m);
    if (r == m) return illimitato;

    row_pass job{};
    job.tableau = tableau;
    job.r = r;
    job.c = e;
    job.pivot = leggi_riga_pivot(tableau[r], e, v + 1);
    // The cost row first: its reduced costs give the next entering column.
    if (cost[e] != 0) {
      aggiorna_riga(cost, cost[e], job.pivot);
      cost[e] = 0.0;
    }
    base[r] = e;
    e = entrante(cost, v);
    job.entering = e < v ? e : -1;
    job.rhs = v;
    job.ratios = ratios;
    job.candidate = candidate;
    esegui(job, m);
  }
}

esito check(double** tableau, std::int32_t* base, int m, int N) {
  if (round_z(&tableau[m][N]) != 0) return illimitato;
  const int a = N - m;  // arc and slack columns
  for (;;) {
    int i = 0;
    while (i < m && base[i] < a) ++i;
    // Any nonzero cell will do as the pivot, negative or positive.
    int j = 0;
    while (j < a && round_z(&tableau[i][j]) == 0) ++j;
    if (i == m) return ottimo;
    if (j == a) return illimitato;
    pivot(tableau, i, j, m + 1, N + 1);
    base[i] = j;
  }
}

void prepara_fase2(double** tableau, const double* costi, int m, int p, int a, int N) {
  double* cost = tableau[m];
  for (int j = 0; j <= a; ++j) cost[j] = j < p ? costi[j] : 0.0;
  for (int i = 0; i < m; ++i) tableau[i][a] = tableau[i][N];
}
