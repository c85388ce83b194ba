#!/usr/bin/env bash
# One row of pictures.table or errors.table: runs the solver of the row on its
# graph, hands the listing to flowdot, and checks what flowdot makes of it.
#
#   run.sh picture|error TABLE NAME FLOWDOT BIN SOURCE WORK
#
# BIN is the build folder (the solvers are BIN/<name>/<name>), SOURCE the top
# folder, WORK a scratch folder. A picture row passes when every arc of the
# graph carries its expected flow and style in the DOT text, dot -Tsvg reads
# the text, and the SVG that flowdot renders holds every line of every arc's
# label; without Graphviz's dot the row ends as skipped (77) once the DOT text
# has passed. An error row passes on its status and a part of its message,
# with no picture written.
set -u
mode=$1 table=$2 name=$3 flowdot=$4 bin=$5 source=$6 work=$7

fail() {
  echo "FAIL: $name: $*"
  exit 1
}

row=$(grep -E "^$name[[:space:]]" "$table") || fail "no row named $name in $table"
rm -rf "$work"
mkdir -p "$work"

# The listing of solver on graph (velda2 reads GRAFO.DAT from its folder), or
# nothing for "none", or the file itself for "-".
make_listing() {
  local solver=$1 graph=$2
  case $solver in
    none) : > "$work/listing" ;;
    -) cp "$source/$graph" "$work/listing" ;;
    velda2)
      mkdir -p "$work/run" && cp "$source/$graph" "$work/run/GRAFO.DAT"
      (cd "$work/run" && "$bin/velda2/velda2" < /dev/null > "$work/listing") ;;
    *) "$bin/$solver/$solver" "$source/$graph" < /dev/null > "$work/listing" ;;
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
  for item in $expected; do
    pair=${item%%=*} value=${item#*=} tree=""
    case $value in *:tree) tree=1 value=${value%:tree} ;; esac
    from=${pair%-*} to=${pair#*-}
    line=$(grep -F "  \"$from\" -> \"$to\" [" "$work/g.dot") || fail "no arc $from -> $to"
    grep -qF "\\nflusso $value" <<< "$line" || fail "arc $from -> $to without flow $value: $line"
    grep -qE "\\\\nflusso $value( \(albero\))?\"" <<< "$line" || fail "arc $from -> $to: $line"
    if [ -n "$tree" ]; then
      grep -qF "(albero)" <<< "$line" && grep -qF "color=blue3" <<< "$line" ||
        fail "arc $from -> $to not drawn as a tree arc: $line"
    elif [[ $value =~ ^-?0(\.0+)?$ ]]; then
      grep -qF "style=dashed" <<< "$line" || fail "arc $from -> $to at zero not dashed: $line"
    else
      grep -qF "style=bold" <<< "$line" || fail "arc $from -> $to with flow not bold: $line"
      ! grep -qF "(albero)" <<< "$line" || fail "arc $from -> $to marked as a tree arc: $line"
    fi
    arcs=$((arcs + 1))
  done
  drawn=$(grep -c -- " -> " "$work/g.dot")
  [ "$drawn" -eq "$arcs" ] || fail "$drawn arcs drawn, the row expects $arcs"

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
PATH=$work/path "$flowdot" "${args[@]}" "${words[@]}" < "$work/listing" > "$work/out"
got=$?
[ "$got" -eq "$status" ] || fail "status $got, expected $status: $(cat "$work/out")"
grep -qF -- "$message" "$work/out" || fail "message without '$message': $(cat "$work/out")"
! grep -q "digraph" "$work/out" || fail "a picture was written along with the error"
