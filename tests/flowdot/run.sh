#!/usr/bin/env bash
# One row of pictures.table, errors.table or outputs.table: runs the solver
# of the row on its graph, hands the listing to flowdot, and checks what
# flowdot makes of it, or where flowdot's picture goes.
#
#   run.sh picture|error|output TABLE NAME FLOWDOT BIN SOURCE WORK
#
# BIN is the build folder (the solvers are BIN/<name>/<name>), SOURCE the top
# folder, WORK a scratch folder. A picture row passes when every arc of the
# graph carries its expected flow and style in the DOT text, dot -Tsvg reads
# the text, and the SVG that flowdot renders holds every line of every arc's
# label, and names no node that the DOT text does not declare; without
# Graphviz's dot the row ends as skipped (77) once the DOT text has passed.
# An error row passes on its status and a part of its message, with no
# picture written, and on its standard error when tests/flowdot/stderr holds
# a file of the row's name. An output row passes on its status and a part of what it
# expects (see outputs.table).
set -u
# The solvers and flowdot write code page 437, as the tables expect it.
export LC_ALL=C
mode=$1 table=$2 name=$3 flowdot=$4 bin=$5 source=$6 work=$7

fail() {
  echo "FAIL: $name: $*"
  exit 1
}

row=$(grep -E "^$name[[:space:]]" "$table") || fail "no row named $name in $table"
rm -rf "$work"
mkdir -p "$work"

# The listing of solver on graph (velda2 reads GRAFO.DAT from its folder), or
# nothing for "none", or for "-" the file itself (an error row) or the
# listing written by hand in tests/flowdot/listings named as the row (a
# picture row). A solver's options follow its name, joined by ","
# ("flow,-r,-s").
make_listing() {
  local solver=${1%%,*} graph=$2 solver_options=()
  [ "$solver" = "$1" ] || mapfile -t solver_options < <(tr ',' '\n' <<< "${1#*,}")
  case $solver in
    none) : > "$work/listing" ;;
    -) if [ "$mode" = picture ]; then
         cp "$source/tests/flowdot/listings/$name" "$work/listing"
       else
         cp "$source/$graph" "$work/listing"
       fi ;;
    velda2)
      mkdir -p "$work/run" && cp "$source/$graph" "$work/run/GRAFO.DAT"
      (cd "$work/run" && "$bin/velda2/velda2" < /dev/null > "$work/listing") ;;
    *) "$bin/$solver/$solver" "$source/$graph" "${solver_options[@]}" < /dev/null > "$work/listing" ;;
  esac
}

# flowdot's options from the row's field: "-" for none, words joined by ",".
options() {
  [ "$1" = "-" ] && return
  tr ',' '\n' <<< "$1"
}

