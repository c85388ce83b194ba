// Text console of the programs: screen, buffered output and keys.
//
// The mode is decided once, by console::init, from standard output:
//
// * A terminal. Clearing and cursor placement are ANSI sequences, and the only
//   ones this layer ever sends:
//     ESC [ 2 J       erase the whole screen
//     ESC [ H         cursor to row 1, column 1 (sent after the erase)
//     ESC [ r ; c H   cursor to row r, column c (both from 1)
//   The programs' literal texts are converted as for a file or a pipe (below),
//   one column for each converted letter. Buffered output is brought to the
//   screen at least every 50 ms while a search runs (see tick), before a key
//   is read, before the cursor leaves for an error message and at exit.
//
// * A file or a pipe. Clearing and cursor placement print nothing; every other
//   text is written in program order, and what was printed is written out
//   within 50 ms while a search ticks (see tick), when a buffer fills, and at
//   exit.
//
// The programs' literal texts are written in code page 437 (a-grave is 0x85,
// e-grave 0x8A). When the locale's character set is UTF-8 (setlocale with
// LC_ALL, LC_CTYPE or LANG from the environment, then nl_langinfo(CODESET))
// they are converted to UTF-8, in every mode; otherwise, LC_ALL=C say, they
// pass byte for byte. What the programs insert as it is (file names, command
// words, numbers, put_raw's bytes) is not converted; print_mixed's messages
// are the one exception.
//
// Every signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP,
// SIGALRM, SIGPIPE, SIGXCPU, SIGUSR1, ...), from init on, puts the terminal
// back, writes out what was printed up to the end of the last whole text (a
// block committed, a print, a put_text or put_raw: never half a block), and
// then ends the process with its own status; nothing more is written after
// SIGPIPE or SIGXFSZ, which the output raises, or after a fault. A CPU-time
// limit whose soft and hard values are the same is met the same way, by a
// SIGXCPU of the program's own at half the limit (at most a second before
// it), since the kernel ends such a process with SIGKILL.
//
// Keys come from standard input. A terminal is put in no-echo, non-canonical
// mode by begin_keys and restored to exactly its earlier mode on every way out:
// normal end, exit, and every ending signal. A stop (SIGTSTP,
// SIGTTIN, SIGTTOU) gives the mode back first; while the process is stopped
// every ending signal has its default action. Our mode is on only while the
// process is in the terminal's foreground: a run in the background leaves the
// terminal alone and reads no keys, and a return to the foreground (SIGCONT, or
// the next tick) takes the mode again; once the way out has begun, nothing
// takes it again. From a pipe or a file every byte is a key; at end of input
// no key is ever waiting again.
//
// A 10 ms timer on a real-time signal of its own (SIGRTMIN, whose handler only
// raises a flag; SIGALRM is left to the user) paces the real work behind the
// cheap per-store calls tick and key_waiting: the first call checks for real,
// later ones only when the timer has ticked. The timer starts with begin_keys
// or the first tick: a program that never ticks has none.
//
// On a terminal the layer also knows the window's size (TIOCGWINSZ), read at
// init and again, at the next paced tick or the next call of window, after
// SIGWINCH, whose handler only raises a flag. Tab stops are every 8 columns
// unless set_tab_width says otherwise, and set_flowing makes the terminal take
// text as a file does (no clearing, no cursor placement) for layouts that do
// not fit the window.
#pragma once

#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::console {

// Key codes the programs look for.
enum key_code : int {
  key_esc = 27,  // stops a search
};

enum class mode {
  terminal,  // ANSI sequences
  stream,    // file or pipe: no screen control
};

// Decides the mode from standard output and the conversion to UTF-8 from the
// locale (LC_CTYPE, as setlocale takes it from the environment), makes sure
// the three standard descriptors are open, and registers the flush and the
// terminal restore for every way out, and what an exception that would leave
// main does (see set_out_of_memory). Call first thing in main.
void init();

// Forces a mode and the UTF-8 conversion (tests only). Call after init.
void force_mode(mode m, bool utf8);

namespace detail {
extern bool terminal_out;  // the mode is mode::terminal
}  // namespace detail

// True when standard output is a terminal (mode::terminal).
inline bool on_terminal() { return detail::terminal_out; }

// The terminal window's size in columns and rows; 0 for both when standard
// output is not a terminal or the terminal does not tell. changes counts the
// changes of size (SIGWINCH) seen since init.
struct window_size {
  int cols;
  int rows;
  unsigned changes;
};
window_size window();

// Tab stops on a terminal every width columns (1 to 8; 8 at start). A file or
// a pipe always gets the tab byte itself.
void set_tab_width(int width);

// On a terminal, with on true: clear_screen and goto_xy print nothing, and
// text flows on from where the cursor stands, as in a file, still converted
// and with tabs written as blanks. Off at start.
void set_flowing(bool on);

void clear_screen();

namespace detail {
void goto_xy_terminal(int col, int row);
}  // namespace detail

// Puts the cursor at column col and row row, both counted from 1.
inline void goto_xy(int col, int row) {
  if (detail::terminal_out) detail::goto_xy_terminal(col, row);
}

