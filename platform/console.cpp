// Text console: init, the mode, and the ways out of the program (exit,
// exit_program, an exception that would leave main).
#include "platform/console.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/console_state.h"

namespace platform::console {

using namespace internal;

bool detail::terminal_out = false;
void (*detail::exit_hook)(int) = nullptr;

mode internal::out_mode = mode::stream;
bool internal::to_utf8 = false;

namespace {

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

}  // namespace

void init() {
  open_if_closed(STDIN_FILENO, O_RDONLY);
  open_if_closed(STDOUT_FILENO, O_WRONLY);
  open_if_closed(STDERR_FILENO, O_WRONLY);

  out_mode = isatty(STDOUT_FILENO) ? mode::terminal : mode::stream;
  detail::terminal_out = out_mode == mode::terminal;
  if (out_mode == mode::terminal) watch_window();
  // The literal texts go out in UTF-8 when the locale's character set is
  // UTF-8 (LC_ALL, LC_CTYPE, LANG), to a terminal, a file or a pipe alike;
  // code page 437 otherwise.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  to_utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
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

void set_out_of_memory(void (*handler)()) { out_of_memory = handler; }

void exit_program(int status) {
  if (detail::exit_hook != nullptr) {
    flush();
    detail::exit_hook(status);
  }
  std::exit(status);
}

}  // namespace platform::console
