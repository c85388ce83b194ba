#!/usr/bin/env bash
# Each manual page renders without a single warning: groff with every warning
# on, and man as a reader's terminal of 80 columns would show it (what lintian
# runs too); mandoc's linter as well where it is installed.
#   man_lint.sh <page>...
set -u
if ! command -v groff > /dev/null; then
  echo "SKIPPED: groff not found; tools/deps.sh installs it"
  exit 77
fi
failed=0
report() {
  local what=$1 page=$2 log=$3
  if [ -s "$log" ]; then
    echo "FAILED: $what on $page:"
    cat "$log"
    failed=1
  fi
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for page in "$@"; do
  groff -ww -z -man -Tutf8 "$page" > "$log" 2>&1
  report "groff -ww -z" "$page" "$log"
  if command -v man > /dev/null; then
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null |
      cat > "$log"
    report "man --warnings" "$page" "$log"
  fi
  if command -v mandoc > /dev/null; then
    mandoc -Tlint -Wwarning "$page" > "$log" 2>&1
    report "mandoc -Tlint" "$page" "$log"
  fi
done
exit $failed
