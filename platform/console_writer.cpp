// Text console: writing behind.
//
// With write_behind on, a full buffer is handed to a thread of its own that
// writes it while the program fills the next one: the bytes go out in the
// same order, by the same write calls, only sooner. The buffers form a ring,
// so that the program waits only when the writer is several buffers behind,
// and the writer only when it has caught up. flush still returns only once
// everything is written. The writer takes the signals that its own write
// calls raise (SIGPIPE, SIGXFSZ), which end the process as before; every
// other signal is left to the program's thread. A write that fails ends the
// program from the writer, with the same message and status.
//
// The counters of the buffers handed and written are what a signal handler
// may look at: an ending signal on the program's thread waits for the writer
// to write what it was handed, then writes the rest itself. The program's
// thread holds the lock only with the handled signals blocked, so a handler
// never runs while it holds it, and the writer, whose signals are all blocked
// but for those its writes raise, never waits on a handler either.
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/console.h"
#include "platform/console_state.h"

namespace platform::console {

using namespace internal;

bool internal::behind = false;

namespace {

constexpr std::size_t writer_stack_size = 256 * 1024;
pthread_mutex_t behind_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t behind_wake;              // a buffer handed (monotonic clock)
pthread_cond_t behind_done;              // a buffer written (monotonic clock)
std::atomic<unsigned> handed_total{0};   // buffers handed so far
std::atomic<unsigned> written_total{0};  // buffers written so far
// The ring: the program fills buffer filling; the handed buffers, oldest
// first, are the ones before it.
int filling = 0;
std::size_t handed_size[out_buffer_count];

// The bytes the writer has written so far.
std::atomic<unsigned long long> behind_bytes{0};

// Writes all of data to standard output from the writer thread, which has
// every signal but SIGPIPE and SIGXFSZ blocked; gives 0, or the error that
// stopped it. The bytes are counted as they go out.
int write_out(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(STDOUT_FILENO, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      behind_bytes.fetch_add(static_cast<unsigned long long>(n), std::memory_order_relaxed);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p = {STDOUT_FILENO, POLLOUT, 0};
      poll(&p, 1, -1);
    } else {
      return n < 0 ? errno : EIO;
    }
  }
  return 0;
}

unsigned buffers_behind() {
  return handed_total.load(std::memory_order_acquire) -
         written_total.load(std::memory_order_acquire);
}

void* writer_loop(void*) {
  int next = 0;
  while (true) {
    pthread_mutex_lock(&behind_lock);
    while (buffers_behind() == 0) pthread_cond_wait(&behind_wake, &behind_lock);
    pthread_mutex_unlock(&behind_lock);
    if (int err = write_out(out_buffers[next], handed_size[next]); err != 0) end_for_output(err);
    next = (next + 1) % out_buffer_count;
    pthread_mutex_lock(&behind_lock);
    written_total.fetch_add(1, std::memory_order_release);
    pthread_cond_signal(&behind_done);
    pthread_mutex_unlock(&behind_lock);
  }
}

// Waits until at most most buffers are behind. The waits are slices of 10 ms
// with the handled signals blocked, between which they come in.
void wait_until_behind(unsigned most) {
  while (true) {
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &handled, &before);
    pthread_mutex_lock(&behind_lock);
    if (buffers_behind() > most) {
      struct timespec until {};
      clock_gettime(CLOCK_MONOTONIC, &until);
      until.tv_nsec += 10000000;
      if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
      }
      pthread_cond_timedwait(&behind_done, &behind_lock, &until);
    }
    bool done = buffers_behind() <= most;
    pthread_mutex_unlock(&behind_lock);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (done) return;
  }
}

}  // namespace

void internal::wait_for_writer() { wait_until_behind(0); }

bool internal::writer_caught_up() {
  unsigned long long seen = behind_bytes.load(std::memory_order_relaxed);
  int idle_ms = 0;
  while (written_total.load(std::memory_order_acquire) !=
         handed_total.load(std::memory_order_relaxed)) {
    struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
    unsigned long long now = behind_bytes.load(std::memory_order_relaxed);
    idle_ms = now == seen ? idle_ms + 1 : 0;
    seen = now;
    if (idle_ms >= 1000) return false;
  }
  return true;
}

void internal::hand_over() {
  // The next buffer is free once at most out_buffer_count - 2 are behind.
  wait_until_behind(out_buffer_count - 2);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  handed_size[filling] = detail::out_used;
  pthread_mutex_lock(&behind_lock);
  handed_total.fetch_add(1, std::memory_order_release);
  pthread_cond_signal(&behind_wake);
  pthread_mutex_unlock(&behind_lock);
  filling = (filling + 1) % out_buffer_count;
  detail::out_buffer = out_buffers[filling];
  detail::out_used = 0;
  detail::out_whole = 0;
  last_write_ns = now_ns();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void write_behind() {
  if (behind || out_mode != mode::stream || detail::out_dead) return;
  // Only where a write costs something worth overlapping: a file, a pipe
  // or a socket (a device such as /dev/null takes the bytes for nothing).
  struct stat out_stat {};
  if (fstat(STDOUT_FILENO, &out_stat) != 0 ||
      !(S_ISREG(out_stat.st_mode) || S_ISFIFO(out_stat.st_mode) || S_ISSOCK(out_stat.st_mode))) {
    return;
  }
  // On one processor the writer could only take turns with the program.
  cpu_set_t usable;
  if (sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) < 2) return;
  // The other buffers of the ring; without them the output is written as it
  // always is.
  for (int i = 1; i < out_buffer_count; ++i) {
    if (out_buffers[i] == nullptr)
      out_buffers[i] = static_cast<char*>(std::malloc(detail::out_size));
    if (out_buffers[i] == nullptr) return;
  }
  pthread_condattr_t clock;
  pthread_condattr_init(&clock);
  pthread_condattr_setclock(&clock, CLOCK_MONOTONIC);
  pthread_cond_init(&behind_wake, &clock);
  pthread_cond_init(&behind_done, &clock);
  pthread_condattr_destroy(&clock);
  // Every signal but those of the writer's own writes stays with the
  // program's thread: blocked in the new thread from its start.
  sigset_t others;
  sigset_t before;
  sigfillset(&others);
  sigdelset(&others, SIGPIPE);
  sigdelset(&others, SIGXFSZ);
  pthread_sigmask(SIG_BLOCK, &others, &before);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // The writer only loops over write: a small stack leaves the address space
  // to the program.
  pthread_attr_setstacksize(&attr, writer_stack_size);
  pthread_t writer;
  // Without a thread the output is written as it always is.
  behind = pthread_create(&writer, &attr, writer_loop, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace platform::console
