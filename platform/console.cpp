// Text console: output buffer, screen control, terminal mode and keys.
#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <sys/socket.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

namespace platform::console {

namespace {
// The output buffer, and the others of the ring for writing behind, which
// write_behind allocates: a program that never writes behind holds one.
constexpr int out_buffer_count = 4;
char first_buffer[detail::out_size];
char* out_buffers[out_buffer_count] = {first_buffer};
}  // namespace

namespace detail {
volatile std::sig_atomic_t due = 0;
bool terminal_out = false;
char* out_buffer = first_buffer;
std::size_t out_used = 0;
std::size_t out_whole = 0;
bool out_dead = false;
}  // namespace detail

namespace {

// --- state

mode out_mode = mode::stream;
bool to_utf8 = false;  // convert the programs' code page 437 texts to UTF-8

bool keys_on = false;      // begin_keys was called
bool keys_at_end = false;  // standard input is at its end or unusable
bool key_ready = false;    // a key waits in look_ahead
unsigned char look_ahead = 0;

// Terminal mode on standard input: the mode found, and whether ours is on.
struct termios saved_mode;
volatile std::sig_atomic_t raw_on = 0;
bool have_saved_mode = false;

// Unicode code points of the code page 437 bytes 0x80 to 0xFF.
constexpr std::uint16_t cp437_upper[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Window of the terminal, as last read, and the flag SIGWINCH raises.
window_size win = {0, 0, 0};
volatile std::sig_atomic_t window_changed = 0;
bool flowing = false;  // a terminal takes text as a file does

// --- a line of another part of the program (set_overlay)

std::atomic<const overlay*> overlay_calls{nullptr};

// The row the cursor of a terminal on standard output is on (last_row).
char row_text[512];
std::size_t row_size = 0;
bool row_known = true;

// Takes the line away for good, on a way out; safe in a signal handler.
void leave_overlay() {
  if (const overlay* line = overlay_calls.load()) line->leave();
}

// The row after size bytes of data went to the terminal (all of them when
// complete, else an unknown number).
void follow_row(const char* data, std::size_t size, bool complete) {
  const char* end = data + size;
  const char* from = end;
  while (from != data && from[-1] != '\n') --from;
  if (from != data) {
    row_size = 0;
    row_known = true;
  }
  for (const char* p = from; p != end && row_known; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x20 || byte == 0x7f || row_size == sizeof row_text) {
      row_known = false;
    } else {
      row_text[row_size++] = *p;
    }
  }
  if (!complete) row_known = false;
}

// --- terminal mode and signals
//
// Everything here may run in a signal handler: it only calls functions that
// are safe there (tcsetattr, tcgetpgrp, sigaction, pthread_sigmask, raise,
// and the writes of the output section).
// The handlers block one another (every one of them has the whole set of
// handled signals in its mask), and the main code changes the mode with the
// same set blocked, so a change of mode is never cut in two. With SIGTTOU
// blocked, tcsetattr goes through even from the background.

// Set once the program has started to end: from then on nothing enters our
// mode again, whatever SIGCONT comes.
volatile std::sig_atomic_t leaving = 0;

// Signals whose default action ends the process: each restores the terminal,
// writes out the output, and then ends the process with that signal's status.
constexpr int ending_signals[] = {
    SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
    SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
    SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,
};
// Signals that stop the process: the terminal is given back first.
constexpr int stop_signals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

sigset_t handled;  // every signal above, the real-time ones and SIGCONT

// The thread that called init: it fills the output buffer, and the timers'
// signals go to it. 0 before init.
pid_t main_thread = 0;

// The real-time signal of the timer that paces tick and key_waiting, so that
// SIGALRM ends the program as any other signal does: the first one, since
// tools that run programs under their control (valgrind) take the last.
int tick_signal() { return SIGRTMIN; }

// The set of handled signals, once.
void choose_signals() {
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  sigemptyset(&handled);
  for (int sig : ending_signals) sigaddset(&handled, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&handled, sig);
  for (int sig : stop_signals) sigaddset(&handled, sig);
  sigaddset(&handled, SIGCONT);
}

// True unless another process group of the session has the terminal: a
// terminal that is not ours to control counts as ours.
bool in_foreground() {
  pid_t owner = tcgetpgrp(STDIN_FILENO);
  return owner < 0 || owner == getpgrp();
}

void leave_raw() {
  if (raw_on) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw_on = 0;
  }
}

// Our mode, in the foreground only: a run in the background leaves the
// terminal as the shell has it (and reads no keys).
void enter_raw() {
  if (!have_saved_mode || raw_on || leaving || !in_foreground()) return;
  struct termios raw = saved_mode;
  // Keys one at a time, unechoed; ISIG and output processing stay as they
  // were, so Ctrl-C still interrupts and a line feed still ends a line.
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Raised first: a signal that comes during the change still restores.
  raw_on = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) raw_on = 0;
}

