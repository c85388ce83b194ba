// Text console: the terminal window, its size (TIOCGWINSZ, followed after
// SIGWINCH), and the screen control, clearing and cursor placement, that
// flowing text turns off.
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/console.h"
#include "platform/console_state.h"

namespace platform::console {

using namespace internal;

namespace {

// Window of the terminal, as last read, and the flag SIGWINCH raises.
window_size win = {0, 0, 0};
volatile std::sig_atomic_t window_changed = 0;
bool flowing = false;  // a terminal takes text as a file does

void on_window_change(int) { window_changed = 1; }

// Reads the window's size from the terminal on standard output.
void read_window() {
  struct winsize ws {};
  bool known = ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0;
  win.cols = known ? ws.ws_col : 0;
  win.rows = known ? ws.ws_row : 0;
}

}  // namespace

void internal::watch_window() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  catch_with_flag(SIGWINCH, on_window_change);
  read_window();
}

// After SIGWINCH: the new size, and one change more (even one back to the
// size before: the terminal may have cut the screen in between).
void internal::follow_window_changes() {
  if (!window_changed) return;
  window_changed = 0;
  read_window();
  ++win.changes;
}

window_size window() {
  follow_window_changes();
  return win;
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

}  // namespace platform::console
