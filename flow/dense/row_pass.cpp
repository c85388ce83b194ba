// The passes over the rows, alone or shared among a pool of threads.
#include "flow/dense/row_pass.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace flow {

namespace {

// The entering column of the views, until the caller knows it.
constexpr int entering_unknown = -2;

// Most participants of a pass: on a 104-node graph every thread up to 15
// (the most measured) still shortened the run.
constexpr int most_threads = 16;

struct row_pass {
  row_passes::state* passes;  // the engine's, for the participants' results
  double** tableau;
  int r, c;          // the pivot cell; r = -1: views only
  int cols;          // columns of the pivot rows, the right-hand side included
  pivot_data pivot;  // row r before the pivot, off column c
  // Each row's cell in column c as the previous views left it, or nullptr:
  // read it from the row.
  const double* factors;
  std::atomic<int> entering;           // column of the views, -1 for none
  int rhs;                             // column of the right-hand sides
  double zero_below;                   // the views' tolerance
  double* column;                      // out: each row's cell in the entering column
  std::uint32_t number;                // of this pass, for the participants' results
  std::atomic<std::size_t> next_rows;  // rows with a nonzero cell there
};

// The best candidate among the rows a participant has seen.
struct candidate {
  int row = -1;
  wide ratio = 0;
  bool unordered = false;  // a ratio was NaN: only the plain scan is exact
};

// Ratio `ratio` of row k against the best so far: smaller wins, and of equal
// ones the lower row, whatever order the rows came in.
inline void consider(candidate& best, int k, wide ratio) {
  if (std::isnan(ratio)) {
    best.unordered = true;
  } else if (best.row < 0 || ratio < best.ratio || (ratio == best.ratio && k < best.row)) {
    best.row = k;
    best.ratio = ratio;
  }
}

// What a participant leaves for the caller: its candidate and, when there
// is one, that row listed as a pivot row. The lists alternate between two
// buffers, since the pivot of one pass reads what the pass before listed.
// Each participant's updates also keep its choice of path (row_update.h).
struct alignas(64) participant {
  std::uint32_t number = 0;  // of the pass these results are from
  candidate best;
  pivot_data listed{};
  std::vector<int> cols[2];
  std::vector<double> values[2];
  path_choice path;
};

void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// The pivot data of row `row` off column c, over columns 0 to cols - 1, into
// one of `into`'s buffers.
pivot_data list_pivot_row(const double* row, int c, int cols, participant& into, unsigned buffer) {
  // Room for the entries the lists may write past their end.
  const auto col_limit = static_cast<std::size_t>(cols) + 3;
  std::vector<int>& list_cols = into.cols[buffer];
  std::vector<double>& list_values = into.values[buffer];
  if (list_cols.size() < col_limit) {
    list_cols.resize(col_limit);
    list_values.resize(col_limit);
  }
  int* to_cols = list_cols.data();
  double* to_values = list_values.data();
  std::size_t count = list_cells(row, 0, c, to_cols, to_values, 0);
  count = list_cells(row, c + 1, cols, to_cols, to_values, count);
  pivot_data data{};
  data.cols = to_cols;
  data.values = to_values;
  data.count = count;
  prepare_pivot_row(data, row[c]);
  return data;
}

// The pivot row r is divided by the pivot cell, which becomes 1.
inline void divide_pivot_row(const row_pass& job, double* row) {
  divide_pivot_row(row, job.pivot);
  row[job.c] = 1.0;
}

// A row other than r changes when its cell in the pivot column is nonzero.
inline void update_row(const row_pass& job, double* row, double factor, path_choice& path) {
  update_by_pivot(row, factor, job.pivot, path);
  row[job.c] = 0.0;
}

// The pivot on those of rows k to k + 3 whose factor is nonzero (the pivot
// row's is nonzero too): most factors are zero, so they are looked at four
// at a time and only the rows of the nonzero ones are visited.
inline void pivot_four(const row_pass& job, double* const* tableau, const double* factors,
                       std::size_t k, std::size_t r, path_choice& path) {
  unsigned nonzero = (factors[k] != 0) | (factors[k + 1] != 0) << 1 | (factors[k + 2] != 0) << 2 |
                     (factors[k + 3] != 0) << 3;
  while (nonzero != 0) {
    const std::size_t at = k + static_cast<std::size_t>(__builtin_ctz(nonzero));
    nonzero &= nonzero - 1;
    if (at == r) {
      divide_pivot_row(job, tableau[at]);
    } else {
      update_row(job, tableau[at], factors[at], path);
    }
  }
}

// The pivot on row k, with its factor.
inline void pivot_one(const row_pass& job, double* const* tableau, const double* factors,
                      std::size_t k, std::size_t r, path_choice& path) {
  if (k == r) {
    divide_pivot_row(job, tableau[k]);
  } else if (factors[k] != 0) {
    update_row(job, tableau[k], factors[k], path);
  }
}

// Rows [begin, end): the pivot, with the participant's choice of path.
void pivot_part(const row_pass& job, std::size_t begin, std::size_t end, path_choice& path) {
  if (job.r < 0) return;
  const auto r = static_cast<std::size_t>(job.r);
  if (job.factors == nullptr) {
    for (std::size_t k = begin; k < end; ++k) {
      double* row = job.tableau[k];
      if (k == r) {
        divide_pivot_row(job, row);
      } else if (row[job.c] != 0) {
        update_row(job, row, row[job.c], path);
      }
    }
    return;
  }
  std::size_t k = begin;
  for (; k + 4 <= end; k += 4) pivot_four(job, job.tableau, job.factors, k, r, path);
  for (; k < end; ++k) pivot_one(job, job.tableau, job.factors, k, r, path);
}

// The entering column of the views, once the caller has found it.
int entering_of(const row_pass& job) {
  int e = job.entering.load(std::memory_order_acquire);
  while (e == entering_unknown) {
    cpu_relax();
    e = job.entering.load(std::memory_order_acquire);
  }
  return e;
}

// Rows ahead whose cell in the views' column is asked for.
constexpr std::size_t views_ahead = 6;

// The view of row k on column e: its cell there through round_z (with the
// pass's tolerance zero_below, read once by the callers), kept in column[k],
// and when positive a candidate with its ratio. Gives whether it is nonzero.
inline bool view_row(double* row, std::size_t k, int e, int rhs, double zero_below, double* column,
                     candidate& best) {
  double cell = row[e];
  if (std::fabs(cell) < zero_below) {
    cell = 0.0;
    row[e] = 0.0;
  }
  column[k] = cell;
  if (cell > 0) consider(best, static_cast<int>(k), static_cast<wide>(row[rhs]) / cell);
  return cell != 0;
}

// Rows [begin, end): the views on column e. Gives the rows whose cell there
// is nonzero once flushed.
std::size_t views_part(const row_pass& job, int e, std::size_t begin, std::size_t end,
                       candidate& best) {
  std::size_t nonzero = 0;
  for (std::size_t k = begin; k < end; ++k) {
    // The cell this loop reads in a row ahead: its line comes in meanwhile.
    if (k + views_ahead < end) __builtin_prefetch(job.tableau[k + views_ahead] + e);
    nonzero += view_row(job.tableau[k], k, e, job.rhs, job.zero_below, job.column, best);
  }
  return nonzero;
}

// Rows 0 to end - 1 by the calling thread alone: the pivot on each row and,
// while the row is in cache, its view on column e (none when e < 0). The
// same cells and candidates as pivot_part and then views_part: a row's
// pivot reads only that row and the listed pivot row, and its view only the
// row's own cell after the pivot. Gives the rows whose view is nonzero.
std::size_t pivot_and_views(const row_pass& job, int e, std::size_t end, candidate& best,
                            path_choice& path) {
  if (e < 0 || job.r < 0 || job.factors == nullptr) {
    pivot_part(job, 0, end, path);
    return e < 0 ? 0 : views_part(job, e, 0, end, best);
  }
  const auto r = static_cast<std::size_t>(job.r);
  // Read once: a store into a row could be one into any of these, as far as
  // the compiler knows.
  double* const* tableau = job.tableau;
  double* column = job.column;
  const double* factors = job.factors;  // each overwritten by its row's view, once used
  const int rhs = job.rhs;
  const double zero_below = job.zero_below;
  std::size_t nonzero = 0;
  // Four rows at a time, as in pivot_part: the pivots, then the views of
  // the four.
  std::size_t k = 0;
  for (; k + 4 <= end; k += 4) {
    if (k + 4 + views_ahead <= end) {
      for (std::size_t x = k + views_ahead; x < k + 4 + views_ahead; ++x)
        __builtin_prefetch(tableau[x] + e);
    }
    pivot_four(job, tableau, factors, k, r, path);
    for (std::size_t x = k; x < k + 4; ++x)
      nonzero += view_row(tableau[x], x, e, rhs, zero_below, column, best);
  }
  for (; k < end; ++k) {
    pivot_one(job, tableau, factors, k, r, path);
    nonzero += view_row(tableau[k], k, e, rhs, zero_below, column, best);
  }
  return nonzero;
}

// Whether candidate a goes before b: the smaller ratio, the lower row on a tie.
inline bool before(const candidate& a, const candidate& b) {
  return a.ratio < b.ratio || (a.ratio == b.ratio && a.row < b.row);
}

// The best candidate that a participant of a shared pass has listed so far:
// a participant whose candidate comes after it cannot give the leaving row,
// and does not list its row.
struct alignas(64) listed_best {
  std::atomic_flag busy;
  std::uint32_t number = 0;  // of the pass; another number: none listed yet
  candidate best;
};

class row_pool;

}  // namespace