void set_handler(int sig, void (*handler)(int)) {
  struct sigaction act {};
  act.sa_handler = handler;
  act.sa_mask = handled;
  act.sa_flags = SA_RESTART;
  sigaction(sig, &act, nullptr);
}

void set_default(int sig) {
  struct sigaction act {};
  act.sa_handler = SIG_DFL;
  sigemptyset(&act.sa_mask);
  sigaction(sig, &act, nullptr);
}

// Delivers sig, which is blocked and has its default action, now.
void deliver(int sig) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  raise(sig);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

void write_out_on_signal();

// A signal that the thread raised on itself by a fault (or by abort): what
// the buffer holds may be what went wrong, and the thread cannot wait.
bool raised_by_fault(int sig, const siginfo_t* info) {
  switch (sig) {
    case SIGILL:
    case SIGTRAP:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
    case SIGSYS:
      return info->si_code > 0;
    case SIGABRT:
      return info->si_pid == getpid();
    default:
      return false;
  }
}

// Puts the terminal back, writes out what was printed up to the last whole
// block or line, and ends the process of the signal. Nothing is written for
// SIGPIPE and SIGXFSZ, which the output itself raises, nor after a fault.
// Another thread passes a signal from outside on to the main thread, which
// owns the buffer.
void on_ending_signal(int sig, siginfo_t* info, void*) {
  bool write_out = sig != SIGPIPE && sig != SIGXFSZ && !raised_by_fault(sig, info);
  if (write_out && main_thread != 0 && syscall(SYS_gettid) != main_thread) {
    syscall(SYS_tgkill, getpid(), main_thread, sig);
    return;
  }
  leave_overlay();
  leaving = 1;
  leave_raw();
  if (write_out) write_out_on_signal();
  set_default(sig);
  deliver(sig);
  _exit(128 + sig);  // not reached: the default action ends the process
}

void set_ending_handler(int sig) {
  struct sigaction act {};
  act.sa_sigaction = on_ending_signal;
  act.sa_mask = handled;
  act.sa_flags = SA_RESTART | SA_SIGINFO;
  sigaction(sig, &act, nullptr);
}

void install_ending_handlers(bool all);

// SIGTSTP, SIGTTIN, SIGTTOU: the terminal is given back, and while the
// process is stopped every signal that ends it is unblocked with its default
// action, so kill %1 (SIGTERM, then SIGCONT) ends it as any other program, and
// a signal already waiting ends it at once. SIGCONT's handler stays blocked
// until our handlers are back; the mode is taken again in the foreground.
void on_stop_signal(int sig) {
  int saved_errno = errno;
  leave_raw();
  install_ending_handlers(false);
  set_default(sig);
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : ending_signals) sigaddset(&ending, s);
  raise(sig);
  sigaddset(&ending, sig);
  pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);  // stopped here
  // Running again (or never stopped: an orphaned process group).
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  install_ending_handlers(true);
  set_handler(sig, on_stop_signal);
  enter_raw();
  errno = saved_errno;
}

