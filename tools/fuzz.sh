#!/usr/bin/env bash
# Builds the fuzz targets and runs each for the given time, seeded with the
# example graphs, the golden test files and tests/fuzz/seeds. Inputs that make
# a target fail are kept in build/fuzz/findings/<target>/.
#   tools/fuzz.sh SECONDS [TARGET ...]     (default: every fuzz_* target)
# FUZZ_JOBS (default 1) runs that many fuzzing processes per target.
set -u
# The targets check the programs' listings in code page 437, what they write
# under the C locale.
export LC_ALL=C
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: tools/fuzz.sh SECONDS [TARGET ...]}
shift
cd "$top"
cmake --preset fuzz > /dev/null && cmake --build --preset fuzz -j"$(nproc)" > /dev/null || exit 1
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find build/fuzz/tests/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
fi
jobs=${FUZZ_JOBS:-1}
# Seeds: every graph file of the examples and of the golden runs.
seed_files() {  # seed_files PROGRAM...: the input files of those programs' cases
  for program in "$@"; do
    find "tests/golden/$program" -type f ! -name expected ! -name status ! -name args ! -name stdin ! -name .keep
  done
}
fuzz_one() {
  local target=$1
  local corpus=build/fuzz/corpus/$target
  local findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  local seeds
  case $target in
    fuzz_flow_network) seeds="examples/flow.grf $(seed_files flow) $(find tests/fuzz/seeds/flow_network -type f)" ;;
    fuzz_flow | fuzz_flow_reader) seeds="examples/flow.grf $(seed_files flow) $(find tests/fuzz/seeds/flow -type f)" ;;
    fuzz_graph5) seeds="examples/GRAFO.DAT $(seed_files velda2)" ;;
    fuzz_velda3) seeds="examples/velda3.grf $(seed_files velda3) $(find tests/fuzz/seeds/velda3 -type f)" ;;
    fuzz_marbin2) seeds="examples/marbin2.grf $(seed_files marbin2) $(find tests/fuzz/seeds/marbin2 -type f)" ;;
    fuzz_flowdot_listing) seeds=$(find tests/golden -type f -name expected) ;;
    fuzz_flowdot_result) seeds="$(find tests/fuzz/seeds/flowdot_result tests/flowdot/listings -type f)" ;;
    *) seeds="examples/velda3.grf examples/marbin2.grf $(seed_files velda3 marbin2)" ;;
  esac
  for seed in $seeds; do
    local name=$corpus/seed-$(echo "$seed" | tr / _)
    if [ "$target" = fuzz_flowdot_listing ]; then
      # The listing reader's first byte picks the block: 0, the last one.
      { printf '\0'; cat "$seed"; } > "$name" 2> /dev/null
    else
      cp "$seed" "$name" 2> /dev/null
    fi
  done
  # The whole-program targets run small graphs only: shorter inputs.
  local max_len=8192
  case $target in fuzz_velda3 | fuzz_marbin2 | fuzz_flow | fuzz_flow_network) max_len=1024 ;; esac
  local parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  build/fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -max_len=$max_len -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$findings/" -print_final_stats=1 "${parallel[@]}" "$corpus" \
    > "$findings/log" 2>&1
  local result=$?
  {
    echo "=== $target: $seconds s, exit $result"
    cat "$findings/log" fuzz-*.log 2> /dev/null |
      grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|SUMMARY|Test unit written'
  }
  return $result
}
# The targets run side by side, one process each.
pids=()
for target in "${targets[@]}"; do
  fuzz_one "$target" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
