#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it (run `cmake --build build
# --target format` to fix). Skips itself, with a note, where clang-format is not installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format not found: formatting not checked" >&2
  exit 0
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