void on_continue(int) {
  int saved_errno = errno;
  enter_raw();
  errno = saved_errno;
}

// Our handlers on the signals that end the process (all true), or their
// default actions back (all false). Only a signal with its default action is
// taken: one the caller ignores stays ignored, and one that a runtime of the
// process handles stays with it.
void install_ending_handlers(bool all) {
  static bool taken[NSIG];
  static bool chosen = false;
  if (!chosen) {
    chosen = true;
    struct sigaction now {};
    auto look = [&](int sig) {
      taken[sig] = sigaction(sig, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
                   now.sa_handler == SIG_DFL;
    };
    for (int sig : ending_signals) look(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) look(sig);
    taken[tick_signal()] = false;
  }
  auto apply = [&](int sig) {
    if (!taken[sig]) return;
    if (all) {
      set_ending_handler(sig);
    } else {
      set_default(sig);
    }
  };
  for (int sig : ending_signals) apply(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) apply(sig);
}

// Runs a change of mode from the main code with every handled signal
// blocked.
template <class Change>
void with_signals_held(Change change) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  change();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// The mode as it should be now: ours in the foreground, the saved one in the
// background (after a stop and bg) and once the program is ending.
void follow_foreground() {
  with_signals_held([] {
    if (!leaving && in_foreground()) {
      enter_raw();
    } else {
      leave_raw();
    }
  });
}

// The way out of the main code: the mode is given back for good.
void leave_for_good() {
  leave_overlay();
  leaving = 1;
  if (raw_on) with_signals_held(leave_raw);
}

// A timer of the given clock whose signal goes to the main thread.
bool make_timer(clockid_t clock, int sig, timer_t& timer) {
  struct sigevent event {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = sig;
  event._sigev_un._tid = main_thread;
  return timer_create(clock, &event, &timer) == 0;
}

// A CPU-time limit whose soft and hard values are the same ends the process
// with SIGKILL, which no handler sees: SIGXCPU comes before it, with a margin
// of half the limit up to a second of processor time, so that a busy machine
// still leaves the handler the time to put the terminal back and write out
// the output.
void watch_cpu_limit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_max == RLIM_INFINITY ||
      limit.rlim_cur < limit.rlim_max) {
    return;
  }
  timer_t timer;
  if (!make_timer(CLOCK_PROCESS_CPUTIME_ID, SIGXCPU, timer)) return;
  constexpr long long second = 1000000000;
  long long hard = static_cast<long long>(limit.rlim_max) * second;
  long long margin = hard / 2 < second ? hard / 2 : second;
  long long at = hard - margin;
  struct itimerspec when {};
  when.it_value.tv_sec = static_cast<time_t>(at / second);
  when.it_value.tv_nsec = static_cast<long>(at % second);
  timer_settime(timer, TIMER_ABSTIME, &when, nullptr);
}

void on_timer(int) { detail::due = 1; }

// A handler that only raises a flag, on sig; system calls it interrupts are
// restarted.
void catch_with_flag(int sig, void (*handler)(int)) {
  struct sigaction act {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  sigaction(sig, &act, nullptr);
}

// --- window size

void on_window_change(int) { window_changed = 1; }

// Reads the window's size from the terminal on standard output.
void read_window() {
  struct winsize ws {};
  bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0;
  win.cols = known ? ws.ws_col : 0;
  win.rows = known ? ws.ws_row : 0;
}

// After SIGWINCH: the new size, and one change more (even one back to the
// size before: the terminal may have cut the screen in between).
void follow_window() {
  window_changed = 0;
  read_window();
  ++win.changes;
}

// The size now, and the handler that marks its changes: a terminal only.
void watch_window() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  catch_with_flag(SIGWINCH, on_window_change);
  read_window();
}

