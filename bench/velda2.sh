#!/usr/bin/env bash
# velda2 on a solution-dense graph (every ordered pair an arc with flow 0 to 2,
# all supplies 0), output to /dev/null: solutions and bytes per second, and the
# ratio of its time to the time cat takes to copy the same bytes to /dev/null,
# the floor for this output. Best of three runs each.
#   bench/velda2.sh [build-dir]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
exe=$build/velda2/velda2
[ -x "$exe" ] || { echo "build velda2 first (cmake --build --preset release)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
{
  printf '0\n0\n0\n0\n0\n'
  for i in A B C D E; do for j in A B C D E; do
    [ $i = $j ] || printf '%s %s 1 0 2\n' $i $j
  done; done
} > GRAFO.DAT

"$exe" > listing.txt
bytes=$(stat -c %s listing.txt)
solutions=$(grep -c '^Soluzione N\. ' listing.txt)

best() {  # best wall time of three runs of "$@", in seconds
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b + 0) print t; else print b }')
  done
  echo "$best"
}
t_velda2=$(best "$exe")
t_cat=$(best cat listing.txt)
awk -v s="$solutions" -v b="$bytes" -v tv="$t_velda2" -v tc="$t_cat" 'BEGIN {
  printf "solutions listed:   %d\n", s
  printf "bytes written:      %d\n", b
  printf "velda2 time:        %.3f s\n", tv
  printf "cat time:           %.3f s\n", tc
  printf "solutions/s:        %.0f\n", s / tv
  printf "bytes/s:            %.0f MB/s\n", b / tv / 1e6
  printf "velda2/cat ratio:   %.1f\n", tv / tc
}'
