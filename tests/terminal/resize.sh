#!/usr/bin/env bash
# The window changes size while velda3 searches (a long search of 6 nodes,
# values of one character): each change is followed at the next block.
# - 80x25: cells of 8 columns, as always;
# - 36 columns: 6 nodes of 8 columns do not fit, cells of 6 do: the screen is
#   drawn afresh, pass line included, with nothing left of the wider rows;
# - 10 rows, fewer than the 12 of the layout: blocks one after another;
# - 80x25 again: the screen layout is back, pass line in row 1;
# then ESC ends the run with its message in row 12 and the terminal's mode as
# it was before.
#   resize.sh <velda3> <long graph of 6 nodes>
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
program=$1
graph=$2

# True when the screen shows the layout with cells of $1 columns: the pass
# line in row 1, a header in row 3, six entries a row in rows 5 to 10, each at
# the start of its cell, and every other row empty.
layout_shown() {
  local pad entry line row=0
  pad=$(printf "%$(($1 - 1))s" "")
  entry="^([0-9]${pad}){5}[0-9]$"
  while IFS= read -r line; do
    row=$((row + 1))
    case $row in
      1) [[ $line =~ ^Passata\ [0-9]+\ di\ 7\.\ ESC\ per\ fermare\.$ ]] || return 1 ;;
      3) [[ $line =~ ^Soluzione\ N\.\ [0-9]+$ ]] || return 1 ;;
      5 | 6 | 7 | 8 | 9 | 10) [[ $line =~ $entry ]] || return 1 ;;
      *) [ -z "$line" ] || return 1 ;;
    esac
  done <<< "$(screen)"
  [ $row -ge 10 ]  # the empty rows at the end are not read
}

# True when the terminal's text holds two blocks one after the other: a
# header, and the next header 9 lines below it.
blocks_flowing() {
  tm capture-pane -p -J -S - -t 0 |
    awk '/^Soluzione N\. [0-9]+$/ { if (NR - last == 9) found = 1; last = NR } END { exit !found }'
}

# wait_until TEST WHAT ARG...: waits (60 s at most) until TEST ARG... holds.
wait_until() {
  local test=$1 what=$2
  shift 2
  poll 60 "$test" "$@" && return 0
  fail "$what within 60 s"
  echo "--- screen:"
  screen
  return 1
}

start_program "$(dirname "$graph")" "$program" "$graph"
if wait_until layout_shown "80x25: no layout of 8-column cells" 8; then
  resize_window 36 25
  wait_until layout_shown "36x25: no layout of 6-column cells" 6
  resize_window 80 10
  wait_until blocks_flowing "80x10: the blocks do not follow one another"
  resize_window 80 25
  wait_until layout_shown "80x25 again: no layout of 8-column cells" 8
fi
send_keys Escape
status=$(wait_program)
[ "$status" = 5 ] || fail "ESC: exit status $status, expected 5"
shown=$(screen | sed -n 12p)
[ "$shown" = "Interrotto dall'utente." ] || fail "ESC: row 12 shows '$shown'"
mode_restored || fail "terminal mode changed"
finish