void start_timer() {
  static bool started = false;
  if (started) return;
  started = true;
  // Before init (the unit tests) the timer's signal goes to the thread that
  // starts it.
  if (main_thread == 0) main_thread = static_cast<pid_t>(syscall(SYS_gettid));
  catch_with_flag(tick_signal(), on_timer);
  timer_t timer;
  if (!make_timer(CLOCK_MONOTONIC, tick_signal(), timer)) return;
  struct itimerspec every {};
  every.it_interval.tv_nsec = 10000000;
  every.it_value.tv_nsec = 10000000;
  timer_settime(timer, 0, &every, nullptr);
}

// --- output
//
// The main thread writes to out_fd: standard output itself, or for a pipe or
// a terminal a descriptor of its own on the same file that never blocks
// (opened afresh, so that its flag changes nothing for the other processes
// that share the file). Each write runs with the handled signals blocked and
// records how far it got before they are let in again, so that an ending
// signal always knows which bytes are out; the waits for room run with them
// let in, so a reader that never reads does not keep a signal from ending
// the program.

int out_fd = STDOUT_FILENO;
bool out_socket = false;       // standard output is a socket: sent without waiting
bool out_may_block = false;    // a write on out_fd may wait (a pipe or terminal kept as it is)
bool write_out_ready = false;  // init has run: the ending signals write out

// The write under way on the main thread: bytes [0, sending_size) of sending,
// of which sending_done are out. sending_unsure is raised while a write that
// may wait runs with the signals let in: its progress is not known then.
const char* volatile sending = nullptr;
volatile std::size_t sending_size = 0;
volatile std::size_t sending_done = 0;
volatile std::sig_atomic_t sending_unsure = 0;

// The time the output was last written out, and how long a file or pipe
// waits at most for what was printed (from one tick to the next).
std::int64_t last_write_ns = 0;
constexpr std::int64_t write_pace_ns = 50000000;

std::int64_t now_ns() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Chooses out_fd for the kind of file standard output is.
void choose_out_fd() {
  struct stat out_stat {};
  if (fstat(STDOUT_FILENO, &out_stat) != 0) return;
  if (S_ISSOCK(out_stat.st_mode)) {
    out_socket = true;
  } else if (S_ISFIFO(out_stat.st_mode) || isatty(STDOUT_FILENO)) {
    int fd = open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
      out_fd = fd;
    } else {
      out_may_block = true;
    }
  }
}

// One write on out_fd: as write gives it.
ssize_t write_once(const char* data, std::size_t size) {
  if (out_socket) return send(out_fd, data, size, MSG_DONTWAIT);
  return write(out_fd, data, size);
}

// Waits for room on out_fd, at most timeout_ms (-1: for ever); false when
// the time ran out.
bool wait_for_room(int timeout_ms) {
  struct pollfd p = {out_fd, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, timeout_ms);
  } while (r < 0 && errno == EINTR && timeout_ms < 0);
  return r != 0;
}

// Writes all of data to standard output from the main thread; gives 0, or
// the error that stopped it. With empties_buffer, data is the output buffer,
// which is empty once the write ends.
int send_all(const char* data, std::size_t size, bool empties_buffer) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  sending = data;
  sending_size = size;
  sending_done = 0;
  int err = 0;
  while (sending_done < size) {
    if (out_may_block) {
      sending_unsure = 1;
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    ssize_t n = write_once(data + sending_done, size - sending_done);
    int write_errno = errno;
    if (out_may_block) {
      pthread_sigmask(SIG_BLOCK, &handled, nullptr);
      sending_unsure = 0;
    }
    if (n > 0) {
      sending_done = sending_done + static_cast<std::size_t>(n);
    } else if (n < 0 && write_errno == EINTR) {
      continue;
    } else if (n < 0 && (write_errno == EAGAIN || write_errno == EWOULDBLOCK)) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      wait_for_room(-1);
      pthread_sigmask(SIG_BLOCK, &handled, nullptr);
    } else {
      err = n < 0 ? write_errno : EIO;
      break;
    }
  }
  sending = nullptr;
  if (empties_buffer) {
    detail::out_used = 0;
    detail::out_whole = 0;
  }
  last_write_ns = now_ns();
  // A SIGPIPE or SIGXFSZ that the write raised comes here.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return err;
}

