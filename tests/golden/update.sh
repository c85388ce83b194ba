#!/usr/bin/env bash
# Rewrites the "expected" and "status" of one program's golden cases (all of
# them, or the named ones) from the program of a build folder:
#   update.sh <build-dir> <program> [case ...]
# Review the result with git diff: every expected output must be right by the
# documented behaviour, not merely what the program printed.
set -u
shopt -s nullglob dotglob
[ $# -ge 2 ] || { echo "usage: $0 <build-dir> <program> [case ...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
build=$1
program=$2
shift 2
exe=$(find "$build" -type f -name "$program" -perm -u+x | head -n 1)
[ -n "$exe" ] || { echo "no $program under $build" >&2; exit 1; }
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=($(cd "$here/$program" && ls -d */ | tr -d /))
for name in "${cases[@]}"; do
  case_dir=$here/$program/$name
  work=$(mktemp -d)
  for f in "$case_dir"/*; do
    case $(basename "$f") in args|stdin|expected|status) ;; *) cp -r "$f" "$work/" ;; esac
  done
  args=()
  [ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
  input=/dev/null
  [ -f "$case_dir/stdin" ] && input=$case_dir/stdin
  (cd "$work" && "$exe" "${args[@]}" < "$input" > "$case_dir/expected")
  echo $? > "$case_dir/status"
  rm -rf "$work"
done
