#!/usr/bin/env bash
# velda2 on a terminal: the title, the cost matrix and the last block at their
# rows, the accented letter shown in UTF-8, nothing else on the screen, and the
# terminal's mode untouched; under a CPU-time limit, the end of SIGXCPU.
#   velda2.sh <velda2> <graph folder holding GRAFO.DAT>
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
program=$1
graphs=$2

start_program "$graphs" "$program"
status=$(wait_program)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
expected=$(mktemp)
cat > "$expected" <<'ROWS'
1|Matrice dei dei costi per unità di flusso
3|0       3       1       0       0
4|0       0       -2      7       0
5|0       0       0       12      0
6|0       0       0       0       0
7|0       0       0       0       0
10|Soluzione N. 5
12|0       2       0       0       0
13|0       0       2       0       0
14|0       0       0       2       0
15|0       0       0       0       0
16|0       0       0       0       0
ROWS
expect_screen "$expected"
mode_restored || fail "terminal mode changed"
cleanup_screen

# A last block with narrower values than the blocks before it: A sends 10 to
# B directly or through C; the first block carries 10 on A->C and C->B, the
# last one 0 there and 10 on A->B.
narrow=$(mktemp -d)
printf '10\n-10\n0\n0\n0\nA B 1 0 10\nA C 1 0 10\nC B 1 0 10\n' > "$narrow/GRAFO.DAT"
start_program "$narrow" "$program"
status=$(wait_program)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
cat > "$expected" <<'ROWS'
1|Matrice dei dei costi per unità di flusso
3|0       1       1       0       0
4|0       0       0       0       0
5|0       1       0       0       0
6|0       0       0       0       0
7|0       0       0       0       0
10|Soluzione N. 11
12|0       10      0       0       0
13|0       0       0       0       0
14|0       0       0       0       0
15|0       0       0       0       0
16|0       0       0       0       0
ROWS
expect_screen "$expected"

# A CPU-time limit whose soft and hard values are the same (ulimit -t): the
# run ends of SIGXCPU (152), not of the SIGKILL at the hard limit (137), with
# the terminal's mode as it was. A long search that prints little: the six
# flows of D and E within a tenth of a second, then the outflows of A, which can
# never come back to it; the watch ends the run after a second.
printf '0\n0\n0\n0\n0\nA B 1 0 2000\nA C 1 0 2000\nD E 1 0 5\nE D 1 0 5\n' > "$narrow/GRAFO.DAT"
start_program "$narrow" bash -c 'ulimit -t 2; exec "$0"' "$program"
status=$(wait_program 60)
[ "$status" = 152 ] || fail "under ulimit -t: exit status $status, expected 152"
wait_for_text "Soluzione N. 6" || fail "under ulimit -t: the last block is not on the screen"
mode_restored || fail "under ulimit -t: terminal mode changed"
rm -rf "$expected" "$narrow"
finish
