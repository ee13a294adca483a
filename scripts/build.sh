#!/usr/bin/env bash
# Installs what is missing, configures and builds Quillon into build/ (or $QUILLON_BUILD_DIR).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$here/build}"

bash "$here/scripts/deps.sh"
# shellcheck source=compiler-cache.sh
source "$here/scripts/compiler-cache.sh"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${QUILLON_BUILD_TYPE:-RelWithDebInfo}" "${compiler_cache[@]}" "$@" >/dev/null
cmake --build "$build" -j "${QUILLON_JOBS:-2}"
