#!/usr/bin/env bash
# Every way a search on a real terminal can be ended from outside leaves the
# terminal's mode as it was before the run (stty -g equal) and the program
# ended with the status of its end:
# - signals whose default action ends the process: 128 + the signal (SIGALRM
#   too: the programs' own tick leaves it alone);
# - SIGTERM followed at once by SIGCONT, again and again, half of the times
#   after a SIGTSTP: SIGCONT must never take the search's mode back once the
#   way out has begun;
# - timeout from a script: the program runs outside the terminal's foreground
#   group, and ends after the time with 124;
# - a run in the background of a shell that controls jobs: it runs (it does not
#   stop for the terminal), and kill %1 ends it; brought to the foreground
#   (fg), it takes its mode and ESC stops it;
# - a run stopped in the background (SIGTSTP, SIGTTIN) ends on SIGTERM and
#   SIGCONT, as kill %1 sends them;
# - CPU time and (with pipe) file size limits: SIGXCPU and SIGXFSZ;
# - with pipe given (a program that prints fast): a reader that goes away
#   (| head -c) gives 141.
#   ways_out.sh <program> <long graph> [pipe]
set -u
. "$(dirname "$0")/screen.sh"
require_tmux
program=$1
graph=$2
with_pipe=${3:-}
repeats=20

