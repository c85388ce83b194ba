// A status line on standard error for a long run on a terminal: one line,
// rewritten in place while the run goes on, that leaves no trace.
//
// While a status_line lives, and when standard error is a terminal (with TERM
// set and not "dumb"), a thread of its own draws the line: first 1 s after the
// construction, then every 250 ms. Each time it asks describe for the text,
// cuts it to the terminal's width less three columns (so that it never wraps,
// not even with the "^C" that the terminal echoes after it on Ctrl-C) and
// writes on standard error
//     CR  text  ESC [ K      (ESC [ K: erase from the cursor to the row's end)
// When standard output is the same terminal, the line stands on the row that
// the output's cursor is on (such as "FASE I ...... " waiting for its "OK"),
// and taking it away writes that row back as the output left it:
//     CR  row  ESC [ K
// (on a terminal of its own the row is taken as empty). Those are the only
// sequences it sends. The line is taken away before every write of standard
// output to the terminal (the console calls it) and comes back at the next
// tick; it is taken away for good on every way out (exit and exit_program,
// the errors that go through them, a failed write, out of memory, and every
// ending signal, which the console catches from its init on) and by the
// destructor.
//
// It is not drawn while the process is outside the terminal's foreground, nor
// while the row of standard output is unknown to the console or as wide as
// the terminal (a layout of cursor placement, a row that wraps). A stop
// (Ctrl-Z) leaves the line on the screen as it was, and it is forgotten.
//
// One line at a time: a status_line made while another lives shows nothing.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace flow {

class status_line {
 public:
  // Appends the line's text to text (empty on entry), seconds after the
  // construction. ASCII or UTF-8; control bytes are shown as '?'. It runs on
  // the line's thread: what it reads of the run must be published for it
  // (relaxed atomics stored by the run are enough), never read from the
  // run's own data while the run changes them.
  using describe_fn = std::function<void(std::string& text, double seconds)>;

  // Starts the clock, and the line's thread when standard error is a
  // terminal; describe is not called before 1 s has gone.
  explicit status_line(describe_fn describe);

  // As stop().
  ~status_line();

  status_line(const status_line&) = delete;
  status_line& operator=(const status_line&) = delete;

  // Ends the thread and takes the line away; later calls do nothing.
  void stop();

 private:
  void run();
  void draw();

  describe_fn describe_;
  std::chrono::steady_clock::time_point start_;
  bool owner_ = false;  // this object holds the terminal's line
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
  std::string text_;  // describe's text, then the bytes of one draw
};

}  // namespace flow
