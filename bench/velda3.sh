#!/usr/bin/env bash
# velda3 on a graph whose search takes a few seconds (6 nodes, A sends 4 units
# to F, arcs on most ordered pairs with upper bounds from 4 to 8), listing sent
# to /dev/null and standard input an open pipe without keys, as a terminal
# whose user presses nothing. Prints the stores (calls of imposta, counted by
# the velda3_count_stores build), the run time of velda3 and of the build
# without the stop-key test (velda3_no_stop_key), the stores per second of
# each and the cost of the polling as a ratio of the two times. The two builds
# run alternately, pinned to one processor when taskset is there, and each
# keeps its best of several runs (7 unless told); their listings must be the
# same bytes.
#   bench/velda3.sh [build-dir] [runs]
# Without a build folder, the "bench" preset (the benchmark programs on) is
# configured and built first, in build/bench.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -eq 0 ] || [ -z "$1" ]; then
  (cd "$top" && cmake --preset bench > /dev/null &&
     cmake --build --preset bench --target velda3 velda3_no_stop_key velda3_count_stores > /dev/null)
fi
build=$(cd "${1:-$top/build/bench}" && pwd)
runs=${2:-7}
exe=$build/velda3/velda3
plain=$build/velda3/velda3_no_stop_key
counting=$build/velda3/velda3_count_stores
for program in "$exe" "$plain" "$counting"; do
  [ -x "$program" ] || {
    echo "no $program: the build folder needs the benchmark programs" >&2
    echo "  (cmake -DMINFLOW_BENCH=ON <dir>, or bench/velda3.sh without a folder)" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'exec 3<&-; rm -rf "$work"' EXIT
cd "$work"

# The graph: every ordered pair (i, j) off the diagonal whose index 6i + j is
# not a multiple of 4, upper bound 4 + (3i + 5j) mod 5, lower bound 0.
{
  printf '6\n4\n0\n0\n0\n0\n-4\n'
  for i in 0 1 2 3 4 5; do for j in 0 1 2 3 4 5; do
    if [ $i -ne $j ] && [ $(( (6 * i + j) % 4 )) -ne 0 ]; then
      printf '%b %b 1 0 %d\n' "\\x$(printf %x $((65 + i)))" "\\x$(printf %x $((65 + j)))" \
        $(( 4 + (3 * i + 5 * j) % 5 ))
    fi
  done; done
} > grafo.txt

# A pipe that stays open and never holds a key: the stop key is polled for
# real at every tick of the timer.
mkfifo keys
exec 3<> keys

stores=$("$counting" grafo.txt <&3 2>&1 > listing.txt)
"$plain" grafo.txt <&3 > plain.txt
cmp -s listing.txt plain.txt || { echo "the two builds list different flows" >&2; exit 1; }
solutions=$(grep -c '^Soluzione N\. ' listing.txt)

# One run of "$@" on the graph: its user plus system CPU time and its wall
# time, in seconds. CPU time is what the comparison uses: it is the least
# disturbed by other work on the machine.
pin=()
if command -v taskset > /dev/null; then pin=(taskset -c "$(( $(nproc) - 1 ))"); fi
measure() {
  local TIMEFORMAT='%3U %3S %3R'
  { time "${pin[@]}" "$@" grafo.txt <&3 > /dev/null; } 2>&1 | awk '{ printf "%.3f %.3f\n", $1 + $2, $3 }'
}
best_keys=""
best_plain=""
wall_keys=""
wall_plain=""
for _ in $(seq "$runs"); do
  read -r cpu wall < <(measure "$exe")
  if [ -z "$best_keys" ] || awk -v a="$cpu" -v b="$best_keys" 'BEGIN { exit !(a < b) }'; then
    best_keys=$cpu
    wall_keys=$wall
  fi
  read -r cpu wall < <(measure "$plain")
  if [ -z "$best_plain" ] || awk -v a="$cpu" -v b="$best_plain" 'BEGIN { exit !(a < b) }'; then
    best_plain=$cpu
    wall_plain=$wall
  fi
done
awk -v n="$stores" -v s="$solutions" -v tk="$best_keys" -v tp="$best_plain" \
    -v wk="$wall_keys" -v wp="$wall_plain" -v r="$runs" 'BEGIN {
  printf "stores (calls of imposta):      %d\n", n
  printf "solutions listed:               %d\n", s
  printf "velda3, best of %d:              %.3f s CPU (%.3f s run time)\n", r, tk, wk
  printf "without the stop-key test:      %.3f s CPU (%.3f s run time)\n", tp, wp
  printf "stores/s, velda3:               %.1f million\n", n / tk / 1e6
  printf "stores/s, without the test:     %.1f million\n", n / tp / 1e6
  printf "polling overhead (ratio - 1):   %+.1f %%\n", (tk / tp - 1) * 100
}'

# Times on a shared machine move by several per cent from run to run, more
# than the test costs; instruction counts do not. With valgrind at hand, both
# builds run under callgrind on the same graph cut to its first five nodes.
if command -v valgrind > /dev/null; then
  awk 'NR == 1 { print 5; next } NR <= 5 { print; next } NR == 6 { print -4; next }
       NR > 7 && $1 < "F" && $2 < "F"' grafo.txt > five.txt
  count_instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" five.txt < /dev/null 2>&1 > /dev/null |
      awk '/Collected/ { print $NF }'
  }
  ik=$(count_instructions "$exe")
  ip=$(count_instructions "$plain")
  awk -v a="$ik" -v b="$ip" 'BEGIN {
    printf "instructions, five nodes:       %d with the test, %d without: %+.2f %%\n", a, b, (a / b - 1) * 100
  }'
fi
