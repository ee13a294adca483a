#!/usr/bin/env bash
# The installed tree, the Debian package and the programs' versions, checked from outside as a
# packager or a user sees them. One step per ctest entry: check-install.sh STEP.
# The build passes its facts in the environment: QUILLON_BUILD_DIR, QUILLON_STAGE, QUILLON_GUI (ON/OFF),
# QUILLON_APP_ID, QUILLON_VERSION, QUILLON_DATA_DIR_FROM_BIN_DIR, QUILLON_CLI and QUILLON_WINDOW (programs).
# Exit 77 means skipped: a tool the step needs is not installed.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
need() {
  command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed"
}
gui() { [ "$QUILLON_GUI" = ON ]; }

id="$QUILLON_APP_ID"

# Every file the install puts in place, relative to the prefix, sorted.
expected_files() {
  {
    echo bin/quillon-cli
    echo share/man/man1/quillon-cli.1.gz
    echo share/man/fr/man1/quillon-cli.1.gz
    echo share/doc/quillon/copyright
    echo share/doc/quillon/changelog.gz
    echo share/bash-completion/completions/quillon-cli
    if gui; then
      echo bin/quillon
      echo share/man/man1/quillon.1.gz
      echo share/man/fr/man1/quillon.1.gz
      echo "share/applications/$id.desktop"
      echo "share/metainfo/$id.metainfo.xml"
      echo "share/icons/hicolor/scalable/apps/$id.svg"
      echo "share/icons/hicolor/48x48/apps/$id.png"
      echo "share/icons/hicolor/256x256/apps/$id.png"
      echo share/quillon/Quillon-help-fr.html
      echo share/quillon/Quillon-help-en.html
    fi
  } | LC_ALL=C sort
}

same_lists() { # what, expected, actual
  if [ "$2" != "$3" ]; then
    echo "$1 differ from what is expected:" >&2
    diff <(echo "$2") <(echo "$3") >&2 || true
    fail "$1"
  fi
}

# Runs a program's --version with no display at all and checks its one line.
check_version() { # program, name
  local out err status
  err=$(mktemp)
  status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --version 2>"$err") || status=$?
  [ "$status" -eq 0 ] || fail "$2 --version exited with $status: $(cat "$err")"
  [ "$out" = "$2 $QUILLON_VERSION" ] || fail "$2 --version printed '$out'"
  [ ! -s "$err" ] || fail "$2 --version wrote on standard error: $(cat "$err")"
  rm -f "$err"
  # A version that cannot be written is a failure, not a silent success.
  if [ -w /dev/full ]; then
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" --version >/dev/full 2>/dev/null || status=$?
    [ "$status" -ne 0 ] || fail "$2 --version reported success on a full output"
  fi
}

# Runs a program's --help with no display at all: a usage on standard output, nothing else.
check_help() { # program, name
  local out err status
  err=$(mktemp)
  status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG=C "$1" --help 2>"$err") || status=$?
  [ "$status" -eq 0 ] || fail "$2 --help exited with $status: $(cat "$err")"
  [[ "$out" == "Usage: $2"* ]] || fail "$2 --help printed '$out'"
  [ ! -s "$err" ] || fail "$2 --help wrote on standard error: $(cat "$err")"
  rm -f "$err"
}

step_stage() {
  rm -rf "$QUILLON_STAGE"
  cmake --install "$QUILLON_BUILD_DIR" --prefix "$QUILLON_STAGE" >/dev/null
}

