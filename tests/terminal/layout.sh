#!/usr/bin/env bash
# One run on a terminal, its final screen compared with a table of rows
# ("ROW|TEXT"; rows not in the table must be empty), the exit status with the
# expected one, and the terminal's mode with its mode before the run; the
# terminal is 80 by 25 unless a size COLSxROWS comes first.
#   layout.sh [COLSxROWS] <rows file> <status> <program> [argument ...]
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
if take_size "${1:-}"; then shift; fi
rows=$1
expected_status=$2
shift 2
start_program "$(pwd)" "$@"
status=$(wait_program 60)
[ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"
expect_screen "$rows"
mode_restored || fail "terminal mode changed"
finish
