#!/usr/bin/env bash
# Draws the picture in the README: velda3's last solution of the worked
# three-node example, rendered by flowdot through Graphviz's dot, into
# doc/velda3-example.svg. Takes the build folder (default build/release).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$top/build/release}" && pwd)
command -v dot > /dev/null || { echo "Graphviz's dot is needed (tools/deps.sh installs it)" >&2; exit 1; }
mkdir -p "$top/doc"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# From the examples folder, so that the picture's label is the file's name.
cd "$top/examples"
"$bin/velda3/velda3" velda3.grf < /dev/null > "$work/out.txt"
"$bin/flowdot/flowdot" velda3.grf < "$work/out.txt" -T svg > "$top/doc/velda3-example.svg"
echo "doc/velda3-example.svg"
