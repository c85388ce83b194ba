// The status line's thread, and its way off the screen before the console
// writes and on the ways out.
#include "flow/status_line.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/console.h"

namespace flow {

namespace console = platform::console;

namespace {

// --- the line on the terminal
//
// Shared by the line's thread, the console's calls (on the program's thread)
// and the signal handlers, so only lock-free atomics. The thread draws only
// between drawing up and drawing down, and only when it then finds held and
// closing down; the console raises held and waits for drawing to be down
// before it takes the line away, so a draw and a write of standard output
// never meet, and the row is never changed while the thread reads it.

std::atomic<bool> active{false};   // a status_line holds the line
std::atomic<bool> held{false};     // the console is writing to the terminal
std::atomic<bool> drawing{false};  // the thread is writing the line
std::atomic<bool> closing{false};  // a way out has begun: never drawn again

// What the screen shows.
enum line_state : int {
  line_hidden,
  line_shown,
  line_erasing,  // being taken away by the program's thread
};
std::atomic<int> state{line_hidden};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handlers need atomics without locks");

bool shared_row = false;  // standard output is the same terminal

// Writes all of data to standard error; gives up on an error.
void write_error(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDERR_FILENO, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

// True unless another process group has the terminal.
bool in_foreground() {
  const pid_t owner = tcgetpgrp(STDERR_FILENO);
  return owner < 0 || owner == getpgrp();
}

// Columns a row of UTF-8 takes: one for each byte that starts a character.
std::size_t columns_of(const char* text, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < size; ++i)
    count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return count;
}

// The row under the line: standard output's on a shared terminal, else
// empty.
console::terminal_row row_under() {
  if (!shared_row) return {"", 0, true};
  return console::last_row();
}

// Writes the row back over the line: CR, row, erase to the end. Safe in a
// signal handler.
void erase() {
  const console::terminal_row row = row_under();
  char bytes[1 + 512 + 3];
  std::size_t size = 0;
  bytes[size++] = '\r';
  if (row.known && row.size <= 512) {
    std::memcpy(bytes + size, row.text, row.size);
    size += row.size;
  }
  std::memcpy(bytes + size, "\x1b[K", 3);
  size += 3;
  // Back from a stop in the background: the shell has had the terminal, and
  // the line is gone with what it wrote.
  if (in_foreground()) write_error(bytes, size);
}

// Waits, a while at most, for a draw that has begun to end.
void wait_for_draw() {
  for (int k = 0; drawing.load() && k < 1000000; ++k) sched_yield();
}

// The console's calls.
void hide() {
  held.store(true);
  wait_for_draw();
  int shown = line_shown;
  if (state.compare_exchange_strong(shown, line_erasing)) erase();
  state.store(line_hidden);
}

void show() { held.store(false); }

// On a way out, in a signal handler too: taken away (again, when the
// program's thread was taking it away) and never drawn again.
void leave() {
  const int saved_errno = errno;
  closing.store(true);
  wait_for_draw();
  if (state.load() != line_hidden) erase();
  state.store(line_hidden);
  errno = saved_errno;
}

constexpr console::overlay calls = {hide, show, leave};

// The terminal's width in columns; 80 when it does not tell.
int terminal_columns() {
  struct winsize ws {};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

// True when standard error is a terminal that takes the erase sequence.
bool smart_terminal() {
  if (!isatty(STDERR_FILENO)) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// True when standard output and standard error are the same terminal.
bool same_terminal() {
  struct stat out {
  }, err{};
  return isatty(STDOUT_FILENO) && fstat(STDOUT_FILENO, &out) == 0 &&
         fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

constexpr auto first_draw = std::chrono::seconds(1);
constexpr auto between_draws = std::chrono::milliseconds(250);

}  // namespace

status_line::status_line(describe_fn describe)
    : describe_(std::move(describe)), start_(std::chrono::steady_clock::now()) {
  if (!smart_terminal() || active.exchange(true)) return;
  owner_ = true;
  shared_row = same_terminal();
  closing.store(false);
  held.store(false);
  state.store(line_hidden);
  console::set_overlay(&calls);
  // The signals stay with the program's threads: blocked in the line's.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread, no line.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

status_line::~status_line() { stop(); }

void status_line::stop() {
  if (!owner_) return;
  owner_ = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  hide();
  show();
  console::set_overlay(nullptr);
  active.store(false);
}

void status_line::run() {
  std::unique_lock<std::mutex> guard(lock_);
  auto next = start_ + first_draw;
  while (!wake_.wait_until(guard, next, [this] { return stopping_; })) {
    guard.unlock();
    draw();
    guard.lock();
    next += between_draws;
    // After a long draw (a terminal that held its output), no catching up.
    if (const auto now = std::chrono::steady_clock::now(); next < now) next = now + between_draws;
  }
}

void status_line::draw() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  text_.clear();
  describe_(text_, seconds);
  const int cols = terminal_columns();
  // CR, the text cut to the columns less three, controls as '?', erase.
  std::string& bytes = text_;
  std::size_t kept = 0;
  std::size_t used = 0;
  const auto limit = static_cast<std::size_t>(cols > 3 ? cols - 3 : 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    const bool starts = (byte & 0xC0) != 0x80;
    if (starts && used == limit) break;
    if (byte < 0x20 || byte == 0x7f) byte = '?';
    bytes[kept++] = static_cast<char>(byte);
    used += starts;
  }
  bytes.resize(kept);
  bytes.insert(bytes.begin(), '\r');
  bytes += "\x1b[K";

  drawing.store(true);
  if (!held.load() && !closing.load() && in_foreground()) {
    const console::terminal_row row = row_under();
    if (row.known && columns_of(row.text, row.size) < static_cast<std::size_t>(cols)) {
      write_error(bytes.data(), bytes.size());
      state.store(line_shown);
    }
  }
  drawing.store(false);
}

}  // namespace flow
