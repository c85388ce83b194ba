#!/usr/bin/env bash
# The stop key and the terminal's mode, for a program that polls keys during
# its search (velda3, marbin2), on a real terminal:
# - ESC ends a long search with status 5 and "Interrotto dall'utente." in row
#   nnodi + 6, and the terminal's mode afterwards equals its mode before;
# - a key other than ESC changes nothing: the search goes on;
# - Ctrl-Z gives the terminal back in its mode from before, and the return to
#   the foreground (fg) takes the search's mode again;
# - Ctrl-C ends it and leaves the mode as it was, as does a normal end.
#   stop_keys.sh <program> <long graph> <its node count> <start line pattern> <short graph>
# (the pattern is an extended regular expression for row 1).
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
program=$1
long_graph=$2
nodes=$3
start_pattern=$4
short_graph=$5

row1_started() { screen | sed -n 1p | grep -qE -- "$start_pattern"; }

wait_for_row1() {
  poll 60 row1_started && return 0
  fail "no start line within 60 s: row 1 shows '$(screen | sed -n 1p)'"
  return 1
}

# True when the search's mode is on the terminal (it differs from the mode
# before the run).
search_mode_on() { [ "$(current_mode)" != "$(cat "$screen_work/mode.before")" ]; }

# ESC, after another key that must change nothing.
start_program "$(dirname "$long_graph")" "$program" "$long_graph"
wait_for_row1
# Something that must not happen: the search must go on after the key. It
# has had its chances to end once it has used 30 hundredths of a second of
# processor time after the key, however long a busy machine makes that.
pid=$(program_pid)
ticks=$(cpu_ticks "$pid")
[ -n "$ticks" ] || fail "no search process found"
send_keys x
poll 60 ran_on "$pid" $((${ticks:-0} + 30)) ||
  fail "the search did not run on after the key within 60 s"
[ -n "$(cpu_ticks "$pid")" ] || fail "a key other than ESC ended the search"
send_keys Escape
status=$(wait_program)
[ "$status" = 5 ] || fail "ESC: exit status $status, expected 5"
row=$((nodes + 6))
shown=$(screen | sed -n "${row}p")
[ "$shown" = "Interrotto dall'utente." ] || fail "ESC: row $row shows '$shown'"
screen | sed -n 1p | grep -qE -- "$start_pattern" || fail "ESC: row 1 shows '$(screen | sed -n 1p)'"
mode_restored || fail "ESC: terminal mode not restored"
cleanup_screen

# Ctrl-Z, then fg, then ESC.
start_stoppable "$(dirname "$long_graph")" "$program" "$long_graph"
wait_for_row1
send_keys C-z
if wait_stopped; then
  cmp -s "$screen_work/mode.before" "$screen_work/mode.stopped" || fail "Ctrl-Z: mode not given back"
  resume_program
  poll 60 search_mode_on || fail "fg: the search's mode is not back within 60 s"
  send_keys Escape
  status=$(wait_program)
  [ "$status" = 5 ] || fail "ESC after fg: exit status $status, expected 5"
  mode_restored || fail "ESC after fg: terminal mode not restored"
else
  fail "Ctrl-Z did not stop the program"
fi
cleanup_screen

# Ctrl-C.
start_program "$(dirname "$long_graph")" "$program" "$long_graph"
wait_for_row1
send_keys C-c
status=$(wait_program)
[ "$status" = 130 ] || fail "Ctrl-C: exit status $status, expected 130"
mode_restored || fail "Ctrl-C: terminal mode not restored"
cleanup_screen

# A normal end.
start_program "$(dirname "$short_graph")" "$program" "$short_graph"
status=$(wait_program)
[ "$status" = 0 ] || fail "normal end: exit status $status, expected 0"
mode_restored || fail "normal end: terminal mode not restored"
finish
