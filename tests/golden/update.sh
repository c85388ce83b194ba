#!/usr/bin/env bash
# Rewrites every golden case's "expected" and "status" from the programs of a
# build folder (default build/release). Review the result with git diff.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
for case_dir in "$here"/*/*/; do
  program=$(basename "$(dirname "$case_dir")")
  exe=$(find "$build" -type f -name "$program" -perm -u+x | head -n 1)
  [ -n "$exe" ] || continue
  work=$(mktemp -d)
  for f in "$case_dir"*; do
    case $(basename "$f") in args|stdin|expected|status) ;; *) cp "$f" "$work/" ;; esac
  done
  args=()
  [ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"
  input=/dev/null
  [ -f "$case_dir/stdin" ] && input=$case_dir/stdin
  (cd "$work" && "$exe" "${args[@]}" < "$input" > "$case_dir/expected")
  echo $? > "$case_dir/status"
  rm -rf "$work"
done
