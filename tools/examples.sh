#!/usr/bin/env bash
# Runs each program that the release build holds on its example graph.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/release
status=0
run() {
  local exe=$1
  shift
  [ -x "$exe" ] || return 0
  echo "=== $(basename "$exe") $*"
  "$@" || status=1
  echo
}
(cd "$top/examples" && run "$bin/velda2/velda2" "$bin/velda2/velda2")
run "$bin/velda3/velda3" "$bin/velda3/velda3" "$top/examples/velda3.grf"
run "$bin/marbin2/marbin2" "$bin/marbin2/marbin2" "$top/examples/marbin2.grf"
run "$bin/flow/flow" "$bin/flow/flow" "$top/examples/flow.grf"
run "$bin/flow/flow" "$bin/flow/flow" "$top/examples/flow.grf" -r
# flowdot draws velda3's last solution of its example as Graphviz DOT.
if [ -x "$bin/flowdot/flowdot" ] && [ -x "$bin/velda3/velda3" ]; then
  listing=$(mktemp)
  "$bin/velda3/velda3" "$top/examples/velda3.grf" < /dev/null > "$listing"
  run "$bin/flowdot/flowdot" "$bin/flowdot/flowdot" "$top/examples/velda3.grf" < "$listing"
  rm -f "$listing"
fi
exit $status
