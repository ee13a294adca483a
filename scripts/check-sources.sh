#!/usr/bin/env bash
# Fails when a tracked .cpp file is named by no CMake file of its folder, the folder above, or
# cmake/: targets list their sources by hand, and a file left off a list would silently not build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
shopt -s nullglob
common="$(cat cmake/*.cmake)"
declare -A listed
missing=0
while IFS= read -r file; do
  dir="${file%/*}"
  name="${file##*/}"
  if [ -z "${listed[$dir]+set}" ]; then
    listed[$dir]="$common"
    for list in "$dir/CMakeLists.txt" "${dir%/*}/CMakeLists.txt"; do
      [ -f "$list" ] && listed[$dir]+=$'\n'"$(<"$list")"
    done
  fi
  # The name as a whole word: "main.cpp" must not be found inside "AppTestMain.cpp".
  pattern="(^|[^A-Za-z0-9_.-])${name//./\\.}($|[^A-Za-z0-9_.-])"
  if ! [[ "${listed[$dir]}" =~ $pattern ]]; then
    echo "not listed in any CMake file: $file" >&2
    missing=1
  fi
done < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
exit "$missing"