// Formatted print of a program literal with C's conversions, as vsnprintf
// gives them; a conversion it does not take (an unknown conversion, %n, a
// format that ends inside one) is written as it stands. The literal text of
// fmt is code page 437 and converted as the locale asks; what %s (or any
// conversion) inserts is written as it is.
void print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A message of the program's built from its literal texts and words of the
// input (a reason that quotes a line of a file): as print, but with UTF-8
// what the conversions insert is converted too, except for the bytes that
// already form well-formed UTF-8 characters, which go out as they are (one
// column each on a terminal). Without UTF-8 it is print.
void print_mixed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A literal text of the program (converted like print's format).
void put_text(std::string_view text);
// Bytes written as they are (command-line words, file contents).
void put_raw(std::string_view bytes);
void put_char(char ch);
// A decimal integer, as "%d" or "%ld" print it.
void put_int(long value);

// Direct room in the output buffer for a formatter of the caller's: gives a
// pointer to at least size free bytes; the caller writes raw bytes there and
// hands the end of what it wrote to commit. A size, or a commit, beyond
// reserve_limit is a fault of the program: it ends at once (abort) with a
// line on standard error.
constexpr std::size_t reserve_limit = 4096;

namespace detail {
// The output buffer: out_used bytes of out_buffer wait to be written, the
// first out_whole of them whole texts (what an ending signal writes out),
// and out_dead says standard output has failed (nothing more is written).
// Large writes cost less per byte when a long listing goes to a file.
constexpr std::size_t out_size = 1 << 20;
extern char* out_buffer;
extern std::size_t out_used;
extern std::size_t out_whole;
extern bool out_dead;
char* reserve_slow(std::size_t size);
void commit_slow(char* end);
}  // namespace detail

// Inline for the common case, room in the buffer and raw bytes kept as they
// are: a listing reserves and commits once per block.
inline char* reserve(std::size_t size) {
  if (size <= reserve_limit && detail::out_used + size <= detail::out_size) [[likely]]
    return detail::out_buffer + detail::out_used;
  return detail::reserve_slow(size);
}

inline void commit(char* end) {
  auto size = static_cast<std::size_t>(end - (detail::out_buffer + detail::out_used));
  if (size <= reserve_limit && !detail::terminal_out && !detail::out_dead) [[likely]] {
    detail::out_used += size;
    // What was written through the room comes before the mark that makes it
    // a whole text.
    std::atomic_signal_fence(std::memory_order_release);
    detail::out_whole = detail::out_used;
    return;
  }
  detail::commit_slow(end);
}

// Writes all buffered output.
void flush();

// When standard output is a regular file, a pipe or a socket and the process
// may run on two processors or more: from now on a full buffer is written by
// a thread of its own while the program goes on filling another. The bytes,
// their order and every way a failed write ends the program stay as they
// are. Nothing changes otherwise, or when the thread cannot be had.
void write_behind();

// Puts a terminal on standard input in no-echo, non-canonical mode (nothing
// for a pipe or file) and starts the timer that paces tick and key_waiting.
void begin_keys();

namespace detail {
// Raised by the timer, and kept raised while a key waits to be read: when it
// is down, key_waiting has nothing to do and gives false.
extern volatile std::sig_atomic_t due;
// Brings a terminal up to date and looks at standard input; gives whether a
// key is waiting, and leaves due raised when one is.
bool service();
}  // namespace detail

// Cheap call for the search loops: does the paced work (bringing a terminal up
// to date, looking at standard input) when the timer says it is time.
inline void tick() {
  if (detail::due) [[unlikely]]
    detail::service();
}

// True when a key is waiting; never waits.
inline bool key_waiting() {
  if (!detail::due) [[likely]]
    return false;
  return detail::service();
}

// True when key_waiting has anything to do (one flag test, no call): when it
// is false, key_waiting() gives false and does nothing, so a search can test
// this first and keep the call out of its common path.
inline bool key_check_due() { return detail::due != 0; }

// Reads one key without echo, waiting for it when none is waiting. Gives -1 at
// the end of input.
int read_key();

// Ends the program with the status: buffered output is written and the
// terminal restored first.
[[noreturn]] void exit_program(int status);

// What the program does when memory runs out where no caller handles it (an
// exception that would leave main, in any thread): handler, which must end the
// program; without one, "\nMemoria insufficiente per completare
// l'operazione.\n" and status 6.
void set_out_of_memory(void (*handler)());

namespace detail {
// When set, exit_program writes the buffered output and calls it in place of
// ending the process (fuzzing runs whole programs in one process); it must
// not return.
extern void (*exit_hook)(int status);
}  // namespace detail

// --- a line of another part of the program on the terminal
//
// A part of the program may keep a line of its own on a terminal, written to
// standard error over the row that the cursor of standard output is on
// (flow's status line). The console keeps it out of the way of its own
// output: it calls hide before each write of standard output to a terminal
// and show once the write is done, and leave on every way out: exit and
// exit_program, the end for a failed write, out of memory, a fault of the
// program and every ending signal it catches. leave runs in signal handlers
// too, so it must be async-signal-safe; it takes the line away for good. The
// line's own bytes, and the sequences they hold, are listed where it is
// drawn (flow/status_line.h).
struct overlay {
  void (*hide)();
  void (*show)();
  void (*leave)();
};

// The calls of the line that is on the terminal now; nullptr: none.
void set_overlay(const overlay* calls);

// The row of a terminal on standard output that the cursor is on, as the
// console wrote it: the bytes since the last line end, as they went out
// (UTF-8, tabs as blanks). Known while they hold no other control byte (a
// carriage return, an escape sequence) and fit the record of 512 bytes; empty
// and known at start. It changes only between hide and show.
struct terminal_row {
  const char* text;
  std::size_t size;
  bool known;
};
terminal_row last_row();

}  // namespace platform::console
