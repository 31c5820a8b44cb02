#!/usr/bin/env bash
# Writes the files the program refuses by name, each made by the tool named: ImageMagick's
# floating-point TIFF pages (16 and 32 bits a sample), its 32-bit integer grey page and its
# BigTIFF file, and ffmpeg's PAM picture, all of a small gradient; an empty JPEG and a text file
# named as a PNG.
#   tests/data/refused/make-refused.sh
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 16x8 gradient:red-blue "$work/gradient.png"
convert "$work/gradient.png" -depth 16 -define quantum:format=floating-point float16.tif
convert "$work/gradient.png" -depth 32 -define quantum:format=floating-point float32.tif
convert "$work/gradient.png" -colorspace gray -depth 32 -compress none grey32.tif
convert "$work/gradient.png" -compress none TIFF64:bigtiff.tif
ffmpeg -v error -y -i "$work/gradient.png" -c:v pam -f image2 gradient.pam
: >empty.jpg
printf 'This is not a picture.\nIt is text.\n' >text.png
