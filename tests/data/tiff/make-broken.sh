#!/bin/sh
# Rebuilds lzw_first_half.tif: the first half of an LZW TIFF whose directory libtiff writes
# after the strips, so that the half holds pixel data but no directory. Needs ImageMagick and
# libtiff-tools; the output is committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 48x32 xc:black -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 -compress None "$tmp/whole.tif"
tiffcp -c lzw -r 4 "$tmp/whole.tif" "$tmp/lzw.tif"
size=$(stat -c %s "$tmp/lzw.tif")
head -c $((size / 2)) "$tmp/lzw.tif" >lzw_first_half.tif
