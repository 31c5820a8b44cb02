#!/bin/sh
# Rebuilds the two pictures ImageMagick writes of a red-to-blue gradient of odd width: with a
# vertical alpha ramp (four planes of 8 bits: red, green, blue, alpha) and without (three planes).
# Needs ImageMagick; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
convert -size 16x23 gradient:red-blue -rotate 90 \
  \( -size 23x16 gradient:white-black -evaluate multiply 0.9 \) -alpha off -compose CopyOpacity -composite \
  gradient-alpha.pcx
convert -size 16x23 gradient:red-blue -rotate 90 -depth 8 gradient.pcx
