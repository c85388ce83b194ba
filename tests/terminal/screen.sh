# Helpers for running a program on a real terminal: a detached tmux session of
# 80 columns and 25 rows (screen_cols and screen_rows, or take_size, before
# the program starts), whose screen is read back with capture-pane.
# Source this file; every function works on the session of this test only.

tmux_socket="minflow-screen-$$"
screen_work=""
screen_cols=${screen_cols:-80}
screen_rows=${screen_rows:-25}

# take_size COLSxROWS: when the word is a size, it becomes the terminal's.
take_size() {
  [[ $1 =~ ^([0-9]+)x([0-9]+)$ ]] || return 1
  screen_cols=${BASH_REMATCH[1]}
  screen_rows=${BASH_REMATCH[2]}
}

# Skips the test (status 77, which CTest reports as skipped) without tmux.
require_tmux() {
  command -v tmux > /dev/null || { echo "tmux is not installed: skipped"; exit 77; }
}

tm() { tmux -L "$tmux_socket" -f /dev/null "$@"; }

cleanup_screen() {
  tm kill-server 2> /dev/null
  [ -n "$screen_work" ] && rm -rf "$screen_work"
}

# start_program DIR COMMAND...: runs COMMAND in DIR on the terminal, in a UTF-8
# locale. The terminal's mode is saved (stty -g) before and after the run, and
# the exit status is kept, for wait_program.
start_program() { launch plain "$@"; }

# start_stoppable DIR COMMAND...: as start_program, under a shell that
# controls jobs, so that Ctrl-Z stops the program. Once it has stopped, the
# terminal's mode is saved in mode.stopped and the file "stopped" appears;
# resume_program then brings it back to the foreground.
start_stoppable() { launch jobs "$@"; }

launch() {
  local kind=$1 dir=$2
  shift 2
  screen_work=$(mktemp -d)
  trap cleanup_screen EXIT
  {
    if [ "$kind" = jobs ]; then
      echo 'set -m'
    else
      # A trap, not an ignored signal, so that the program still gets Ctrl-C
      # with its default action while this script lives on to keep the status.
      echo "trap 'true' INT"
    fi
    echo 'cd "$1"; shift'
    echo 'stty -g > "$W/mode.before"'
    echo '"$@"'
    if [ "$kind" = jobs ]; then
      mkfifo "$screen_work/go"
      echo 'stty -g > "$W/mode.stopped"'
      echo 'touch "$W/stopped"'
      echo 'read -r go < "$W/go"'
      echo 'fg > /dev/null'
    fi
    echo 'echo $? > "$W/status.part"'
    echo 'stty -g > "$W/mode.after"'
    echo 'mv "$W/status.part" "$W/status"'
    # The pane stays, its screen readable, until cleanup_screen ends the
    # session: a read of a fifo that nobody writes.
    echo 'exec 9<> "$W/hold"; read -r -u 9'
  } > "$screen_work/run.sh"
  mkfifo "$screen_work/hold"
  local quoted
  quoted=$(printf ' %q' "$@")
  tm new-session -d -x "$screen_cols" -y "$screen_rows" \
    "env LC_ALL=C.UTF-8 W=$screen_work bash $screen_work/run.sh $(printf %q "$dir")$quoted"
}

# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds (0) or
# SECONDS have gone by (1). The deadlines are generous, since a busy machine
# slows everything down: a wait that runs out is a failure, not a measure.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
  return 0
}

# wait_stopped [SECONDS]: waits for the program of start_stoppable to stop.
wait_stopped() { poll "${1:-60}" test -f "$screen_work/stopped"; }

resume_program() { echo go > "$screen_work/go"; }

# The terminal's mode as it is now.
current_mode() { stty -g -F "$(tm display -p -t 0 '#{pane_tty}')"; }

# True once the program has ended.
program_ended() { [ -f "$screen_work/status" ]; }

# wait_program [SECONDS]: waits for the program to end (60 s at most) and
# prints its status.
wait_program() {
  poll "${1:-60}" program_ended || { echo "none: no end within ${1:-60} s"; return 1; }
  cat "$screen_work/status"
}

# shows TEXT: true when the screen shows TEXT.
shows() { screen | grep -qF -- "$1"; }

# wait_for_text TEXT [SECONDS]: waits until the screen shows TEXT (60 s at
# most).
wait_for_text() { poll "${2:-60}" shows "$1"; }

# The process id of the program that start_program or start_stoppable runs:
# the child of the pane's shell.
program_pid() {
  local shell
  shell=$(tm display -p -t 0 '#{pane_pid}') && [ -n "$shell" ] && pgrep -P "$shell" | head -1
}

# cpu_ticks PID: the processor time PID has used so far, in hundredths of a
# second; nothing once it has ended.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2> /dev/null; }

# ran_on PID TICKS: true once PID has used TICKS of processor time, or has
# ended. The programs look at the keys and the terminal every 10 ms while
# they run, so a few tenths of a second of their own time, which a busy
# machine does not shorten, leave them many chances to act.
ran_on() {
  local now
  now=$(cpu_ticks "$1")
  [ -z "$now" ] || [ "$now" -ge "$2" ]
}

# The rows of the screen, one line each, trailing blanks dropped.
screen() {
  tm capture-pane -p -t 0 | sed 's/ *$//'
  local rows
  rows=$(tm capture-pane -p -t 0 | wc -l)
  for ((r = rows; r < screen_rows; r++)); do echo; done
}

# resize_window COLS ROWS: the window takes the new size, as when the user
# drags a terminal's edge (the program gets SIGWINCH).
resize_window() {
  tm resize-window -t 0 -x "$1" -y "$2"
  screen_cols=$1
  screen_rows=$2
}

send_keys() { tm send-keys -t 0 "$@"; }

# True when the terminal's mode after the run equals its mode before.
mode_restored() { cmp -s "$screen_work/mode.before" "$screen_work/mode.after"; }

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# expect_screen FILE: FILE holds "ROW|TEXT" lines; every listed row must show
# TEXT exactly and every other row must be empty.
expect_screen() {
  local shot
  shot=$(screen)
  local row=0
  while IFS= read -r line; do
    row=$((row + 1))
    local want
    want=$(awk -F'|' -v r="$row" '$1 == r { sub(/^[^|]*\|/, ""); print; found = 1 } END { if (!found) print "" }' "$1")
    if [ "$line" != "$want" ]; then
      fail "row $row shows '$line', expected '$want'"
    fi
  done <<< "$shot"
  [ $failures -eq 0 ] || { echo "--- screen:"; echo "$shot"; }
}

finish() {
  if [ $failures -eq 0 ]; then
    echo "passed"
    exit 0
  fi
  exit 1
}
