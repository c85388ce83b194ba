#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given time, seeded with the
# example graphs and the test fixtures. Inputs that make a target fail are kept
# in build/fuzz/findings/<target>/.
#   tools/fuzz.sh SECONDS [TARGET ...]     (default: every fuzz_* target)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET ...]}
shift
cd "$top"
cmake --preset fuzz > /dev/null && cmake --build --preset fuzz -j"$(nproc)" > /dev/null || exit 1
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/fuzz/tests/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
fi
status=0
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  # Seeds: the graph files of the examples and of the tests.
  case $target in
    fuzz_flow*) seeds=$(find examples tests -name '*.flw' -o -name 'flow.grf' -o -path '*golden/flow/*' -type f ! -name expected ! -name status ! -name args) ;;
    *) seeds=$(find examples tests -name 'GRAFO.DAT' -type f -o -name '*.grf' -type f ! -name 'flow.grf' -o -path '*golden/velda3/*' -type f ! -name expected ! -name status ! -name args -o -path '*golden/marbin2/*' -type f ! -name expected ! -name status ! -name args) ;;
  esac
  for seed in $seeds; do cp "$seed" "$corpus/seed-$(echo "$seed" | tr / _)" 2> /dev/null; done
  echo "=== $target for $seconds s"
  build/fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' 
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
