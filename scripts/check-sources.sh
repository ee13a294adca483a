#!/usr/bin/env bash
# Fails when a tracked .cpp file is named by no CMake file of its folder, the folder above, or
# cmake/: targets list their sources by hand, and a file left off a list would silently not build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
missing=0
while IFS= read -r file; do
  dir="$(dirname "$file")"
  name="$(basename "$file")"
  lists=()
  for list in "$dir/CMakeLists.txt" "$(dirname "$dir")/CMakeLists.txt" cmake/*.cmake; do
    [ -f "$list" ] && lists+=("$list")
  done
  # The name as a whole word: "main.cpp" must not be found inside "AppTestMain.cpp".
  if ! grep -qE "(^|[^A-Za-z0-9_.-])${name//./\\.}($|[^A-Za-z0-9_.-])" "${lists[@]}"; then
    echo "not listed in any CMake file: $file" >&2
    missing=1
  fi
done < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
exit "$missing"
