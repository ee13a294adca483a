#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs the whole test suite.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$here/build}"

bash "$here/scripts/build.sh" -DQUILLON_BUILD_TESTS=ON -DQUILLON_WERROR=ON
cd "$build"
ctest --output-on-failure -j "${QUILLON_JOBS:-2}" --timeout 300