// In an ending signal's handler: writes data as far as it can, giving up on
// an error or when standard output has taken nothing for a second.
void write_on_signal(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write_once(data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_for_room(1000)) return;
    } else {
      return;
    }
  }
}

// The end of a program whose standard output failed with err.
[[noreturn]] void end_for_output(int err) {
  leave_for_good();
  if (err != EPIPE) {
    static const char msg[] = "\nErrore di scrittura sull'uscita standard.\n";
    ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)ignored;
  }
  // A reader that went away ends the program as quietly as SIGPIPE would.
  _exit(err == EPIPE ? 128 + SIGPIPE : 9);
}

[[noreturn]] void output_failed(int err) {
  detail::out_dead = true;
  detail::out_used = 0;
  detail::out_whole = 0;
  end_for_output(err);
}

// Writes all of data to standard output from the writer thread, which has
// every signal but SIGPIPE and SIGXFSZ blocked; gives 0, or the error that
// stopped it. The bytes are counted as they go out.
std::atomic<unsigned long long> behind_bytes{0};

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

void write_all(const char* data, std::size_t size, bool empties_buffer = false) {
  const overlay* line = detail::terminal_out ? overlay_calls.load() : nullptr;
  if (line != nullptr) line->hide();
  const int err = send_all(data, size, empties_buffer);
  if (detail::terminal_out) follow_row(data, size, err == 0);
  if (line != nullptr) line->show();
  if (err != 0) output_failed(err);
}

// --- writing behind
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

bool behind = false;  // the writer thread runs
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

// Waits until the writer has written all it was handed.
void wait_for_writer() { wait_until_behind(0); }

// In an ending signal's handler: waits while the writer still has buffers to
// write and goes on writing; false when it has written nothing for a second.
bool writer_caught_up() {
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

// Hands the buffer to the writer and takes the next one, once the writer has
// done with it.
void hand_over() {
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

// What an ending signal writes out: the rest of a write under way, or the
// buffer up to its last whole block or line, after what the writer was
// handed.
void write_out_on_signal() {
  if (!write_out_ready || detail::out_dead || sending_unsure) return;
  if (behind && !writer_caught_up()) return;
  if (sending != nullptr) {
    // A flush of the buffer takes all of it; a long text written past the
    // buffer comes after a flush.
    write_on_signal(sending + sending_done, sending_size - sending_done);
    return;
  }
  write_on_signal(detail::out_buffer, detail::out_whole);
}

// The buffered output written now, or handed to the writer, without waiting
// for the writer: the paced write of a file or pipe.
void write_soon() {
  if (behind) {
    if (detail::out_used != 0) hand_over();
  } else {
    flush();
  }
}

// Empties the full buffer: written now, or handed to the writer.
void make_room() {
  if (behind && detail::out_used != 0) {
    hand_over();
  } else {
    flush();
  }
}

inline void append(const char* data, std::size_t size) {
  if (detail::out_dead) return;
  if (detail::out_used + size > detail::out_size) {
    if (size > detail::out_size) {
      flush();
      write_all(data, size);
      return;
    }
    make_room();
  }
  std::memcpy(detail::out_buffer + detail::out_used, data, size);
  detail::out_used += size;
}

inline void append_char(char ch) {
  if (detail::out_used == detail::out_size) make_room();
  detail::out_buffer[detail::out_used++] = ch;
}

void append_utf8(std::uint16_t cp) {
  char out[3];
  std::size_t n;
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  }
  append(out, n);
}

// Column of the cursor on a terminal, from 1, as far as the text tells.
int column = 1;
constexpr int widest_tab = 8;
int tab_width = widest_tab;

// Text on a terminal: a tab writes blanks up to the next tab stop, so that a
// block printed over another leaves nothing of the old one's wider values;
// the program's literal text (literal) is converted to UTF-8 when asked.
void append_terminal(const char* text, std::size_t size, bool literal) {
  static const char blanks[widest_tab + 1] = "        ";
  std::size_t start = 0;  // first byte not yet appended
  for (std::size_t i = 0; i < size; ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\t') {
      append(text + start, i - start);
      int fill = tab_width - (column - 1) % tab_width;
      append(blanks, static_cast<std::size_t>(fill));
      column += fill;
      start = i + 1;
    } else if (byte == '\n' || byte == '\r') {
      column = 1;
    } else if (byte >= 0x80 && literal && to_utf8) {
      append(text + start, i - start);
      append_utf8(cp437_upper[byte - 0x80]);
      ++column;
      start = i + 1;
    } else {
      ++column;
    }
  }
  append(text + start, size - start);
}

