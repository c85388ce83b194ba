#!/usr/bin/env bash
# flow's status line on a real terminal: a dense run of a few seconds (104
# nodes, 1,040 arcs, half of them with a capacity below the total supply, on
# one thread) shows one line on standard error with the phase, the pivots, the
# objective cell, the time and the hint of -r, cut to the window's width; once
# the run has ended, or a signal (SIGINT from Ctrl-C, SIGTERM) has ended it,
# the screen holds the listing as a file gets it and nothing of the line.
# With standard output in a file the file is the listing byte for byte; with
# standard error in a file or a pipe nothing more is written there, and the
# line never shows.
#   status_line.sh <flow> <expected listing of the graph>
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
program=$1
expected=$2

graphs=$(mktemp -d)
trap 'cleanup_screen; rm -rf "$graphs"' EXIT
# The graph: a ring through every node, which no capacity binds, and random
# arcs, from a generator of integers only (the same file from every awk).
awk -v nodes=104 -v arcs=1040 '
  function next_random(n) { seed = (seed * 48271) % 2147483647; return seed % n }
  BEGIN {
    seed = 12345
    for (k = 0; k < nodes; k++) supply[k] = 0
    for (k = 0; k < int(nodes / 3); k++) {
      a = next_random(nodes); b = next_random(nodes); amount = 1 + next_random(50)
      supply[a] += amount; supply[b] -= amount
    }
    total = 0
    for (k = 0; k < nodes; k++) if (supply[k] > 0) total += supply[k]
    print nodes
    for (k = 0; k < nodes; k++) print supply[k]
    for (i = 0; i < nodes; i++) {
      j = (i + 1) % nodes; seen[i, j] = 1
      print i + 1, j + 1, 1 + next_random(100), total
    }
    for (count = nodes; count < arcs;) {
      i = next_random(nodes); j = next_random(nodes)
      if (i == j || (i, j) in seen) continue
      seen[i, j] = 1; count++
      cap = total
      if (next_random(2) == 0) cap = next_random(total)
      print i + 1, j + 1, 1 + next_random(100), cap
    }
  }' > "$graphs/g.txt"
flow=(env --default-signal=INT,TERM "$program" g.txt -t1)

# The listing as the terminal shows it: UTF-8, tabs as blanks; and as a file
# gets it under the terminal's UTF-8 locale.
iconv -f CP437 -t UTF-8 "$expected" | expand > "$graphs/listing"
iconv -f CP437 -t UTF-8 "$expected" > "$graphs/listing.utf8"

# The whole pane, scrolled-off rows included, without trailing blanks and
# trailing empty rows.
everything() {
  tm capture-pane -p -S - -t 0 | sed 's/ *$//' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'
}

# The line, whole or cut: it begins with the phase and its figures.
line_pattern='^(FASE I|Controllo FASE I|FASE II)  [0-9]+ pivot  obiettivo -?[0-9][0-9.e+-]*  [0-9]+\.[0-9] s  '
hint='(flow g.txt -r risolve la rete direttamente)'

# wait_for_line SECONDS: waits until a row of the screen shows the line, and
# prints that row; gives 1 when the run ends first.
line_row=""
line_or_end() {
  line_row=$(screen | grep -E -m1 -- "$line_pattern")
  [ -n "$line_row" ] || program_ended
}
wait_for_line() {
  poll "$1" line_or_end && [ -n "$line_row" ] && echo "$line_row"
}

# no_trace WHAT: no row of the pane, scrolled-off ones included, shows any of
# the line's words.
no_trace() {
  if everything | grep -qE 'obiettivo|risolve la rete'; then
    fail "$1: the line is still on the screen"
    echo "--- screen:"
    everything
  fi
}

# listing_intact WHAT: the pane holds the whole listing, as a file holds it.
listing_intact() {
  everything > "$graphs/shown"
  cmp -s "$graphs/shown" "$graphs/listing" || {
    fail "$1: the screen differs from the listing"
    diff "$graphs/listing" "$graphs/shown" | head -20
  }
}

