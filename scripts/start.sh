#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Quillon window in a working folder that holds
# the help pages (the store and the language file are created there too).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$here/build}"
work="${QUILLON_WORK_DIR:-$build/run}"

bash "$here/scripts/build.sh"
mkdir -p "$work"
cp "$here"/help/Quillon-help-*.html "$work"/

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "quillon: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Start it under a desktop session or Xvfb, or scan from a terminal with $build/src/cli/quillon-cli --help" >&2
  exit 1
fi
cd "$work"
exec "$build/src/app/quillon" "$@"