// The end of a whole text of the program (a block, a line, a message): an
// ending signal writes out the buffer up to here.
void mark_whole() {
  std::atomic_signal_fence(std::memory_order_release);
  detail::out_whole = detail::out_used;
}

// All text goes out here: as it is to a file or pipe, prepared for a terminal.
inline void emit(const char* text, std::size_t size, bool literal) {
  if (out_mode == mode::stream) {
    append(text, size);
  } else {
    append_terminal(text, size, literal);
  }
}

// A caller that asks for, or writes, more direct room than reserve_limit: a
// fault of the program, stopped before any byte is written out of place.
[[noreturn, gnu::cold]] void reserve_refused(std::size_t size) {
  leave_overlay();
  std::fprintf(stderr, "console: %zu byte di spazio diretto, oltre il limite di %zu.\n", size,
               reserve_limit);
  std::abort();
}

void at_exit() {
  flush();
  leave_for_good();
}

// A closed standard descriptor would be taken by the next file opened; point
// it at /dev/null instead.
void open_if_closed(int fd, int flags) {
  if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int null_fd = open("/dev/null", flags);
  if (null_fd >= 0 && null_fd != fd) {
    dup2(null_fd, fd);
    close(null_fd);
  }
  if (fd == STDIN_FILENO) keys_at_end = true;
}

// What an exception that would leave main does. The only exceptions the
// programs can meet come from the standard library running out of memory
// (std::bad_alloc, std::length_error); thread creation is handled where the
// threads start.
void (*out_of_memory)() = nullptr;

[[noreturn]] void on_terminate() {
  // Under the fuzzer the exception is a finding for it to report.
  if (detail::exit_hook != nullptr) std::abort();
  static volatile std::sig_atomic_t entered = 0;
  if (entered == 0) {
    entered = 1;
    if (out_of_memory != nullptr) out_of_memory();
    print("\nMemoria insufficiente per completare l'operazione.\n");
    exit_program(6);
  }
  // Out of memory again on the way out: the terminal back, and the code.
  leave_for_good();
  _exit(6);
}

// Looks at standard input without waiting and fills the look-ahead.
void poll_keys() {
  if (key_ready || keys_at_end) return;
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  int r = poll(&p, 1, 0);
  if (r < 0) {
    if (errno != EINTR) keys_at_end = true;
    return;
  }
  if (r == 0) return;
  if (p.revents & POLLNVAL) {
    keys_at_end = true;
    return;
  }
  unsigned char byte;
  ssize_t n = read(STDIN_FILENO, &byte, 1);
  if (n == 1) {
    look_ahead = byte;
    key_ready = true;
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    keys_at_end = true;
  }
}

}  // namespace

// --- public operations

void init() {
  open_if_closed(STDIN_FILENO, O_RDONLY);
  open_if_closed(STDOUT_FILENO, O_WRONLY);
  open_if_closed(STDERR_FILENO, O_WRONLY);

  out_mode = isatty(STDOUT_FILENO) ? mode::terminal : mode::stream;
  detail::terminal_out = out_mode == mode::terminal;
  if (out_mode == mode::terminal) {
    watch_window();
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    to_utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  }
  // A vanished reader ends the program quietly (status 141), whatever the
  // caller had set for SIGPIPE.
  std::signal(SIGPIPE, SIG_DFL);
  static bool registered = false;
  if (!registered) {
    registered = true;
    main_thread = static_cast<pid_t>(syscall(SYS_gettid));
    choose_out_fd();
    choose_signals();
    with_signals_held([] { install_ending_handlers(true); });
    write_out_ready = true;
    watch_cpu_limit();
    std::atexit(at_exit);
    std::set_terminate(on_terminate);
  }
  // The first tick starts the timer that paces the flushes: a program that
  // never ticks has none.
  detail::due = 1;
}

