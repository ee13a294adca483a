#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  libcurl4-openssl-dev zlib1g-dev
  libsqlitecpp-dev libsqlite3-dev
  libgtest-dev libgmock-dev
  libcpp-httplib-dev libssl-dev openssl
  libxml2-dev libxml2-utils
  libgumbo-dev nlohmann-json3-dev
  clang-format git ccache
  dpkg-dev file desktop-file-utils appstream man-db
  clang-14 libfuzzer-14-dev libclang-rt-14-dev libxml2-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
