#!/usr/bin/env bash
# Installs what is missing, then checks everything, compiling each source as few times as it can:
#  1. the format of every tracked source;
#  2. build-sanitized/: everything (windows, command line, tests, benchmarks) with warnings as errors
#     and the address and undefined-behaviour sanitizers, unoptimised; runs the whole test suite;
#  3. build-tsan/: the core and the command line under the thread sanitizer; runs the tests of the
#     threaded parts (web, crawl, command line) again (QUILLON_SKIP_TSAN=1 leaves it out);
#  4. build-fuzz/: the fuzz targets (clang), each given a short fixed run (QUILLON_SKIP_FUZZ=1 leaves it out).
# Compilations go through ccache when it is installed (scripts/deps.sh installs it).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base="${QUILLON_BUILD_DIR:-$here/build}"
jobs="${QUILLON_JOBS:-2}"

bash "$here/scripts/deps.sh"
# shellcheck source=compiler-cache.sh
source "$here/scripts/compiler-cache.sh"
bash "$here/scripts/check-format.sh"

# Tests need no optimisation; line tables are enough for the sanitizers' reports.
test_build=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DQUILLON_BUILD_TESTS=ON
  -DQUILLON_WERROR=ON "${compiler_cache[@]}")

echo "== Everything under the address and undefined-behaviour sanitizers"
sanitized="${base}-sanitized"
cmake -S "$here" -B "$sanitized" "${test_build[@]}" -DQUILLON_GUI=ON -DQUILLON_SANITIZE=ON \
  -DQUILLON_TSAN=OFF >/dev/null
cmake --build "$sanitized" -j "$jobs"
(cd "$sanitized" && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${QUILLON_SKIP_TSAN:-0}" != 1 ]; then
  echo "== Web, crawl and command line under the thread sanitizer"
  tsan="${base}-tsan"
  threaded=(web_tests crawl_tests cli_tests)
  # Optimised a little: the thread sanitizer is slow at -O0 and finds the same races at -O1.
  cmake -S "$here" -B "$tsan" "${test_build[@]}" -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQUILLON_GUI=OFF \
    -DQUILLON_SANITIZE=OFF -DQUILLON_TSAN=ON >/dev/null
  cmake --build "$tsan" -j "$jobs" --target "${threaded[@]}" quillon-cli
  label="^($(IFS='|'; echo "${threaded[*]}"))\$"
  (cd "$tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/tests/support/tsan.supp" \
    ctest --output-on-failure -j "$jobs" --timeout 300 -L "$label")
fi

if [ "${QUILLON_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== Fuzz targets, a short fixed run each"
  QUILLON_FUZZ_BUILD_DIR="${base}-fuzz" bash "$here/scripts/fuzz.sh" --runs "${QUILLON_FUZZ_RUNS:-20000}"
fi
