#!/bin/sh
# Renders the icon sources (*.svg) to the PNGs in the repository: the 32-pixel
# ones the program links in (Qt here has no SVG module) and the sizes the
# desktop's icon theme wants. Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for name in frame catalog; do
  rsvg-convert -w 32 -h 32 -o "$name.png" "$name.svg"
  for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "sizes/$size"
    rsvg-convert -w "$size" -h "$size" -o "sizes/$size/$name.png" "$name.svg"
  done
done
