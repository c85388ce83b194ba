#!/usr/bin/env bash
# The programs on a terminal under a UTF-8 locale: every byte they send to
# the terminal, standard output and standard error alike, is UTF-8, with no
# byte of code page 437 in any line (the bound word of flow -p's lines, the
# reasons of flowdot's usage errors, the header's e-grave), and the screen
# shows the accented letters.
#   encoding.sh <bin folder>
# (the programs are <bin folder>/<name>/<name>).
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
bin=$1

graphs=$(mktemp -d)
printf '3\n4\n0\n-4\n1 2 1 3\n2 3 1 10\n1 3 3 10\n' > "$graphs/g.grf"
printf '2\n0\n0\n-2\n0\nA B 3 0 2\nA C 1 0 2\nB C -2 0 2\nC D 12 0 3\n' > "$graphs/GRAFO.DAT"

# on_terminal NAME TEXT COMMAND...: runs COMMAND on the terminal with every
# byte it sends there kept (pipe-pane, which is set before the command is
# let go), then checks those bytes and that the screen shows TEXT.
on_terminal() {
  local name=$1 text=$2
  shift 2
  mkfifo "$graphs/go"
  start_program "$graphs" bash -c 'read -r go < go; exec "$@"' run "$@"
  tm pipe-pane -o -t 0 "cat > $(printf %q "$graphs/bytes")"
  echo go > "$graphs/go"
  wait_program > /dev/null || fail "$name: no end"
  wait_for_text "$text" 10 || fail "$name: the screen does not show '$text'"
  # The pane's bytes all reach the file once the pipe is closed.
  tm pipe-pane -t 0
  poll 10 grep -qF "$text" "$graphs/bytes" || fail "$name: '$text' is not among the bytes sent"
  local invalid
  invalid=$(iconv -f UTF-8 -t UTF-8 "$graphs/bytes" 2>&1 > /dev/null) ||
    fail "$name: bytes outside UTF-8 ($invalid)"
  rm -f "$graphs/go" "$graphs/bytes"
  cleanup_screen
}

on_terminal "flow -r -p" "costo ridotto -1.000, alla capacità" "$bin/flow/flow" g.grf -r -p
on_terminal "flow -p" "costo ridotto -1.000, alla capacità" "$bin/flow/flow" g.grf -p
on_terminal "flow -r" "Elaborazione del file dati g.grf, il problema è riconducibile" \
  "$bin/flow/flow" g.grf -r
on_terminal "flow's usage" "Il numero che segue -e è l'epsilon" "$bin/flow/flow"
on_terminal "flowdot's usage error" 'il numero della soluzione "x" non è un intero' \
  "$bin/flowdot/flowdot" g.grf -nx
on_terminal "velda2" "Matrice dei dei costi per unità di flusso" "$bin/velda2/velda2"
# Both streams on the terminal: flow's sentence on standard error too.
printf '2\n5\n-5\n1 2 1 3\n' > "$graphs/infeasible.grf"
on_terminal "flow -r on no feasible flow" "Nodi del taglio" "$bin/flow/flow" infeasible.grf -r
rm -rf "$graphs"
finish