void force_mode(mode m, bool utf8) {
  out_mode = m;
  detail::terminal_out = m == mode::terminal;
  to_utf8 = utf8;
}

window_size window() {
  if (window_changed) follow_window();
  return win;
}

void set_tab_width(int width) {
  tab_width = width < 1 ? 1 : width > widest_tab ? widest_tab : width;
}

void set_flowing(bool on) { flowing = on; }

void clear_screen() {
  if (out_mode != mode::terminal || flowing) return;
  append("\x1b[2J\x1b[H", 7);
  column = 1;
}

void detail::goto_xy_terminal(int col, int row) {
  if (out_mode != mode::terminal || flowing) return;
  char seq[32];
  int n = std::snprintf(seq, sizeof seq, "\x1b[%d;%dH", row, col);
  append(seq, static_cast<std::size_t>(n));
  column = col;
}

void put_text(std::string_view text) {
  emit(text.data(), text.size(), true);
  mark_whole();
}

void put_raw(std::string_view bytes) {
  emit(bytes.data(), bytes.size(), false);
  mark_whole();
}

void put_char(char ch) {
  if (out_mode == mode::stream) {
    if (!detail::out_dead) append_char(ch);
  } else {
    append_terminal(&ch, 1, true);
  }
}

void put_int(long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* p = end;
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  emit(p, static_cast<std::size_t>(end - p), false);
}

void print(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const char* run = fmt;  // start of the literal text not yet written
  const char* p = fmt;
  while (*p != '\0') {
    if (*p != '%') {
      ++p;
      continue;
    }
    emit(run, static_cast<std::size_t>(p - run), true);
    if (p[1] == '%') {
      emit("%", 1, true);
      p += 2;
      run = p;
      continue;
    }
    // Copy one conversion: flags, width, precision, length.
    const char* start = p;
    char conversion[32];
    std::size_t n = 0;
    conversion[n++] = *p++;
    while (*p != '\0' && std::strchr("-+ #0123456789.*hlLqjzt", *p) != nullptr && n < 28) {
      conversion[n++] = *p++;
    }
    char conv = *p;
    if (conv == '\0') {
      // The format ends inside the conversion: written as it stands.
      run = start;
      break;
    }
    conversion[n++] = *p++;
    conversion[n] = '\0';
    run = p;
    // Arguments for '*' come first.
    int stars[2] = {0, 0};
    int star_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (conversion[i] == '*' && star_count < 2) stars[star_count++] = va_arg(args, int);
    }
    bool is_long =
        std::strstr(conversion, "l") != nullptr && std::strstr(conversion, "ll") == nullptr;
    bool is_long_long = std::strstr(conversion, "ll") != nullptr;
    bool is_long_double = std::strchr(conversion, 'L') != nullptr;
    std::string text;
    auto format = [&](auto value) {
      char small[128];
      int len;
      if (star_count == 2) {
        len = std::snprintf(small, sizeof small, conversion, stars[0], stars[1], value);
      } else if (star_count == 1) {
        len = std::snprintf(small, sizeof small, conversion, stars[0], value);
      } else {
        len = std::snprintf(small, sizeof small, conversion, value);
      }
      if (len < 0) return;
      if (static_cast<std::size_t>(len) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(len));
        return;
      }
      text.resize(static_cast<std::size_t>(len) + 1);
      if (star_count == 2) {
        std::snprintf(text.data(), text.size(), conversion, stars[0], stars[1], value);
      } else if (star_count == 1) {
        std::snprintf(text.data(), text.size(), conversion, stars[0], value);
      } else {
        std::snprintf(text.data(), text.size(), conversion, value);
      }
      text.resize(static_cast<std::size_t>(len));
    };
    switch (conv) {
      case 'd':
      case 'i':
        if (is_long_long) format(va_arg(args, long long));
        else if (is_long) format(va_arg(args, long));
        else format(va_arg(args, int));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (is_long_long) format(va_arg(args, unsigned long long));
        else if (is_long) format(va_arg(args, unsigned long));
        else format(va_arg(args, unsigned int));
        break;
      case 'c':
        format(va_arg(args, int));
        break;
      case 's':
        format(va_arg(args, const char*));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (is_long_double) format(va_arg(args, long double));
        else format(va_arg(args, double));
        break;
      default:
        // Not a conversion the programs use: written as it stands.
        text.assign(conversion, n);
        break;
    }
    // Converted values are ASCII, and %s inserts outside text as it is.
    emit(text.data(), text.size(), false);
  }
  emit(run, static_cast<std::size_t>(p - run), true);
  va_end(args);
  mark_whole();
}

