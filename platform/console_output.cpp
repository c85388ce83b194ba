// Text console: the output buffer and its writes to standard output, flush,
// and the row record for a line of another part of the program.
//
// The main thread writes to out_fd: standard output itself, or for a pipe or
// a terminal a descriptor of its own on the same file that never blocks
// (opened afresh, so that its flag changes nothing for the other processes
// that share the file). Each write runs with the handled signals blocked and
// records how far it got before they are let in again, so that an ending
// signal always knows which bytes are out; the waits for room run with them
// let in, so a reader that never reads does not keep a signal from ending
// the program.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/console.h"
#include "platform/console_state.h"

namespace platform::console {

using namespace internal;

namespace {
char first_buffer[detail::out_size];
}  // namespace

char* internal::out_buffers[out_buffer_count] = {first_buffer};
bool internal::write_out_ready = false;
std::int64_t internal::last_write_ns = 0;

char* detail::out_buffer = first_buffer;
std::size_t detail::out_used = 0;
std::size_t detail::out_whole = 0;
bool detail::out_dead = false;

namespace {

int out_fd = STDOUT_FILENO;
bool out_socket = false;     // standard output is a socket: sent without waiting
bool out_may_block = false;  // a write on out_fd may wait (a pipe or terminal kept as it is)

// The write under way on the main thread: bytes [0, sending_size) of sending,
// of which sending_done are out. sending_unsure is raised while a write that
// may wait runs with the signals let in: its progress is not known then.
const char* volatile sending = nullptr;
volatile std::size_t sending_size = 0;
volatile std::size_t sending_done = 0;
volatile std::sig_atomic_t sending_unsure = 0;

// --- a line of another part of the program (set_overlay)

std::atomic<const overlay*> overlay_calls{nullptr};

// The row the cursor of a terminal on standard output is on (last_row).
char row_text[512];
std::size_t row_size = 0;
bool row_known = true;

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

// --- writes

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

[[noreturn]] void output_failed(int err) {
  detail::out_dead = true;
  detail::out_used = 0;
  detail::out_whole = 0;
  end_for_output(err);
}

}  // namespace

std::int64_t internal::now_ns() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void internal::choose_out_fd() {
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

void internal::end_for_output(int err) {
  leave_for_good();
  if (err != EPIPE) {
    static const char msg[] = "\nErrore di scrittura sull'uscita standard.\n";
    ssize_t ignored = write(STDERR_FILENO, msg, sizeof msg - 1);
    (void)ignored;
  }
  // A reader that went away ends the program as quietly as SIGPIPE would.
  _exit(err == EPIPE ? 128 + SIGPIPE : 9);
}

void internal::write_all(const char* data, std::size_t size, bool empties_buffer) {
  const overlay* line = detail::terminal_out ? overlay_calls.load() : nullptr;
  if (line != nullptr) line->hide();
  const int err = send_all(data, size, empties_buffer);
  if (detail::terminal_out) follow_row(data, size, err == 0);
  if (line != nullptr) line->show();
  if (err != 0) output_failed(err);
}

// The rest of a write under way, or the buffer up to its last whole block or
// line, after what the writer was handed.
void internal::write_out_on_signal() {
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

void internal::write_soon() {
  if (behind) {
    if (detail::out_used != 0) hand_over();
  } else {
    flush();
  }
}

void internal::make_room() {
  if (behind && detail::out_used != 0) {
    hand_over();
  } else {
    flush();
  }
}

void internal::leave_overlay() {
  if (const overlay* line = overlay_calls.load()) line->leave();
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

void set_overlay(const overlay* calls) { overlay_calls.store(calls); }

terminal_row last_row() { return {row_text, row_size, row_known}; }

}  // namespace platform::console
