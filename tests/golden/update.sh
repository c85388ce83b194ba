#!/usr/bin/env bash
# Rewrites the "expected" and "status" of one program's golden cases (all of
# them, or the named ones) from the program of a build folder:
#   update.sh <build-dir> <program> [case ...]
# Review the result with git diff: every expected output must be right by the
# documented behaviour, not merely what the program printed.
set -u
shopt -s nullglob dotglob
# The expected outputs are in code page 437, what the programs write under the
# C locale.
export LC_ALL=C
[ $# -ge 2 ] || { echo "usage: $0 <build-dir> <program> [case ...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
build=$1
program=$2
shift 2
exe=$(find "$build" -type f -name "$program" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "no $program under $build" >&2; exit 1; }
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")  # the runs are in other folders
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=($(cd "$here/$program" && ls -d */ | tr -d /))
# One run of the case folder $1 with the extra words $4...: the output to $2,
# the status to standard output.
run() {
  local case_dir=$1 output=$2
  shift 2
  local work
  work=$(mktemp -d)
  for f in "$case_dir"/*; do
    case $(basename "$f") in args|stdin|expected|status|table|*.expected) ;; *) cp -r "$f" "$work/" ;; esac
  done
  local args=()
  [ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
  local input=/dev/null
  [ -f "$case_dir/stdin" ] && input=$case_dir/stdin
  (cd "$work" && "$exe" "${args[@]}" "$@" < "$input" > "$output")
  echo $?
  rm -rf "$work"
}
for name in "${cases[@]}"; do
  case_dir=$here/$program/$name
  if [ -f "$case_dir/table" ]; then
    while read -r row status output words; do
      case $row in ''|'#'*) continue ;; esac
      # shellcheck disable=SC2086  # the words are split on purpose
      got=$(run "$case_dir" "$case_dir/$output.expected" $words)
      [ "$got" = "$status" ] || echo "$name $row: status $got, the table says $status" >&2
    done < "$case_dir/table"
  else
    run "$case_dir" "$case_dir/expected" > "$case_dir/status"
  fi
done
