// Pivot, simplex iterations, the test after phase I and the set-up of phase II.
#include "flow/simplex.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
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
// next entering column and works out the row's ratio, while the rows are at
// hand. The entering column comes from the cost row, which the caller
// updates while the threads start on the rows: until it is known, entering
// holds entering_unknown.
constexpr int entering_unknown = -2;

struct row_pass {
  double** tableau;
  int r, c;          // the pivot cell
  pivot_data pivot;  // row r before the pivot, off column c
  std::atomic<int> entering;  // column of the next ratio test, -1 for none
  int rhs;           // column of the right-hand sides
  wide* ratios;      // per row: its ratio, when it is a candidate
  unsigned char* candidate;
  // Rows whose cell in the entering column is nonzero once flushed: the
  // rows that the next pivot changes, plus its pivot row.
  std::atomic<std::size_t>* next_rows;
};

// The ratio-test view of one row: its cell in column e passes through
// round_z, and a positive one makes the row a candidate with ratio
// T[i][rhs] / T[i][e] (the right-hand side as it stands, unflushed). Gives
// whether the cell is nonzero.
inline bool valuta_riga(double* row, int e, int rhs, wide& ratio, unsigned char& candidate) {
  const double cell = round_z(&row[e]);
  candidate = cell > 0;
  if (candidate) ratio = static_cast<wide>(row[rhs]) / row[e];
  return cell != 0;
}

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Rows [begin, end): first the pivot, then the ratio-test views.
void pass_rows(const row_pass& job, std::size_t begin, std::size_t end) {
  const int c = job.c;
  for (std::size_t k = begin; k < end; ++k) {
    double* row = job.tableau[k];
    // The cell this pass reads first in a row ahead: its line comes in
    // while this row is worked on.
    if (k + 2 < end) __builtin_prefetch(job.tableau[k + 2] + c);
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
  }
  int e = job.entering.load(std::memory_order_acquire);
  while (e == entering_unknown) {
    cpu_relax();
    e = job.entering.load(std::memory_order_acquire);
  }
  if (e < 0) return;
  std::size_t nonzero = 0;
  for (std::size_t k = begin; k < end; ++k) {
    if (k + 2 < end) __builtin_prefetch(job.tableau[k + 2] + e);
    nonzero += valuta_riga(job.tableau[k], e, job.rhs, job.ratios[k], job.candidate[k]);
  }
  if (job.next_rows != nullptr) job.next_rows->fetch_add(nonzero, std::memory_order_relaxed);
}

// --- pool of threads sharing the rows of a large pivot

// Threads started once. A pass is cut into chunks of rows, and each
// participant (the caller is part 0) has a share of them: the same rows at
// every pivot, so that a row stays in the cache of the processor that
// updates it. A participant runs its own share, then takes what is left of
// the others', so a thread that the system has not scheduled holds nobody up.
// Between passes the threads spin for a while, then sleep on the job number.
class row_pool {
 public:
  explicit row_pool(int threads) : parts_(threads), shares_(static_cast<std::size_t>(threads)) {
    for (int part = 1; part < threads; ++part) workers_.emplace_back([this, part] { work(part); });
  }

  ~row_pool() {
    stop_.store(true, std::memory_order_relaxed);
    current_.fetch_add(1, std::memory_order_release);
    current_.notify_all();
    for (auto& worker : workers_) worker.join();
  }

  row_pool(const row_pool&) = delete;
  row_pool& operator=(const row_pool&) = delete;

  // Runs the pass over `rows` rows; the caller runs `meanwhile` once the
  // threads have started, then takes chunks too.
  template <class Work>
  void run(const row_pass& job, std::size_t rows, Work&& meanwhile) {
    const auto parts = static_cast<std::uint64_t>(parts_);
    const std::size_t chunk = std::max<std::size_t>(1, (rows + chunks_per_part * parts - 1) /
                                                           (chunks_per_part * parts));
    const auto chunks = static_cast<std::uint64_t>((rows + chunk - 1) / chunk);  // at most 8 x parts
    job_ = &job;
    job_rows_ = rows;
    chunk_rows_ = chunk;
    done_.store(0, std::memory_order_relaxed);
    const std::uint32_t number = current_.load(std::memory_order_relaxed) + 1;
    for (std::uint64_t part = 0; part < parts; ++part) {
      const std::uint64_t first = part * chunks / parts, end = (part + 1) * chunks / parts;
      shares_[part].next.store(std::uint64_t{number} << 32 | end << 16 | first,
                               std::memory_order_release);
    }
    current_.store(number, std::memory_order_release);
    current_.notify_all();
    meanwhile();
    take(0, number);
    while (done_.load(std::memory_order_acquire) != chunks) cpu_relax();
  }

 private:
  // One participant's chunks: job number in the high 32 bits, the end of the
  // share in the next 16, the next chunk to claim in the low 16.
  struct alignas(64) share {
    std::atomic<std::uint64_t> next{0};
  };

