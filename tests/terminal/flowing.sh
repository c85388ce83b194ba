#!/usr/bin/env bash
# A run on a window too small for the screen layout: the blocks must come one
# after another exactly as in a file, each row whole. The terminal's whole
# text (its history included, rows that the window wrapped joined again) must
# equal the listing the program writes to a file, with tabs as blanks, and
# the exit status and the terminal's mode must be as after any run.
#   flowing.sh <COLSxROWS> <folder> <program> [argument ...]
# (the program runs in the folder, which holds its graph files).
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
take_size "$1" || { echo "size COLSxROWS expected, not '$1'"; exit 2; }
shift
dir=$1
shift

# Lines without their trailing blanks, and no empty lines at the end.
trimmed() { sed 's/ *$//' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}'; }

start_program "$dir" "$@"
status=$(wait_program 60)
[ "$status" = 0 ] || fail "exit status $status, expected 0"
mode_restored || fail "terminal mode changed"
shown=$(tm capture-pane -p -J -S - -t 0 | trimmed)
listing=$(cd "$dir" && env LC_ALL=C "$@" < /dev/null | iconv -f CP437 -t UTF-8 | expand | trimmed)
[ -n "$listing" ] && [ "$(grep -c . <<< "$listing")" -gt "$screen_rows" ] ||
  fail "the listing does not fill the window: nothing to test"
if [ "$shown" != "$listing" ]; then
  fail "the terminal's text differs from the listing"
  diff <(echo "$listing") <(echo "$shown") | head -40
fi
finish
