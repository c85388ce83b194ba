#!/usr/bin/env bash
# The warning about arc records beyond the node count, with standard output
# and standard error on the same terminal: it comes once the search has
# ended, below the screen the search leaves, which the search would
# otherwise have cleared at its start.
#   warning.sh <velda3 or marbin2>
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
program=$1

graphs=$(mktemp -d)
printf '3\n4\n0\n-4\nA B 2 0 3\nB C 1 0 5\nA C 6 1 4\nB D 1 0 5\n' > "$graphs/g.txt"
start_program "$graphs" "$program" g.txt
status=$(wait_program)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
wait_for_text "attenzione: riga 8: l'arco BD tocca un nodo oltre i 3 del grafo" ||
  fail "the warning is not on the screen"
# The screen of the search is still there above it: its start line in row 1.
screen | head -1 | grep -q "ESC per fermare\.$" || fail "the search's screen is gone: $(screen | head -3)"
rm -rf "$graphs"
finish