  // Runs chunks of job `number` for participant `part` until none is left.
  void take(int part, std::uint32_t number) {
    for (int k = 0; k < parts_; ++k) {
      share& from = shares_[static_cast<std::size_t>((part + k) % parts_)];
      std::uint64_t seen = from.next.load(std::memory_order_acquire);
      for (;;) {
        if (static_cast<std::uint32_t>(seen >> 32) != number) break;
        const auto index = static_cast<std::size_t>(seen & 0xffff);
        if (index >= ((seen >> 16) & 0xffff)) break;
        if (from.next.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                            std::memory_order_acquire)) {
          // The job cannot change before this chunk is reported done.
          const std::size_t begin = index * chunk_rows_;
          pass_rows(*job_, begin, std::min(begin + chunk_rows_, job_rows_));
          done_.fetch_add(1, std::memory_order_release);
          seen = from.next.load(std::memory_order_acquire);
        }
      }
    }
  }

  void work(int part) {
    std::uint32_t last_job = 0;
    for (;;) {
      std::uint32_t now = current_.load(std::memory_order_acquire);
      int spins = 0;
      while (now == last_job) {
        if (++spins < spin_limit) {
          cpu_relax();
        } else {
          current_.wait(now, std::memory_order_acquire);
          spins = 0;
        }
        now = current_.load(std::memory_order_acquire);
      }
      if (stop_.load(std::memory_order_relaxed)) return;
      last_job = now;
      take(part, now);
    }
  }

  static constexpr int spin_limit = 1 << 14;
  static constexpr std::uint64_t chunks_per_part = 8;

  const int parts_;
  std::vector<share> shares_;
  std::vector<std::thread> workers_;
  // Written by the caller before a job is published, read by the threads
  // only while they hold a chunk of it.
  const row_pass* job_ = nullptr;
  std::size_t job_rows_ = 0;
  std::size_t chunk_rows_ = 1;
  std::atomic<std::uint32_t> current_{0};  // number of the latest job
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
// Threads of the pool at most: on a 104-node graph every thread up to 15
// (the most measured) still shortened the run.
constexpr int most_threads = 16;
int pool_threads = 0;  // 0: one per usable processor, at most most_threads

row_pool* shared_pool() {
  static std::unique_ptr<row_pool> pool;
  if (!pool) {
    int threads = pool_threads > 0 ? pool_threads : std::min(usable_cpus(), most_threads);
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
  // The row was last written by whichever thread updated it: ask for all of
  // its cache lines at once rather than one after the other.
  for (int j = 0; j < cols; j += 8) __builtin_prefetch(row + j);
  // Every cell is written at the end of the list, which grows only by the
  // nonzero ones: no branch for the processor to mispredict at each of them.
  int* list_cols = pivot_cols.data();
  double* list_values = pivot_values.data();
  std::size_t count = 0;
  auto take = [&](int from, int to) {
    for (int j = from; j < to; ++j) {
      list_cols[count] = j;
      list_values[count] = row[j];
      count += row[j] != 0;
    }
  };
  take(0, c);
  take(c + 1, cols);
  pivot_data data{};
  data.cols = pivot_cols.data();
  data.values = pivot_values.data();
  data.count = count;
  prepara_pivot_row(data, row[c]);
  return data;
}

// A tableau of at least this many cells (2 MB) is larger than a processor's
// own cache: a pass that one thread runs alone drags the other threads' rows
// into its cache, and they must fetch them back at the next shared pass. On
// such a tableau a pass is shared from a sixteenth of shared_min_cells.
constexpr long cache_sized_cells = 256 * 1024;

// Runs the pass over rows 0 to rows - 1 of a tableau `width` cells wide,
// shared among the threads when the pivot is large: about changed_rows x the
// nonzero cells of the pivot row change. `meanwhile` runs on the calling
// thread before it takes rows.
template <class Work>
void esegui(const row_pass& job, int rows, int width, std::size_t changed_rows, Work&& meanwhile) {
  const auto count = static_cast<std::size_t>(rows);
  const auto cells = static_cast<long>(changed_rows) * static_cast<long>(job.pivot.count);
  const bool large_tableau = static_cast<long>(rows) * width >= cache_sized_cells;
  const bool shared = (cells >= shared_min_cells || (large_tableau && cells >= shared_min_cells / 16)) &&
                      count >= 2 && (pool_threads == 0 || pool_threads > 1);
  if (shared) {
    shared_pool()->run(job, count, meanwhile);
  } else {
    meanwhile();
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
  job.entering.store(-1, std::memory_order_relaxed);
  esegui(job, rows, cols, static_cast<std::size_t>(rows), [] {});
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
  std::atomic<std::size_t> changed_rows{0};
  if (e < v) {
    std::size_t nonzero = 0;
    for (int i = 0; i < m; ++i) nonzero += valuta_riga(tableau[i], e, v, ratios[i], candidate[i]);
    changed_rows.store(nonzero, std::memory_order_relaxed);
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
    job.entering.store(entering_unknown, std::memory_order_relaxed);
    job.rhs = v;
    job.ratios = ratios;
    job.candidate = candidate;
    job.next_rows = &changed_rows;
    base[r] = e;
    const std::size_t changing = changed_rows.exchange(0, std::memory_order_relaxed);
    // While the rows change, the cost row: its reduced costs give the next
    // entering column, which the rows' ratio-test views wait for.
    esegui(job, m, v + 1, changing, [&] {
      if (cost[e] != 0) {
        aggiorna_riga(cost, cost[e], job.pivot);
        cost[e] = 0.0;
      }
      e = entrante(cost, v);
      job.entering.store(e < v ? e : -1, std::memory_order_release);
    });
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