step_files() {
  cd "$QUILLON_STAGE"
  same_lists "Installed files" "$(expected_files)" "$(find . -type f -printf '%P\n' | LC_ALL=C sort)"
  for program in bin/*; do
    [ -x "$program" ] || fail "$program is not executable"
  done
  # The installed programs run from the prefix.
  check_version bin/quillon-cli quillon-cli
  # The completion offers the options and the type names.
  local completed
  completed=$(bash -c 'source share/bash-completion/completions/quillon-cli
    COMP_WORDS=(quillon-cli --ty); COMP_CWORD=1; _quillon_cli; echo "${COMPREPLY[*]}"
    COMP_WORDS=(quillon-cli --types html,ph); COMP_CWORD=2; _quillon_cli; echo "${COMPREPLY[*]}"')
  [ "$completed" = $'--types\nhtml,php' ] || fail "the bash completion gave '$completed'"
  grep -q '^Files: \*' share/doc/quillon/copyright || fail "the copyright file is not in the Debian format"
  zcat share/doc/quillon/changelog.gz | head -1 | grep -q "^quillon ($QUILLON_VERSION)" ||
    fail "the changelog does not start with version $QUILLON_VERSION"
  if gui; then
    check_version bin/quillon quillon
    check_help bin/quillon quillon
    # The folder the window looks in for its installed data, as compiled in.
    [ -f "bin/$QUILLON_DATA_DIR_FROM_BIN_DIR/Quillon-help-en.html" ] ||
      fail "no help page in bin/$QUILLON_DATA_DIR_FROM_BIN_DIR"
    # The desktop entry starts an installed program and names the installed icon; the metainfo names the entry.
    local desktop="share/applications/$id.desktop"
    grep -qx "Exec=quillon --desktop" "$desktop" || fail "$desktop does not start quillon --desktop"
    grep -qx "Icon=$id" "$desktop" || fail "$desktop does not name the icon $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "share/metainfo/$id.metainfo.xml" ||
      fail "the metainfo does not launch $id.desktop"
    grep -q "<release version=\"$QUILLON_VERSION\"" "share/metainfo/$id.metainfo.xml" ||
      fail "the metainfo's release is not $QUILLON_VERSION"
    if command -v file >/dev/null 2>&1; then
      for size in 48 256; do
        file "share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size" ||
          fail "the ${size}x$size icon is not a $size x $size PNG"
      done
    fi
  else
    [ ! -e bin/quillon ] || fail "the window program is installed without the windows"
  fi
}

step_desktop() {
  need desktop-file-validate
  local out
  out=$(desktop-file-validate "$QUILLON_STAGE/share/applications/$id.desktop" 2>&1) || fail "$out"
  # Hints are advice; errors and warnings are not accepted.
  if echo "$out" | grep -E 'error|warning'; then fail "desktop-file-validate: $out"; fi
}

step_metainfo() {
  need appstreamcli
  appstreamcli validate --no-net --explain "$QUILLON_STAGE/share/metainfo/$id.metainfo.xml" >&2 ||
    fail "appstreamcli found faults in the metainfo"
}

step_man() {
  local page
  for page in "$QUILLON_STAGE"/share/man/man1/*.1.gz "$QUILLON_STAGE"/share/man/fr/man1/*.1.gz; do
    [ -e "$page" ] || continue
    gzip -t "$page" || fail "$page is not a valid gzip file"
    # Here-strings, not pipes: grep -q stops at the first match, and under pipefail the writer's broken
    # pipe would read as a failure.
    local text
    text=$(zcat "$page")
    grep -q '^\.TH ' <<<"$text" || fail "$page has no title line"
    if grep -q '@[A-Z_]*@' <<<"$text"; then fail "$page still holds a placeholder"; fi
  done
  # Every option the command line knows is described in its page, in both languages.
  local help options option cli_page cli_page_fr
  cli_page=$(zcat "$QUILLON_STAGE/share/man/man1/quillon-cli.1.gz")
  cli_page_fr=$(zcat "$QUILLON_STAGE/share/man/fr/man1/quillon-cli.1.gz")
  help=$("$QUILLON_CLI" --help)
  options=$(echo "$help" | grep -oE '(^|[[ ])--[a-z-]+' | grep -oE -- '--[a-z-]+' | sort -u)
  [ -n "$options" ] || fail "quillon-cli --help lists no option"
  for option in $options; do
    # Roff writes the dashes of an option as \-\-.
    grep -qF -- "${option//-/\\-}" <<<"$cli_page" || fail "quillon-cli(1) does not describe $option"
    grep -qF -- "${option//-/\\-}" <<<"$cli_page_fr" || fail "the French quillon-cli(1) does not describe $option"
  done
  # Rendered without a warning where man is installed.
  if command -v man >/dev/null 2>&1; then
    for page in "$QUILLON_STAGE"/share/man/man1/*.1.gz "$QUILLON_STAGE"/share/man/fr/man1/*.1.gz; do
      [ -e "$page" ] || continue
      local warnings
      warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
      [ -z "$warnings" ] || fail "$page: $warnings"
    done
  fi
}

step_package() {
  need dpkg-deb
  need dpkg-shlibdeps
  local deb
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  cpack -G DEB --config "$QUILLON_BUILD_DIR/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log" >&2; fail "cpack -G DEB failed"; }
  deb=$(find "$out" -maxdepth 1 -name '*.deb')
  [ "$(echo "$deb" | wc -l)" -eq 1 ] && [ -n "$deb" ] || fail "cpack made no single .deb: $deb"

  local contents
  contents=$(dpkg-deb --contents "$deb")
  same_lists "Packaged files" "$(expected_files | sed 's|^|./usr/|')" \
    "$(echo "$contents" | awk '$1 ~ /^-/ { print $6 }' | LC_ALL=C sort)"
  echo "$contents" | awk '$1 ~ /^-/ && $2 != "root/root" { bad = 1; print } END { exit bad }' >&2 ||
    fail "packaged files not owned by root"
  echo "$contents" | awk '$1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { bad = 1; print } END { exit bad }' >&2 ||
    fail "packaged programs not mode 755"

  [ "$(dpkg-deb -f "$deb" Package)" = quillon ] || fail "package name"
  [[ "$(dpkg-deb -f "$deb" Version)" == "$QUILLON_VERSION"-* ]] || fail "version $(dpkg-deb -f "$deb" Version)"
  # The dependencies come from the libraries the programs link.
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libcurl libqt6widgets6 libsqlite; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
  done
  # F1 needs xdg-open.
  [ "$(dpkg-deb -f "$deb" Recommends)" = xdg-utils ] || fail "Recommends is not xdg-utils"
  if dpkg-deb -f "$deb" Homepage Maintainer | grep -q example; then fail "a placeholder address in the package"; fi
}

# Starts the installed window as its desktop entry does, or as a terminal does, from the folder
# $work/menu, and waits until the language file and the store appear in one of the candidate folders
# (a desktop start writes the language file first, before the windows); the window is then stopped.
# Prints the folder where they appeared.
start_window() { # how (desktop|terminal), environment assignments...
  local how="$1" exec_line program pid folder
  shift
  exec_line=$(sed -n 's/^Exec=//p' "$QUILLON_STAGE/share/applications/$id.desktop")
  # shellcheck disable=SC2086
  set -- "$@" -- $exec_line
  local assignments=() arguments=()
  while [ "$1" != -- ]; do
    assignments+=("$1")
    shift
  done
  shift
  program="$1"
  shift
  [ "$how" = desktop ] && arguments=("$@")
  (cd "$work/menu" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME QT_QPA_PLATFORM=offscreen "${assignments[@]}" \
    "$QUILLON_STAGE/bin/$program" "${arguments[@]}" >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 200); do
    for folder in "$work/menu" "$work/data/$id" "$work/home/.local/share/$id"; do
      if [ -f "$folder/quillon.cfg" ] && [ -f "$folder/quillon.s3db" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "$folder"
        return
      fi
    done
    kill -0 "$pid" 2>/dev/null || fail "the window ($how) ended before writing quillon.cfg and quillon.s3db"
    sleep 0.05
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  fail "the window ($how) wrote no quillon.cfg and quillon.s3db within 10 seconds"
}

# Started from its desktop entry the window keeps its files in the user's data folder (created when
# missing), never in the folder the menu left it in; started from a terminal, in the current folder.
step_start() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  local cases=(
    "desktop|XDG_DATA_HOME=$work/data HOME=$work/home|$work/data/$id"
    "desktop|HOME=$work/home|$work/home/.local/share/$id"
    "terminal|XDG_DATA_HOME=$work/data HOME=$work/home|$work/menu"
  )
  local entry how assignments expected found
  for entry in "${cases[@]}"; do
    IFS='|' read -r how assignments expected <<<"$entry"
    rm -rf "$work/menu" "$work/data" "$work/home"
    mkdir -p "$work/menu" "$work/home"
    # shellcheck disable=SC2086
    found=$(start_window "$how" $assignments)
    [ "$found" = "$expected" ] || fail "started from the $how, quillon.cfg went to $found, not $expected"
    [ -f "$expected/quillon.s3db" ] || fail "started from the $how, the store is not in $expected"
    if [ "$how" = desktop ]; then
      [ -z "$(ls -A "$work/menu")" ] || fail "started from the desktop, files were left in the menu's folder"
    fi
  done
}

step_version() {
  check_version "$QUILLON_CLI" quillon-cli
  if gui; then check_version "$QUILLON_WINDOW" quillon; fi
}

"step_$1"
