#!/bin/sh
# Rebuilds the JPEG 2000 fixtures: a small picture coded by OpenJPEG's opj_compress in tiles of
# 256 x 256, as a code stream and as a JP2 file, and the same files whose size marker (and JP2
# image header) claim 60000 x 60000 pixels: 55225 tiles, whose tables alone would cost the
# decoder some 650 MB. Needs ImageMagick and libopenjp2-tools; the outputs are committed, so
# tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 48x32 xc:black -channel R -fx i/w -channel G -fx j/h -channel B -fx '((i*3+j*5)%11)/10' \
  +channel -depth 8 "$tmp/photo.ppm"
opj_compress -i "$tmp/photo.ppm" -o tiled.j2k -t 256,256 >/dev/null
opj_compress -i "$tmp/photo.ppm" -o tiled.jp2 -t 256,256 >/dev/null

# Writes the 32-bit big-endian Value at Offset of File.
put32() {
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($3 >> 24 & 255)) $(($3 >> 16 & 255)) $(($3 >> 8 & 255)) \
    $(($3 & 255)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
# The offset of the first Bytes (hex, as od prints them) in File.
offset() {
  od -An -v -tx1 -w1 "$1" | tr -d ' ' | tr '\n' ' ' | grep -bo "$2" | head -n1 | cut -d: -f1 |
    awk '{ print $1 / 3 }'
}

for kind in j2k jp2; do
  cp "tiled.$kind" "huge_tiles.$kind"
  # SOC, SIZ, length, capabilities, then Xsiz and Ysiz.
  siz=$(offset "huge_tiles.$kind" 'ff 4f ff 51 ')
  put32 "huge_tiles.$kind" $((siz + 8)) 60000
  put32 "huge_tiles.$kind" $((siz + 12)) 60000
done
# The image header box: "ihdr", then height and width.
ihdr=$(offset huge_tiles.jp2 '69 68 64 72 ')
put32 huge_tiles.jp2 $((ihdr + 4)) 60000
put32 huge_tiles.jp2 $((ihdr + 8)) 60000