// Kept from pass to pass. The pool is the last member, so that its threads
// are ended before the rest goes.
struct row_passes::state {
  participant participants[most_threads];
  participant serial_lists;  // pivot rows listed by the caller itself
  listed_best shared_best;
  std::uint32_t pass_number = 0;
  long shared_min_cells = parallel_threshold;
  int pool_threads = 0;  // 0: one per usable processor, at most most_threads
  int thread_cap = 0;    // 0: none
  // Tests: each participant works its own share only. Atomic: a thread may
  // still be looking for a chunk of a finished pass when a test changes it.
  std::atomic<bool> own_shares_only{false};
  // The cells of the views' column, grown to the tableau's height once.
  std::vector<double> view_cells;
  std::unique_ptr<row_pool> pool;
};

namespace {

// Whether a participant of a shared pass lists its candidate: none listed
// before it, or one that comes after it.
bool worth_listing(const row_pass& job, const candidate& best) {
  listed_best& shared_best = job.passes->shared_best;
  while (shared_best.busy.test_and_set(std::memory_order_acquire)) cpu_relax();
  const bool first = shared_best.number != job.number;
  const bool better = first || before(best, shared_best.best);
  if (better) {
    shared_best.number = job.number;
    shared_best.best = best;
  }
  shared_best.busy.clear(std::memory_order_release);
  return better;
}

// A participant's end of a pass: its candidate listed as the next pivot row,
// unless another participant of a shared pass has a better one. A failed
// allocation of the list is thrown on the participant's thread.
void leave_results(const row_pass& job, int e, participant& mine, const candidate& best,
                   bool shared) {
  mine.best = best;
  if (e >= 0 && best.row >= 0 && !best.unordered && (!shared || worth_listing(job, best))) {
    mine.listed = list_pivot_row(job.tableau[best.row], e, job.cols, mine, job.number & 1);
  }
  mine.number = job.number;
}

// --- pool of threads sharing the rows of a large pivot

// Threads started once. A pass is cut into chunks of rows, and each
// participant (the caller is part 0) has a share of them: the same rows at
// every pivot, so that a row stays in the cache of the processor that
// updates it. A participant runs its own share, then takes what is left of
// the others', so a thread that the system has not scheduled holds nobody up.
// Between passes a thread spins for a short while, then sleeps on a word of
// its own, which the caller or another thread sets and wakes it on.
class row_pool {
 public:
  // A thread that the system refuses to start (no memory for its stack, a
  // process limit) leaves the pool with the threads started so far; the
  // caller alone still runs every pass, and the result does not depend on how
  // many take part.
  row_pool(int threads, row_passes::state& passes)
      : passes_(passes),
        shares_(static_cast<std::size_t>(threads)),
        calls_(static_cast<std::size_t>(threads)) {
    workers_.reserve(static_cast<std::size_t>(threads));
    try {
      for (int part = 1; part < threads; ++part)
        workers_.emplace_back([this, part] { work(part); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    // Read by the threads only once they are called to a job.
    parts_ = static_cast<int>(workers_.size()) + 1;
  }

  ~row_pool() {
    stop_.store(true, std::memory_order_relaxed);
    call(++number_);
    for (int part = 1; part < parts_; ++part)
      calls_[static_cast<std::size_t>(part)].job.notify_one();
    for (auto& worker : workers_) worker.join();
  }

  row_pool(const row_pool&) = delete;
  row_pool& operator=(const row_pool&) = delete;

  // Runs the pass over `rows` rows; the caller runs next(context) once the
  // threads have started, then takes chunks too.
  void run(row_pass& job, std::size_t rows, int (*next)(void*), void* context) {
    const auto parts = static_cast<std::uint64_t>(parts_);
    const std::size_t chunk =
        std::max<std::size_t>(1, (rows + chunks_per_part * parts - 1) / (chunks_per_part * parts));
    const auto chunks =
        static_cast<std::uint64_t>((rows + chunk - 1) / chunk);  // at most 16 x parts
    job_ = &job;
    job_rows_ = rows;
    chunk_rows_ = chunk;
    done_.store(0, std::memory_order_relaxed);
    const std::uint32_t number = ++number_;
    for (std::uint64_t part = 0; part < parts; ++part) {
      const std::uint64_t first = part * chunks / parts, end = (part + 1) * chunks / parts;
      shares_[part].next.store(std::uint64_t{number} << 32 | end << 16 | first,
                               std::memory_order_release);
    }
    call(number);
    // The threads read the job until every chunk is done: the caller waits
    // for that on every way out of its own part, a failed allocation too.
    struct chunks_done {
      const std::atomic<std::uint64_t>& done;
      std::uint64_t chunks;
      ~chunks_done() {
        while (done.load(std::memory_order_acquire) != chunks) cpu_relax();
      }
    } wait{done_, chunks};
    const int e = next(context);
    job.entering.store(e, std::memory_order_release);
    take(0, number);
  }

 private:
  // One participant's chunks: job number in the high 32 bits, the end of the
  // share in the next 16, the next chunk to claim in the low 16.
  struct alignas(64) share {
    std::atomic<std::uint64_t> next{0};
  };

  // A thread's call to a pass: the number of the latest pass it takes part
  // in, and whether it sleeps on that word.
  struct alignas(64) call_word {
    std::atomic<std::uint32_t> job{0};
    std::atomic<std::uint32_t> asleep{0};
  };

  // Calls every thread to pass `number`, then wakes those of threads 1 and
  // 2 that sleep. Sequentially consistent, as a thread's flag and its second
  // look at its word: either a thread going to sleep sees the pass, or its
  // waker sees the flag and wakes it.
  void call(std::uint32_t number) {
    for (int part = 1; part < parts_; ++part)
      calls_[static_cast<std::size_t>(part)].job.store(number, std::memory_order_seq_cst);
    wake_children(0);
  }

  // The wakes of a pass form a tree: participant `part`, once it is at the
  // pass, wakes threads 2 x part + 1 and 2 x part + 2 if they sleep, so that
  // the caller pays for two wakes at most and the others are woken side by
  // side.
  void wake_children(int part) {
    for (int child = 2 * part + 1; child <= 2 * part + 2 && child < parts_; ++child) {
      call_word& word = calls_[static_cast<std::size_t>(child)];
      if (word.asleep.load(std::memory_order_seq_cst) != 0) word.job.notify_one();
    }
  }

  // Claims the next chunk of job `number` for participant `part`, its own
  // share first, from the k-th share on (the participant's own is the 0th):
  // a share found empty stays empty for the rest of the job, so the next
  // claim starts where this one ended. False when none is left.
  bool claim(int part, std::uint32_t number, std::size_t& index, int& k) {
    const int shares = passes_.own_shares_only.load(std::memory_order_relaxed) ? 1 : parts_;
    for (; k < shares; ++k) {
      share& from = shares_[static_cast<std::size_t>((part + k) % parts_)];
      std::uint64_t seen = from.next.load(std::memory_order_acquire);
      for (;;) {
        if (static_cast<std::uint32_t>(seen >> 32) != number) break;
        index = static_cast<std::size_t>(seen & 0xffff);
        if (index >= ((seen >> 16) & 0xffff)) break;
        if (from.next.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                            std::memory_order_acquire)) {
          return true;
        }
      }
    }
    return false;
  }

  // Runs chunks of job `number` for participant `part` until none is left:
  // all of their pivots first, then their views, then the participant's
  // results. The job cannot change before its chunks are reported done,
  // which they are on every way out.
  void take(int part, std::uint32_t number) {
    participant& me = passes_.participants[part];
    std::size_t mine[chunks_per_part * most_threads];
    std::size_t taken = 0, index = 0;
    int share = 0;
    while (claim(part, number, index, share)) {
      const std::size_t begin = index * chunk_rows_;
      pivot_part(*job_, begin, std::min(begin + chunk_rows_, job_rows_), me.path);
      mine[taken++] = index;
    }
    if (taken == 0) return;
    struct chunks_taken {
      std::atomic<std::uint64_t>& done;
      std::size_t taken;
      ~chunks_taken() { done.fetch_add(taken, std::memory_order_release); }
    } report{done_, taken};
    row_pass& job = *job_;
    const int e = entering_of(job);
    candidate best;
    if (e >= 0) {
      std::size_t nonzero = 0;
      for (std::size_t x = 0; x < taken; ++x) {
        const std::size_t begin = mine[x] * chunk_rows_;
        nonzero += views_part(job, e, begin, std::min(begin + chunk_rows_, job_rows_), best);
      }
      job.next_rows.fetch_add(nonzero, std::memory_order_relaxed);
    }
    leave_results(job, e, me, best, true);
  }

  void work(int part) {
    call_word& word = calls_[static_cast<std::size_t>(part)];
    std::uint32_t last_job = 0;
    for (;;) {
      std::uint32_t now = word.job.load(std::memory_order_acquire);
      if (now == last_job) {
        // A short spin catches the next pass of a run of large pivots;
        // past it the thread sleeps until it is called.
        const auto until = std::chrono::steady_clock::now() + spin_time;
        int spins = 0;
        while (now == last_job) {
          cpu_relax();
          if (++spins % 64 == 0 && std::chrono::steady_clock::now() > until) {
            word.asleep.store(1, std::memory_order_seq_cst);
            now = word.job.load(std::memory_order_seq_cst);
            while (now == last_job) {
              word.job.wait(now, std::memory_order_acquire);
              now = word.job.load(std::memory_order_acquire);
            }
            word.asleep.store(0, std::memory_order_relaxed);
            break;
          }
          now = word.job.load(std::memory_order_acquire);
        }
      }
      if (stop_.load(std::memory_order_relaxed)) return;
      last_job = now;
      wake_children(part);
      take(part, now);
    }
  }

  // Measured on 104 nodes / 1,040 arcs on eight processors: 50 us of spin
  // gave no shorter run than 5 us, and on a busy machine a 10 % longer one
  // in both wall and processor time; with the wakes down a tree, 20 us
  // gave the same times as 5 us.
  static constexpr std::chrono::microseconds spin_time{5};
  static constexpr std::uint64_t chunks_per_part = 16;

  row_passes::state& passes_;
  int parts_ = 1;
  std::vector<share> shares_;
  std::vector<call_word> calls_;
  std::vector<std::thread> workers_;
  // Written by the caller before it calls the threads to a job, read by them
  // only while they hold a chunk of it.
  row_pass* job_ = nullptr;
  std::size_t job_rows_ = 0;
  std::size_t chunk_rows_ = 1;
  std::uint32_t number_ = 0;  // of the latest job
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stop_{false};
};

// Processors this process may run on, looked up once.
int usable_cpus() {
  static const int cpus = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }();
  return cpus;
}

// Participants of a shared pass: 1 when passes are never shared.
int pass_threads(const row_passes::state& passes) {
  if (passes.pool_threads > 0) return std::min(passes.pool_threads, most_threads);
  int threads = std::min(usable_cpus(), most_threads);
  if (passes.thread_cap > 0) threads = std::min(threads, passes.thread_cap);
  return threads;
}

row_pool* shared_pool(row_passes::state& passes) {
  if (!passes.pool) passes.pool = std::make_unique<row_pool>(pass_threads(passes), passes);
  return passes.pool.get();
}

// A tableau of at least this many cells (2 MB) is larger than a processor's
// own cache: a pass that one thread runs alone drags the other threads' rows
// into its cache, and they must fetch them back at the next shared pass. On
// such a tableau a pass is shared from a sixteenth of shared_min_cells.
constexpr long cache_sized_cells = 256 * 1024;

// Runs the pass over rows 0 to rows - 1, shared among the threads when the
// pivot is large: about changed_rows x the nonzero cells of the pivot row
// change.
void run_pass(row_passes::state& passes, row_pass& job, int rows, std::size_t changed_rows,
              int (*next)(void*), void* context) {
  job.passes = &passes;
  job.number = ++passes.pass_number;
  const auto count = static_cast<std::size_t>(rows);
  const auto cells = static_cast<long>(changed_rows) * static_cast<long>(job.pivot.count);
  const bool large_tableau = static_cast<long>(rows) * job.cols >= cache_sized_cells;
  const int threads = pass_threads(passes);
  const long min_cells = passes.shared_min_cells;
  const bool shared = (cells >= min_cells || (large_tableau && cells >= min_cells / 16)) &&
                      count >= 2 && threads > 1 && job.r >= 0;
  if (shared) {
    shared_pool(passes)->run(job, count, next, context);
  } else {
    participant& caller = passes.participants[0];
    const int e = next(context);
    job.entering.store(e, std::memory_order_relaxed);
    candidate best;
    const std::size_t nonzero = pivot_and_views(job, e, count, best, caller.path);
    if (e >= 0) job.next_rows.store(nonzero, std::memory_order_relaxed);
    leave_results(job, e, caller, best, false);
  }
}

int no_views(void*) { return -1; }

double* view_column(row_passes::state& passes, int rows) {
  std::vector<double>& cells = passes.view_cells;
  if (cells.size() < static_cast<std::size_t>(rows)) cells.resize(static_cast<std::size_t>(rows));
  return cells.data();
}

}  // namespace

row_passes::row_passes() : state_(std::make_unique<state>()) {}

row_passes::~row_passes() = default;

void row_passes::set_parallelism(long min_cells, int threads, bool own_shares) {
  state_->shared_min_cells = min_cells;
  state_->pool_threads = threads;
  state_->own_shares_only.store(own_shares, std::memory_order_relaxed);
}

void row_passes::limit_threads(int most) { state_->thread_cap = most; }

path_choice& row_passes::caller_path() { return state_->participants[0].path; }

row_steps::row_steps(row_passes& passes, double** tableau, int rows, int rhs, double zero_below)
    : passes_(*passes.state_),
      tableau_(tableau),
      rows_(rows),
      rhs_(rhs),
      zero_below_(zero_below),
      column_(view_column(passes_, rows)) {}

void row_steps::views(int e) {
  row_pass job{};
  job.tableau = tableau_;
  job.r = -1;
  job.cols = rhs_ + 1;
  job.factors = nullptr;
  job.rhs = rhs_;
  job.zero_below = zero_below_;
  job.column = column_;
  struct fixed {
    static int entering(void* e) { return *static_cast<int*>(e); }
  };
  run_pass(passes_, job, rows_, 0, fixed::entering, &e);
  entering_ = e;
  changing_ = job.next_rows.load(std::memory_order_relaxed);
}

int row_steps::leaving(const std::int32_t* tie_keys) {
  // The participants' candidates of the last pass: each the best of its
  // rows, so the best of them is the best of all.
  int best = -1;
  const participant* from = nullptr;
  bool unordered = false;
  if (tie_keys == nullptr) {
    const std::uint32_t last = passes_.pass_number;
    for (const participant& p : passes_.participants) {
      if (p.number != last) continue;
      unordered |= p.best.unordered;
      if (p.best.row < 0) continue;
      if (from == nullptr || before(p.best, from->best)) {
        best = p.best.row;
        from = &p;
      }
    }
  }
  if (unordered || tie_keys != nullptr) {
    // A NaN ratio, or ties by key: the rule is a scan in row order, from the
    // first candidate on; only strictly smaller ratios take its place, or an
    // equal one of a lower key.
    best = -1;
    wide ratio = 0;
    for (int k = 0; k < rows_; ++k) {
      const double cell = column_[static_cast<std::size_t>(k)];
      if (!(cell > 0)) continue;
      const wide mine = static_cast<wide>(tableau_[k][rhs_]) / cell;
      if (best < 0 || ratio > mine ||
          (tie_keys != nullptr && ratio == mine && tie_keys[k] < tie_keys[best])) {
        best = k;
        ratio = mine;
      }
    }
    if (best < 0) return rows_;
    pivot_ = list_pivot_row(tableau_[best], entering_, rhs_ + 1, passes_.serial_lists, 0);
    return best;
  }
  if (best < 0) return rows_;
  pivot_ = from->listed;
  return best;
}

void row_steps::step(int r, int c, int (*next)(void*), void* context) {
  row_pass job{};
  job.tableau = tableau_;
  job.r = r;
  job.c = c;
  job.cols = rhs_ + 1;
  job.pivot = pivot_;
  job.factors = column_;
  job.entering.store(entering_unknown, std::memory_order_relaxed);
  job.rhs = rhs_;
  job.zero_below = zero_below_;
  job.column = column_;
  run_pass(passes_, job, rows_, changing_, next, context);
  entering_ = job.entering.load(std::memory_order_relaxed);
  changing_ = job.next_rows.load(std::memory_order_relaxed);
}

void pivot_rows(row_passes& passes, double** tableau, int r, int c, int rows, int cols) {
  row_passes::state& state = *passes.state_;
  row_pass job{};
  job.tableau = tableau;
  job.r = r;
  job.c = c;
  job.cols = cols;
  job.pivot = list_pivot_row(tableau[r], c, cols, state.serial_lists, 1);
  job.factors = nullptr;
  job.entering.store(-1, std::memory_order_relaxed);
  run_pass(state, job, rows, static_cast<std::size_t>(rows), no_views, nullptr);
}

}  // namespace flow
