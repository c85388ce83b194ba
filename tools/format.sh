#!/usr/bin/env bash
# The C++ sources as clang-format writes them, by the tree's .clang-format:
#   tools/format.sh          rewrites every source that differs
#   tools/format.sh --check  names each source that differs; fails when one does
set -eu
cd "$(dirname "$0")/.."
check=false
[ "${1:-}" = "--check" ] && check=true
formatter=${CLANG_FORMAT:-clang-format}
differing=0
while IFS= read -r -d '' source; do
  if ! "$formatter" --style=file --dry-run -Werror "$source" 2>/dev/null; then
    if $check; then
      echo "not formatted: $source (tools/format.sh rewrites it)"
      differing=$((differing + 1))
    else
      "$formatter" --style=file -i "$source"
    fi
  fi
done < <(find platform formats common velda2 velda3 marbin2 flow flowdot tests bench \
  \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
$check && [ "$differing" -eq 0 ] && echo "every source formatted"
[ "$differing" -eq 0 ]
