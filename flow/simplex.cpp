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

#include "flow/tolerance.h"

namespace {

// --- the update of the rows of one pivot

// The rows below the pivot row change only where the pivot row and the
// pivot column are both nonzero: x - 0 * y / d is x again (up to the sign of
// a zero), so the other cells are left alone.
struct pivot_job {
  double** tableau;
  const int* rows;          // rows other than the pivot row with a nonzero cell in column c
  std::size_t row_count;
  const int* cols;          // columns other than c with a nonzero cell in the pivot row
  const double* values;     // the pivot row's cells in those columns
  std::size_t col_count;
  int c;                    // pivot column
  wide divisor;             // the pivot cell
  wide scale;               // 1 / divisor when that is exact (a power of two)
  bool exact_scale;
};

// Rows [begin, end) of the job's row list.
void update_rows(const pivot_job& job, std::size_t begin, std::size_t end) {
  const int* cols = job.cols;
  const double* values = job.values;
  const std::size_t count = job.col_count;
  for (std::size_t k = begin; k < end; ++k) {
    double* row = job.tableau[job.rows[k]];
    const wide factor = row[job.c];
    if (job.exact_scale && job.scale == 1) {
      for (std::size_t x = 0; x < count; ++x) {
        double& cell = row[cols[x]];
        cell = static_cast<double>(cell - values[x] * factor);
      }
    } else if (job.exact_scale) {
      // Dividing by a power of two is exact, so multiplying by its inverse
      // gives the same result bit for bit.
      const wide scale = job.scale;
      for (std::size_t x = 0; x < count; ++x) {
        double& cell = row[cols[x]];
        cell = static_cast<double>(cell - values[x] * factor * scale);
      }
    } else {
      const wide divisor = job.divisor;
      for (std::size_t x = 0; x < count; ++x) {
        double& cell = row[cols[x]];
        cell = static_cast<double>(cell - values[x] * factor / divisor);
      }
    }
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

  void run(const pivot_job& job) {
    const std::size_t rows = job.row_count;
    const auto parts = static_cast<std::size_t>(parts_);
    const std::size_t chunk = std::max<std::size_t>(1, (rows + 4 * parts - 1) / (4 * parts));
    const auto chunks = static_cast<std::uint64_t>((rows + chunk - 1) / chunk);  // at most 4 x parts
    job_ = &job;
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
        update_rows(*job_, begin, std::min(begin + chunk_rows_, job_->row_count));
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
  const pivot_job* job_ = nullptr;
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

// Work lists of pivot, grown to the tableau's size once.
std::vector<int> pivot_rows;
std::vector<int> pivot_cols;
std::vector<double> pivot_values;

bool is_power_of_two(wide value) {
  int exponent;
  wide mantissa = std::frexp(std::fabs(value), &exponent);
  return mantissa == 0.5L;
}

}  // namespace

void imposta_parallelismo(long min_cells, int threads) {
  shared_min_cells = min_cells;
  pool_threads = threads;
}

void pivot(double** tableau, int r, int c, int rows, int cols) {
  double* pivot_row = tableau[r];
  const auto row_limit = static_cast<std::size_t>(rows);
  const auto col_limit = static_cast<std::size_t>(cols);
  if (pivot_rows.size() < row_limit) pivot_rows.resize(row_limit);
  if (pivot_cols.size() < col_limit) {
    pivot_cols.resize(col_limit);
    pivot_values.resize(col_limit);
  }

  std::size_t col_count = 0;
  for (int j = 0; j < cols; ++j) {
    if (j != c && pivot_row[j] != 0) {
      pivot_cols[col_count] = j;
      pivot_values[col_count] = pivot_row[j];
      ++col_count;
    }
  }
  std::size_t row_count = 0;
  for (int i = 0; i < rows; ++i) {
    if (i != r && tableau[i][c] != 0) pivot_rows[row_count++] = i;
  }

  pivot_job job{};
  job.tableau = tableau;
  job.rows = pivot_rows.data();
  job.row_count = row_count;
  job.cols = pivot_cols.data();
  job.values = pivot_values.data();
  job.col_count = col_count;
  job.c = c;
  job.divisor = pivot_row[c];
  job.exact_scale = is_power_of_two(job.divisor);
  job.scale = job.exact_scale ? 1 / job.divisor : 1;

  // 1. T[i][j] - T[r][j] * T[i][c] / T[r][c] off the pivot row and column.
  const auto cells = static_cast<long>(row_count) * static_cast<long>(col_count);
  bool shared = cells >= shared_min_cells && row_count >= 2 &&
                (pool_threads == 0 || pool_threads > 1);
  if (shared) {
    shared_pool()->run(job);
  } else {
    update_rows(job, 0, row_count);
  }
  // 2. The pivot column becomes zero off the pivot row.
  for (std::size_t k = 0; k < row_count; ++k) tableau[pivot_rows[k]][c] = 0.0;
  // 3. The pivot row is divided by the pivot cell; 4. which becomes 1.
  for (std::size_t x = 0; x < col_count; ++x) {
    pivot_row[pivot_cols[x]] = static_cast<double>(pivot_values[x] / job.divisor);
  }
  pivot_row[c] = 1.0;
  // Counted modulo 2^32, so that a run past 2^31 pivots does not overflow.
  pivot_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(pivot_count) + 1u);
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
  for (;;) {
    // Entering column: the first negative reduced cost.
    int e = 0;
    while (e < v && !(round_z(&cost[e]) < 0)) ++e;
    // First candidate row; at the optimum the scan passes over the
    // right-hand sides.
    int i = 0;
    while (i < m && !(round_z(&tableau[i][e]) > 0)) ++i;
    if (e == v) return ottimo;
    if (i == m) return illimitato;
    // Ratio test: the minimum ratio, the lower row on a tie.
    wide best = static_cast<wide>(tableau[i][v]) / tableau[i][e];
    for (int k = i + 1; k < m; ++k) {
      double* row = tableau[k];
      if (round_z(&row[e]) > 0) {
        wide ratio = static_cast<wide>(row[v]) / row[e];
        if (best > ratio) {
          best = ratio;
          i = k;
        }
      }
    }
    pivot(tableau, i, e, m + 1, v + 1);
    base[i] = e;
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
