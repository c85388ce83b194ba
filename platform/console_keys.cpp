// Text console: keys from standard input, and the timer that paces the
// cheap calls tick and key_waiting.
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/console.h"
#include "platform/console_state.h"

namespace platform::console {

using namespace internal;

volatile std::sig_atomic_t detail::due = 0;
bool internal::keys_at_end = false;

namespace {

bool keys_on = false;    // begin_keys was called
bool key_ready = false;  // a key waits in look_ahead
unsigned char look_ahead = 0;

void on_timer(int) { detail::due = 1; }

// The 10 ms timer on the main thread, once.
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

void begin_keys() {
  keys_on = true;
  take_terminal_mode();
  start_timer();
  // A key already waiting is found at the very first test.
  detail::due = 1;
}

bool detail::service() {
  due = 0;
  start_timer();
  follow_window_changes();
  if (out_mode == mode::terminal) {
    flush();
  } else if (detail::out_used != 0 && now_ns() - last_write_ns >= write_pace_ns) {
    write_soon();
  }
  follow_foreground_changes();
  if (keys_on && may_read_keys()) poll_keys();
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

}  // namespace platform::console
