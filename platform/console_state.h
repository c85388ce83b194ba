// What the console's own files share: the mode, the output buffer's ring and
// its writes, the signals and the terminal mode, the text's column on a
// terminal, the window and the keys. Only platform/console*.cpp include it;
// the programs see platform/console.h alone.
//
// The files, each with its own job:
//   console.cpp          init, the mode, and the ways out of the program
//   console_signals.cpp  terminal mode on standard input, the ending, stop
//                        and continue signals, the CPU-time limit, timers
//   console_output.cpp   the output buffer, its writes and flush, the row
//                        record for a line of another part of the program
//   console_writer.cpp   the thread that writes full buffers behind
//   console_text.cpp     text into the buffer: print, put_text and the others,
//                        code page 437 to UTF-8, tabs on a terminal
//   console_window.cpp   the window's size, clearing and cursor placement
//   console_keys.cpp     keys, and the timer that paces tick and key_waiting
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <time.h>

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/console.h"

namespace platform::console::internal {

// --- the mode (console.cpp)

extern mode out_mode;
extern bool to_utf8;  // convert the programs' code page 437 texts to UTF-8

// --- terminal mode and signals (console_signals.cpp)
//
// Everything there may run in a signal handler: it only calls functions that
// are safe there. The handlers block one another (every one of them has the
// whole set of handled signals in its mask), and the main code changes the
// mode with the same set blocked, so a change of mode is never cut in two.

extern sigset_t handled;  // every signal the console handles

// The thread that called init: it fills the output buffer, and the timers'
// signals go to it. 0 before init.
extern pid_t main_thread;

// The real-time signal of the timer that paces tick and key_waiting, so that
// SIGALRM ends the program as any other signal does: the first one, since
// tools that run programs under their control (valgrind) take the last.
inline int tick_signal() { return SIGRTMIN; }

// The set of handled signals, once.
void choose_signals();

// Our handlers on the signals that end the process (all true), or their
// default actions back (all false).
void install_ending_handlers(bool all);

// Runs a change of mode from the main code with every handled signal
// blocked.
template <class Change>
void with_signals_held(Change change) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &handled, &before);
  change();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Saves the mode of a terminal on standard input, takes the stop and
// continue signals and puts our mode on (begin_keys); nothing for a pipe or
// a file.
void take_terminal_mode();

// Our mode on in the foreground and off in the background, after a stop and
// bg or a return with fg.
void follow_foreground_changes();

// True when standard input may be read for keys: it is no terminal, or our
// mode is on.
bool may_read_keys();

// The way out of the main code: the line of another part of the program
// taken away and the terminal's mode given back, for good.
void leave_for_good();

// A timer of the given clock whose signal goes to the main thread.
bool make_timer(clockid_t clock, int sig, timer_t& timer);

// A handler that only raises a flag, on sig; system calls it interrupts are
// restarted.
void catch_with_flag(int sig, void (*handler)(int));

// SIGXCPU before a CPU-time limit that would end the process with SIGKILL.
void watch_cpu_limit();

// --- output (console_output.cpp)

// The output buffer, and the others of the ring for writing behind, which
// write_behind allocates: a program that never writes behind holds one.
constexpr int out_buffer_count = 4;
extern char* out_buffers[out_buffer_count];

extern bool write_out_ready;  // init has run: the ending signals write out

// The time the output was last written out, and how long a file or pipe
// waits at most for what was printed (from one tick to the next).
extern std::int64_t last_write_ns;
constexpr std::int64_t write_pace_ns = 50000000;
std::int64_t now_ns();

// Chooses the descriptor the main thread writes to for the kind of file
// standard output is.
void choose_out_fd();

// Writes all of data to standard output, keeping the line of another part
// of the program out of the way on a terminal; a failed write ends the
// program. With empties_buffer, data is the output buffer, which is empty
// once the write ends.
void write_all(const char* data, std::size_t size, bool empties_buffer = false);

// The end of a program whose standard output failed with err.
[[noreturn]] void end_for_output(int err);

// What an ending signal writes out, from its handler.
void write_out_on_signal();

// Empties the full buffer: written now, or handed to the writer.
void make_room();

// The buffered output written now, or handed to the writer, without waiting
// for the writer: the paced write of a file or pipe.
void write_soon();

// Takes the line of another part of the program away for good, on a way
// out; safe in a signal handler.
void leave_overlay();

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

// The end of a whole text of the program (a block, a line, a message): an
// ending signal writes out the buffer up to here.
inline void mark_whole() {
  std::atomic_signal_fence(std::memory_order_release);
  detail::out_whole = detail::out_used;
}

// --- writing behind (console_writer.cpp)

extern bool behind;  // the writer thread runs

// Hands the buffer to the writer and takes the next one, once the writer has
// done with it.
void hand_over();

// Waits until the writer has written all it was handed.
void wait_for_writer();

// In an ending signal's handler: waits while the writer still has buffers to
// write; false when it has written nothing for a second.
bool writer_caught_up();

// --- text (console_text.cpp)

// Column of the cursor on a terminal, from 1, as far as the text tells, and
// the tab stops.
extern int column;
constexpr int widest_tab = 8;
extern int tab_width;

// Text on a terminal: tabs written as blanks, and the program's literal text
// (literal) converted to UTF-8 when asked.
void append_terminal(const char* text, std::size_t size, bool literal);

// --- window (console_window.cpp)

// Starts following the window's size: a terminal only.
void watch_window();

// Reads the size again when SIGWINCH has come since.
void follow_window_changes();

// --- keys (console_keys.cpp)

extern bool keys_at_end;  // standard input is at its end or unusable

}  // namespace platform::console::internal