if [ "$mode" = picture ]; then
  read -r _ solver graph opts expected <<< "$row"
  make_listing "$solver" "$graph"
  mapfile -t words < <(options "$opts")
  "$flowdot" "$source/$graph" "${words[@]}" < "$work/listing" > "$work/g.dot"
  status=$?
  [ "$status" -eq 0 ] || fail "flowdot ended with status $status: $(cat "$work/g.dot")"
  arcs=0
  declare -A seen=()
  for item in $expected; do
    pair=${item%%=*} value=${item#*=} tree=""
    case $value in *:tree) tree=1 value=${value%:tree} ;; esac
    from=${pair%-*} to=${pair#*-}
    # The k-th item of a pair is the k-th arc of the pair in the DOT text,
    # which keeps the file's order: parallel arcs each have their own flow.
    seen[$pair]=$((${seen[$pair]:-0} + 1))
    line=$(grep -F "  \"$from\" -> \"$to\" [" "$work/g.dot" | sed -n "${seen[$pair]}p")
    [ -n "$line" ] || fail "no arc $from -> $to (number ${seen[$pair]} of the pair)"
    arcs=$((arcs + 1))
    # Without a listing: no flow at all.
    if [ "$item" = "$pair" ]; then
      ! grep -qF "flusso" <<< "$line" || fail "arc $from -> $to with a flow: $line"
      ! grep -qE "style|color" <<< "$line" || fail "arc $from -> $to with a style: $line"
      continue
    fi
    grep -qF "\\nflusso $value" <<< "$line" || fail "arc $from -> $to without flow $value: $line"
    # The flow ends the label, but for the reduced cost of a listing of flow -p.
    grep -qE "\\\\nflusso $value( \(albero\))?(\\\\ncosto ridotto -?[0-9]+(\.[0-9]+)?)?\"" <<< "$line" ||
      fail "arc $from -> $to: $line"
    if [ -n "$tree" ]; then
      grep -qF "(albero)" <<< "$line" && grep -qF "color=blue3" <<< "$line" ||
        fail "arc $from -> $to not drawn as a tree arc: $line"
    elif [[ $value =~ ^-?0(\.0+)?$ ]]; then
      grep -qF "style=dashed" <<< "$line" || fail "arc $from -> $to at zero not dashed: $line"
    else
      grep -qF "style=bold" <<< "$line" || fail "arc $from -> $to with flow not bold: $line"
      ! grep -qF "(albero)" <<< "$line" || fail "arc $from -> $to marked as a tree arc: $line"
    fi
  done
  drawn=$(grep -c -- " -> " "$work/g.dot")
  [ "$drawn" -eq "$arcs" ] || fail "$drawn arcs drawn, the row expects $arcs"
  # Every node an arc names is one of the graph's nodes, declared with its
  # supply: the picture invents none.
  while read -r node; do
    grep -qE "^  \"$node\" \[label=\"$node\\\\n" "$work/g.dot" || fail "arc to undeclared node $node"
  done < <(grep -- " -> " "$work/g.dot" | sed -E 's/^  "([^"]*)" -> "([^"]*)".*/\1\n\2/')

  if ! command -v dot > /dev/null; then
    echo "SKIPPED: Graphviz's dot not found, the DOT text was not rendered; tools/deps.sh installs it"
    exit 77
  fi
  dot -Tsvg "$work/g.dot" > "$work/dot.svg" || fail "dot -Tsvg refused the DOT text"
  "$flowdot" "$source/$graph" "${words[@]}" -T svg < "$work/listing" > "$work/g.svg" ||
    fail "flowdot -T svg ended with status $?"
  grep -q "<svg" "$work/g.svg" || fail "flowdot -T svg wrote no SVG"
  # Every line of every arc's label stands in the SVG as a text element (dot
  # writes a minus sign as a character reference).
  sed 's/&#45;/-/g' "$work/g.svg" > "$work/g.svg.text"
  while IFS= read -r label; do
    while IFS= read -r part; do
      grep -qF ">$part</text>" "$work/g.svg.text" || fail "the SVG lacks the label text '$part'"
    done < <(sed 's/\\n/\n/g' <<< "$label")
  done < <(grep -- " -> " "$work/g.dot" | sed -E 's/.*\[label="([^"]*)".*/\1/')
  exit 0
fi

if [ "$mode" = output ]; then
  read -r _ status setup graph opts message <<< "$row"
  mapfile -t words < <(options "${opts//WORK/$work}")
  out=$work/out
  case $setup in
    memory)
      # Flow's blocks for this graph would take more than 200 MB; its records
      # take a few hundred kilobytes. Sanitizers need the address space they
      # reserve.
      if [ -n "${MINFLOW_SANITIZE:-}" ]; then
        echo "SKIPPED: an address-space limit does not go with the sanitizers"
        exit 77
      fi
      awk 'BEGIN { n = 104; print n; print 100; for (i = 2; i < n; i++) print 0; print -100
                   for (a = 0; a < 3000; a++) print a % n + 1, (a * 7 + 3) % n + 1, a % 17 + 1, a % 40 + 1 }' \
        > "$work/big.grf"
      (ulimit -v 80000; "$flowdot" "$work/big.grf" "${words[@]}" < /dev/null > "$out" 2>&1)
      got=$? ;;
    large)
      # A node and an arc of the picture take some hundred bytes: anything
      # held per pair of nodes would take gigabytes.
      if [ -n "${MINFLOW_SANITIZE:-}" ]; then
        echo "SKIPPED: an address-space limit does not go with the sanitizers"
        exit 77
      fi
      awk 'BEGIN { n = 20000; print n; print 1; for (i = 2; i < n; i++) print 0; print -1
                   for (i = 1; i < n; i++) print i, i + 1, 1, 1; print n, 1, 1, 1 }' > "$work/big.grf"
      (ulimit -v 80000; "$flowdot" "$work/big.grf" "${words[@]}" < /dev/null > "$out" 2>&1)
      got=$? ;;
    full)
      "$flowdot" "$source/$graph" "${words[@]}" < /dev/null > /dev/full 2> "$out"
      got=$? ;;
    fsize)
      # A limit of 1 KiB on the files the run writes; the picture is larger.
      (ulimit -f 1; "$flowdot" "$source/$graph" "${words[@]}" < /dev/null > "$work/picture" 2> "$out")
      got=$? ;;
    terminal)
      command -v script > /dev/null || { echo "SKIPPED: no script program for a terminal"; exit 77; }
      quoted=$(printf '%q ' "$flowdot" "$source/$graph" "${words[@]}")
      script -qec "$quoted < /dev/null" /dev/null > "$out" 2>&1
      got=$? ;;
    file)
      "$flowdot" "$source/$graph" "${words[@]}" < /dev/null > "$out" 2>&1
      got=$? ;;
  esac
  case $opts in *-T,svg*|*-Tsvg*|*-T,png*|*-Tpng*)
    if [ "$got" -ne "$status" ] && ! command -v dot > /dev/null; then
      echo "SKIPPED: Graphviz's dot not found; tools/deps.sh installs it"
      exit 77
    fi ;;
  esac
  [ "$got" -eq "$status" ] || fail "status $got, expected $status: $(cat "$out")"
  if [ "$status" -eq 0 ] && [ "$setup" = file ]; then
    # The picture is in the file that -o names, and nothing else is written.
    picture=""
    for ((k = 0; k < ${#words[@]}; k++)); do
      case ${words[k]} in
        -o) picture=${words[k + 1]} ;;
        -o*) picture=${words[k]#-o} ;;
      esac
    done
    grep -qF -- "$message" "$picture" || fail "$picture without '$message'"
    [ ! -s "$out" ] || fail "output besides the picture: $(cat "$out")"
  else
    grep -qF -- "$message" "$out" || fail "output without '$message': $(cat "$out")"
  fi
  exit 0
fi

read -r _ status solver listed drawn opts keep message <<< "$row"
make_listing "$solver" "$listed"
[ "$keep" = all ] || { head -n "$keep" "$work/listing" > "$work/cut" && mv "$work/cut" "$work/listing"; }
mapfile -t words < <(options "$opts")
args=()
[ "$drawn" = "-" ] || args=("$source/$drawn")
# flowdot looks on PATH for nothing but dot: here PATH holds no dot, or, for
# the row dot-fails, one that fails.
mkdir -p "$work/path"
if [ "$name" = dot-fails ]; then
  printf '#!/bin/sh\ncat > /dev/null\nexit 3\n' > "$work/path/dot"
  chmod +x "$work/path/dot"
fi
PATH=$work/path "$flowdot" "${args[@]}" "${words[@]}" < "$work/listing" > "$work/out" 2> "$work/err"
got=$?
[ "$got" -eq "$status" ] || fail "status $got, expected $status: $(cat "$work/out")"
# A message of "-": nothing on standard output (the message is on standard
# error, which a file of tests/flowdot/stderr then holds).
if [ "$message" = "-" ]; then
  [ ! -s "$work/out" ] || fail "standard output not empty: $(cat "$work/out")"
else
  grep -qF -- "$message" "$work/out" || fail "message without '$message': $(cat "$work/out")"
fi
! grep -q "digraph" "$work/out" || fail "a picture was written along with the error"
# A row with a file of its name in tests/flowdot/stderr: standard error is
# exactly that file's text, every hint and nothing else.
expected_err=$source/tests/flowdot/stderr/$name
if [ -f "$expected_err" ]; then
  cmp -s "$expected_err" "$work/err" || fail "standard error: $(cat "$work/err")"
fi
