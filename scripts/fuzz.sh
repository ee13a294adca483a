#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ into build-fuzz/ (clang, address and undefined-behaviour
# sanitizers, the core alone) and runs each of them, from its seed corpus in fuzz/corpus/NAME/.
#
#   bash scripts/fuzz.sh [--runs N | --seconds S] [NAME...]
#
# --runs N: N inputs per target, from a fixed seed (the test command's short run);
# --seconds S: S seconds per target (default 60). Without NAME, every target runs in turn.
# New inputs worth keeping go to build-fuzz/corpus/NAME/, never into the tree; a failing input is
# written to build-fuzz/crashes/ and ends the script with an error: fix the fault, then copy the
# input into fuzz/corpus/NAME/ so that every later run replays it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLON_FUZZ_BUILD_DIR:-${QUILLON_BUILD_DIR:-$here/build}-fuzz}"
jobs="${QUILLON_JOBS:-2}"

limit=(-max_total_time=60)
# A fixed run starts from the seeds alone, so that it replays the same inputs every time.
scratch=corpus
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) limit=(-runs="$2" -seed=1); scratch=corpus-fixed; shift 2 ;;
    --seconds) limit=(-max_total_time="$2"); shift 2 ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done

# shellcheck source=compiler-cache.sh
source "$here/scripts/compiler-cache.sh"
# -O1, as libFuzzer advises with the address sanitizer; line tables are enough for its reports.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_COMPILER=clang++-14 -DQUILLON_GUI=OFF -DQUILLON_BUILD_TESTS=OFF -DQUILLON_FUZZ=ON \
  "${compiler_cache[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target quillon_fuzz

if [ ${#names[@]} -eq 0 ]; then
  for dir in "$here"/fuzz/corpus/*/; do
    names+=("$(basename "$dir")")
  done
fi

mkdir -p "$build/crashes"
for name in "${names[@]}"; do
  target="$build/fuzz/quillon-fuzz-$name"
  if [ ! -x "$target" ]; then
    echo "fuzz.sh: no target named $name" >&2
    exit 2
  fi
  if [ "$scratch" = corpus-fixed ]; then
    rm -rf "$build/$scratch/$name"
  fi
  mkdir -p "$build/$scratch/$name"
  echo "== $name"
  "$target" "${limit[@]}" -print_final_stats=0 -artifact_prefix="$build/crashes/$name-" \
    "$build/$scratch/$name" "$here/fuzz/corpus/$name" 2>"$build/$name.log" || {
    tail -n 40 "$build/$name.log" >&2
    echo "fuzz.sh: $name failed; the input is in $build/crashes/ (log: $build/$name.log)" >&2
    exit 1
  }
  grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs)' "$build/$name.log" | tail -n 1 || true
done
