#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole test suite;
# then builds the core and the command line with the address and undefined-behaviour sanitizers and
# runs their tests again (QUILLON_SKIP_SANITIZED=1 leaves that second run out); last, builds the fuzz
# targets and gives each a short fixed run (QUILLON_SKIP_FUZZ=1 leaves that out).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$here/build}"
jobs="${QUILLON_JOBS:-2}"

bash "$here/scripts/build.sh" -DQUILLON_BUILD_TESTS=ON -DQUILLON_WERROR=ON
bash "$here/scripts/check-format.sh"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300)

if [ "${QUILLON_SKIP_SANITIZED:-0}" != 1 ]; then
  echo "== Core and command line under the address and undefined-behaviour sanitizers"
  sanitized="${build}-sanitized"
  cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_GUI=OFF \
    -DQUILLON_SANITIZE=ON -DQUILLON_BUILD_TESTS=ON -DQUILLON_WERROR=ON >/dev/null
  cmake --build "$sanitized" -j "$jobs"
  (cd "$sanitized" && ctest --output-on-failure -j "$jobs" --timeout 300)
fi

if [ "${QUILLON_SKIP_FUZZ:-0}" != 1 ]; then
  echo "== Fuzz targets, a short fixed run each"
  bash "$here/scripts/fuzz.sh" --runs "${QUILLON_FUZZ_RUNS:-20000}"
fi
