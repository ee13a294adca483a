#!/usr/bin/env bash
# Renders the PNG icons from the SVG one (both are committed; run after changing the SVG).
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/data/icons"
for size in 48 256; do
  mkdir -p "$icons/${size}x$size"
  rsvg-convert -w "$size" -h "$size" "$icons/org.quillon.Quillon.svg" -o "$icons/${size}x$size/org.quillon.Quillon.png"
done