# cut_short WHAT: the pane holds the listing up to the row of the phase that
# the signal ended, that row without its "OK" (and without what others write
# after it: the ^C of the terminal's echo, the shell's "Terminated").
cut_short() {
  everything | sed -e 's/ *^C$//' -e 's/ *Terminated$//' > "$graphs/shown"
  local rows last
  rows=$(wc -l < "$graphs/shown")
  last=$(tail -n 1 "$graphs/shown")
  head -n "$rows" "$graphs/listing" | sed '$ s/ OK$//' | sed 's/ *$//' > "$graphs/upto"
  [[ $last =~ ^(FASE|Controllo) ]] || fail "$1: the last row shows '$last', not a phase"
  cmp -s "$graphs/shown" "$graphs/upto" || {
    fail "$1: the screen differs from the listing up to the phase"
    diff "$graphs/upto" "$graphs/shown" | head -20
  }
}

# 1. To the end, standard output on the same terminal, 120 columns: the whole
# line on the row of the phase, then the listing and nothing else.
screen_cols=120
start_program "$graphs" "${flow[@]}"
row=$(wait_for_line 120) || fail "end: no status line came"
[[ $row =~ $line_pattern ]] && [ "${row%"$hint"}" != "$row" ] ||
  fail "end: the line reads '$row'"
status=$(wait_program 300)
[ "$status" = 0 ] || fail "end: exit status $status, expected 0"
listing_intact end
no_trace end
mode_restored || fail "end: terminal mode changed"
cleanup_screen

# 2. Ctrl-C on 70 columns: the line is cut to 67, which leaves room for the
# terminal's echo of ^C, and does not wrap.
screen_cols=70
start_program "$graphs" "${flow[@]}"
row=$(wait_for_line 120) || fail "Ctrl-C: no status line came"
# (A blank or two where it was cut do not show.)
[ ${#row} -le 67 ] || fail "Ctrl-C: the line takes ${#row} columns of 70: '$row'"
[ ${#row} -ge 65 ] || fail "Ctrl-C: the line was not cut to the width: '$row'"
below=$(screen | grep -A1 -E -- "$line_pattern" | sed -n 2p)
[ -z "$below" ] || fail "Ctrl-C: the row below the line shows '$below'"
send_keys C-c
status=$(wait_program 60)
[ "$status" = 130 ] || fail "Ctrl-C: exit status $status, expected 130"
cut_short Ctrl-C
no_trace Ctrl-C
mode_restored || fail "Ctrl-C: terminal mode changed"
cleanup_screen

# 3. SIGTERM from another process.
screen_cols=100
start_program "$graphs" bash -c 'echo $$ > pid; exec "$@"' flow "${flow[@]}"
wait_for_line 120 > /dev/null || fail "SIGTERM: no status line came"
kill -TERM "$(cat "$graphs/pid")"
status=$(wait_program 60)
[ "$status" = 143 ] || fail "SIGTERM: exit status $status, expected 143"
cut_short SIGTERM
no_trace SIGTERM
cleanup_screen

# 4. Standard output in a file: the line on an empty screen, which it leaves
# empty; the file is the listing byte for byte, in UTF-8 as the locale says.
start_program "$graphs" bash -c 'exec "$@" > out' flow "${flow[@]}"
wait_for_line 120 > /dev/null || fail "file: no status line came"
status=$(wait_program 300)
[ "$status" = 0 ] || fail "file: exit status $status, expected 0"
[ -z "$(everything)" ] || { fail "file: the screen is not empty"; everything; }
cmp -s "$graphs/out" "$graphs/listing.utf8" || fail "file: standard output differs from the listing"
cleanup_screen

# 5. Standard error in a file: nothing written there, the line never on the
# screen, the listing intact.
start_program "$graphs" bash -c 'exec "$@" 2> err' flow "${flow[@]}"
# Something that must not happen, watched over the whole run, to its end: a
# row that shows the line.
seen=no
watch_run() {
  screen | grep -qE 'obiettivo|risolve la rete' && seen=yes
  program_ended
}
poll 300 watch_run || fail "error file: no end within 300 s"
[ $seen = no ] || fail "error file: a line came on the screen"
status=$(wait_program 1)
[ "$status" = 0 ] || fail "error file: exit status $status, expected 0"
[ -s "$graphs/err" ] && fail "error file: $(wc -c < "$graphs/err") bytes on standard error"
listing_intact "error file"
cleanup_screen

# 6. Both streams into one pipe: the listing, byte for byte (code page 437
# under LC_ALL=C), alone.
(cd "$graphs" && LC_ALL=C "${flow[@]}" 2>&1 | cat > both)
cmp -s "$graphs/both" "$expected" || fail "pipe: the pipe holds more than the listing"

finish