char* detail::reserve_slow(std::size_t size) {
  if (size > reserve_limit) [[unlikely]]
    reserve_refused(size);
  if (out_used + size > out_size) make_room();
  return out_buffer + out_used;
}

void detail::commit_slow(char* end) {
  if (out_dead) return;
  auto size = static_cast<std::size_t>(end - (out_buffer + out_used));
  if (size > reserve_limit) [[unlikely]]
    reserve_refused(size);
  if (out_mode == mode::stream) {
    out_used += size;
  } else {
    // On a terminal the raw bytes still need their tabs expanded.
    char raw[reserve_limit];
    std::memcpy(raw, out_buffer + out_used, size);
    append_terminal(raw, size, false);
  }
  mark_whole();
}

void flush() {
  if (behind) {
    if (detail::out_used != 0) hand_over();
    wait_for_writer();
    return;
  }
  if (detail::out_used == 0 || detail::out_dead) return;
  write_all(detail::out_buffer, detail::out_used, true);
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

void begin_keys() {
  keys_on = true;
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_mode) == 0) {
    have_saved_mode = true;
    choose_signals();
    with_signals_held([] {
      install_ending_handlers(true);
      for (int sig : stop_signals) {
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
          set_handler(sig, on_stop_signal);
        }
      }
      set_handler(SIGCONT, on_continue);
      enter_raw();
    });
  }
  start_timer();
  // A key already waiting is found at the very first test.
  detail::due = 1;
}

bool detail::service() {
  due = 0;
  start_timer();
  if (window_changed) follow_window();
  if (out_mode == mode::terminal) {
    flush();
  } else if (detail::out_used != 0 && now_ns() - last_write_ns >= write_pace_ns) {
    write_soon();
  }
  if (have_saved_mode) {
    // Back in the foreground after a stop, or sent to the background.
    if ((raw_on != 0) != in_foreground()) follow_foreground();
  }
  if (keys_on && (!have_saved_mode || raw_on)) poll_keys();
  if (key_ready) due = 1;
  return key_ready;
}

int read_key() {
  flush();
  if (key_ready) {
    key_ready = false;
    // Keys that follow one another are taken one per test, as they come.
    detail::due = 1;
    return look_ahead;
  }
  while (!keys_at_end) {
    unsigned char byte;
    ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR) continue;
    keys_at_end = true;
  }
  return -1;
}

void set_out_of_memory(void (*handler)()) { out_of_memory = handler; }

void exit_program(int status) {
  if (detail::exit_hook != nullptr) {
    flush();
    detail::exit_hook(status);
  }
  std::exit(status);
}

void (*detail::exit_hook)(int) = nullptr;

// --- a line of another part of the program

void set_overlay(const overlay* calls) { overlay_calls.store(calls); }

terminal_row last_row() { return {row_text, row_size, row_known}; }

}  // namespace platform::console
