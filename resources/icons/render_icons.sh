#!/bin/sh
# Renders the icon sources (*.svg) to the PNGs the program links in: Qt here
# has no SVG module. Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for name in frame catalog; do
  rsvg-convert -w 32 -h 32 -o "$name.png" "$name.svg"
done