screen_work=$(mktemp -d)
trap cleanup_screen EXIT
# Each scenario writes "name status same|changed" to results; "done" marks the
# end.
cat > "$screen_work/run.sh" << 'EOF'
PROGRAM=$1 G=$2 PIPE=$3 N=$4
# The program with the stop signals at their default actions, as a shell that
# controls jobs starts its jobs (the session may have them ignored).
P=(env --default-signal=TSTP,TTIN,TTOU "$PROGRAM")
mode0=$(stty -g)
record() {
  local now
  now=$(stty -g)
  if [ "$now" = "$mode0" ]; then echo "$1 $2 same"; else echo "$1 $2 changed"; fi >> "$W/results"
  # A broken mode must not spoil the scenarios after it.
  stty "$mode0"
}
# A wait that ran out: the test fails with the message.
missed() { echo "missed $*" >> "$W/results"; }
# Pauses without a job of their own: a foreground sleep here while a
# background job stops ends this shell once jobs are controlled (set -m).
mkfifo "$W/never"
exec 9<> "$W/never"
pause() { read -r -t "$1" -u 9; }
# poll SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds, for
# SECONDS at most.
poll() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $end ] || return 1
    pause 0.05
  done
  return 0
}
# True when the search has taken its mode (the mode differs from before).
search_mode() { [ "$(stty -g)" != "$mode0" ]; }
# Waits (60 s at most) until the search has taken its mode.
wait_search_mode() { poll 60 search_mode || missed "$1: the search took no mode within 60 s"; }
# The fields of /proc/PID/stat in stat (state in 2, processor time in 13 and
# 14, in hundredths of a second); false once PID has ended.
read_stat() { read -ra stat < "/proc/$1/stat" 2> /dev/null && [ ${#stat[@]} -gt 14 ]; }
# True once PID has stopped or ended.
stopped() { ! read_stat "$1" || [ "${stat[2]}" = T ]; }
# True once PID has ended.
gone() { ! read_stat "$1"; }
# True once PID has set up its search, its stop handlers caught (SIGTSTP in
# SigCgt), or has stopped or ended before.
set_up() {
  local mask
  stopped "$1" && return 0
  mask=$(awk '$1 == "SigCgt:" { print $2 }' "/proc/$1/status" 2> /dev/null)
  [ -n "$mask" ] && (((16#$mask >> 19) & 1))
}
# ran_on PID TICKS: true once PID has used TICKS hundredths of a second of
# processor time, or has stopped or ended.
ran_on() { stopped "$1" || [ $((stat[13] + stat[14])) -ge "$2" ]; }
# run_a_while PID WHAT: waits until PID has set up its search and then used
# 30 hundredths of a second more of processor time, or has stopped or ended.
# A run that must not do something (stop, take the mode) has had its chances
# by then: it looks at the terminal as it sets up and every 10 ms as it runs,
# and its own processor time is not shortened by a busy machine.
run_a_while() {
  poll 60 set_up "$1" || { missed "$2: no search set up within 60 s"; return; }
  stopped "$1" && return
  poll 60 ran_on "$1" $((stat[13] + stat[14] + 30)) || missed "$2: the search did not run on within 60 s"
}
if [ -n "$PIPE" ]; then
  "${P[@]}" "$G" | head -c 100 > /dev/null
  record pipe "${PIPESTATUS[0]}"
  (ulimit -f 8; "${P[@]}" "$G" > "$W/listing")
  record file-size-limit $?
fi
# A CPU-time limit: the kernel's SIGXCPU at the soft limit, one second of
# processor time, ends the run. The hard limit, where SIGKILL would end it
# with the terminal left in the search's mode, is far beyond: the margin is
# processor time of the program's own, which a busy machine does not eat.
(ulimit -t 30; ulimit -S -t 1; "${P[@]}" "$G" > /dev/null)
record cpu-limit $?
for sig in USR1 USR2 ALRM XCPU XFSZ VTALRM PROF HUP; do
  "${P[@]}" "$G" < /dev/tty > /dev/null &
  pid=$!
  wait_search_mode $sig
  kill -$sig $pid
  wait $pid
  record $sig $?
done
for ((r = 0; r < N; r++)); do
  "${P[@]}" "$G" < /dev/tty > /dev/null &
  pid=$!
  wait_search_mode term-cont
  # Half of the runs after a stop, which this shell's process group does not
  # carry out (no job control): the search leaves its mode and takes it again.
  ((r % 2)) && kill -TSTP $pid
  kill -TERM $pid
  kill -CONT $pid
  wait $pid
  record term-cont $?
done
timeout 2 "${P[@]}" "$G" > /dev/null
record timeout $?
set -m
"${P[@]}" "$G" > /dev/null &
pid=$!
# It must not stop for the terminal.
run_a_while $pid background
state=$(ps -o stat= -p $pid)
kill %1
wait %1
record "background-${state:0:1}" $?
for sig in TSTP TTIN; do
  "${P[@]}" "$G" > /dev/null &
  pid=$!
  poll 60 set_up $pid || missed "stopped-$sig: no search set up within 60 s"
  kill -$sig $pid
  poll 60 stopped $pid || missed "stopped-$sig: no stop within 60 s"
  state=$(ps -o stat= -p $pid)
  # As kill %1 does for a stopped job.
  env kill -TERM $pid
  env kill -CONT $pid
  poll 60 gone $pid || missed "stopped-$sig: no end within 60 s"
  wait $pid
  record "stopped-$sig-${state:0:1}" $?
done
# Started in the background, then brought to the foreground: there it takes
# its mode and reads keys (ESC, sent from a job in the background).
"${P[@]}" "$G" > /dev/null &
# In the background it must not take the mode.
run_a_while $! background-mode
[ "$(stty -g)" = "$mode0" ] && echo "background-mode same" >> "$W/results"
(
  poll 60 search_mode && echo "foreground-mode ours" >> "$W/results"
  tmux -L "$SOCKET" send-keys -t 0 Escape
) &
fg %1 > /dev/null
record fg-escape $?
set +m
echo done >> "$W/results"
# The pane stays until the session ends.
read -r -u 9
EOF
tm new-session -d -x 80 -y 25 \
  "env LC_ALL=C.UTF-8 W=$screen_work SOCKET=$tmux_socket bash $screen_work/run.sh $(printf %q "$program") $(printf %q "$graph") '$with_pipe' $repeats"

scenarios_done() { grep -q '^done$' "$screen_work/results" 2> /dev/null; }
poll 240 scenarios_done ||
  fail "the scenarios did not all end within 240 s: $(tail -1 "$screen_work/results" 2> /dev/null)"
while read -r _ message; do fail "$message"; done < <(grep '^missed ' "$screen_work/results")

# expect NAME STATUS [COUNT]: COUNT results (default 1) of the scenario, each
# with the status and the mode as before.
expect() {
  local name=$1 status=$2 count=${3:-1}
  local got
  got=$(grep -c "^$name $status same$" "$screen_work/results")
  [ "$got" = "$count" ] || fail "$name: $(grep "^$name " "$screen_work/results" | sort | uniq -c | tr '\n' ';'), expected $count x '$status same'"
}
if [ -n "$with_pipe" ]; then
  expect pipe 141
  expect file-size-limit 153
fi
expect cpu-limit 152
expect USR1 138
expect USR2 140
expect ALRM 142
expect XCPU 152
expect XFSZ 153
expect VTALRM 154
expect PROF 155
expect HUP 129
expect term-cont 143 $repeats
expect timeout 124
# Running (R or S), not stopped (T), when it was killed.
grep -qE '^background-[RS] 143 same$' "$screen_work/results" ||
  fail "background run: $(grep '^background' "$screen_work/results")"
expect fg-escape 5
grep -q '^background-mode same$' "$screen_work/results" || fail "the background run changed the mode"
grep -q '^foreground-mode ours$' "$screen_work/results" || fail "brought to the foreground, the search did not take its mode"
expect stopped-TSTP-T 143
expect stopped-TTIN-T 143

finish
