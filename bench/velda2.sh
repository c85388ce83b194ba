#!/usr/bin/env bash
# velda2 on a solution-dense graph (every ordered pair an arc with flow 0 to 2,
# all supplies 0) against cat copying the same bytes, the floor for this
# output: once with both writing to /dev/null, once with both writing a file
# (created afresh for each run, in the work folder). The four commands run in
# turn, on the same two processors (the last two unless told), several rounds
# (7 unless told); each round gives a velda2/cat ratio per destination, and the
# script prints the median of the rounds with their lowest and highest values,
# for the times and for the ratios. Two processors, because velda2 writes a
# long listing from a thread of its own while the search goes on, as any
# program may that the system lets run on two; cat is given the same two. A
# single processor (third argument, in taskset's form) shows velda2 writing
# in turn with the search.
#   bench/velda2.sh [build-dir] [runs] [processors]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build/release}" && pwd)
runs=${2:-7}
cpus=${3:-$(( $(nproc) - 2 )),$(( $(nproc) - 1 ))}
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

# Wall time of one run of "$@" with its output sent to $out, in seconds; a
# file is removed first so that every run writes a new one. Both programs run
# on the same processors when taskset is there.
pin=()
if command -v taskset > /dev/null; then pin=(taskset -c "$cpus"); fi
out=/dev/null
run() {
  [ "$out" = /dev/null ] || rm -f "$out"
  local start=$EPOCHREALTIME
  "${pin[@]}" "$@" > "$out"
  local end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.6f\n", $2 - $1 }'
}

: > times.txt
for _ in $(seq "$runs"); do
  out=/dev/null
  vn=$(run "$exe")
  cn=$(run cat listing.txt)
  out=$work/copy.txt
  vf=$(run "$exe")
  cf=$(run cat listing.txt)
  echo "$vn $cn $vf $cf" >> times.txt
done
rm -f copy.txt

# Median, lowest and highest of column $1 of times.txt, or of the ratio of
# columns $1 and $2.
stats() {
  awk -v a="$1" -v b="${2:-0}" '{ printf "%.6f\n", b ? $a / $b : $a }' times.txt | sort -g |
    awk '{ v[NR] = $1 } END {
      m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      printf "%8.3f  (%.3f to %.3f)\n", m, v[1], v[NR]
    }'
}
printf 'solutions listed:          %d\n' "$solutions"
printf 'bytes written:             %d\n' "$bytes"
printf 'processors:                %s\n' "${pin[*]:+$cpus}"
printf 'median of %d rounds (lowest to highest):\n' "$runs"
printf 'to /dev/null, velda2, s:  %s\n' "$(stats 1)"
printf 'to /dev/null, cat, s:     %s\n' "$(stats 2)"
printf 'to /dev/null, velda2/cat: %s\n' "$(stats 1 2)"
printf 'to a file, velda2, s:     %s\n' "$(stats 3)"
printf 'to a file, cat, s:        %s\n' "$(stats 4)"
printf 'to a file, velda2/cat:    %s\n' "$(stats 3 4)"
