// Text console: the terminal mode on standard input and the signals, the ways
// out that end the process (every ending signal, a CPU-time limit) and the
// stop and continue that give the terminal back and take it again.
//
// Everything here may run in a signal handler: it only calls functions that
// are safe there (tcsetattr, tcgetpgrp, sigaction, pthread_sigmask, raise,
// and the writes of the output). The handlers block one another (every one of
// them has the whole set of handled signals in its mask), and the main code
// changes the mode with the same set blocked, so a change of mode is never
// cut in two. With SIGTTOU blocked, tcsetattr goes through even from the
// background.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/console.h"
#include "platform/console_state.h"

namespace platform::console {

using namespace internal;

sigset_t internal::handled;  // every signal below, the real-time ones and SIGCONT
pid_t internal::main_thread = 0;

namespace {

// Terminal mode on standard input: the mode found, and whether ours is on.
struct termios saved_mode;
volatile std::sig_atomic_t raw_on = 0;
bool have_saved_mode = false;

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

}  // namespace

void internal::choose_signals() {
  static bool chosen = false;
  if (chosen) return;
  chosen = true;
  sigemptyset(&handled);
  for (int sig : ending_signals) sigaddset(&handled, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&handled, sig);
  for (int sig : stop_signals) sigaddset(&handled, sig);
  sigaddset(&handled, SIGCONT);
}

// Only a signal with its default action is taken: one the caller ignores
// stays ignored, and one that a runtime of the process handles stays with it.
void internal::install_ending_handlers(bool all) {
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

void internal::take_terminal_mode() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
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

bool internal::may_read_keys() { return !have_saved_mode || raw_on; }

void internal::follow_foreground_changes() {
  // Back in the foreground after a stop, or sent to the background.
  if (have_saved_mode && (raw_on != 0) != in_foreground()) follow_foreground();
}

void internal::leave_for_good() {
  leave_overlay();
  leaving = 1;
  if (raw_on) with_signals_held(leave_raw);
}

bool internal::make_timer(clockid_t clock, int sig, timer_t& timer) {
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
void internal::watch_cpu_limit() {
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

void internal::catch_with_flag(int sig, void (*handler)(int)) {
  struct sigaction act {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  sigaction(sig, &act, nullptr);
}

}  // namespace platform::console
