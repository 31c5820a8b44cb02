#!/bin/sh
# HD Photo files whose container the JPEG XR codec stops the whole process on (an assertion),
# from a 1 x 1 grey picture ImageMagick draws and JxrEncApp codes:
#   transformation-of-unknown-type.wdp  the transformation entry (tag 0xBC02) of field type 13,
#       which no TIFF reader knows; its value's first byte is 0, its whole 32 bits 65536
#   transformation-short-padded.wdp     the same entry as a SHORT of 0 with 1 in the padding:
#       the codec takes all 32 bits whatever the type
#   text-without-end.wdp                a camera model (tag 0x010F) of four letters without the
#       closing NUL, in place of the vertical resolution
# Needs ImageMagick and libjxr-tools; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 1x1 xc:gray -depth 8 -type Grayscale -compress none "$tmp/grey.tif"
JxrEncApp -i "$tmp/grey.tif" -o "$tmp/grey.wdp" -q 1 >/dev/null

# The directory starts at byte 32; entry Index (12 bytes) must hold Tag (as od prints it).
entry() {
  offset=$((34 + $2 * 12))
  [ "$(od -An -tx1 -j $offset -N2 "$1" | tr -d ' ')" = "$3" ] || {
    echo "entry $2 of $1 is not $3" >&2
    exit 1
  }
  echo $offset
}
# Writes Bytes (octal escapes as printf %b reads them) into File at Offset.
patch() {
  printf '%b' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

cp "$tmp/grey.wdp" transformation-of-unknown-type.wdp
at=$(entry transformation-of-unknown-type.wdp 1 02bc)
patch transformation-of-unknown-type.wdp $((at + 2)) '\015\000'
patch transformation-of-unknown-type.wdp $((at + 8)) '\000\000\001\000'

cp "$tmp/grey.wdp" transformation-short-padded.wdp
at=$(entry transformation-short-padded.wdp 1 02bc)
patch transformation-short-padded.wdp $((at + 2)) '\003\000'
patch transformation-short-padded.wdp $((at + 8)) '\000\000\001\000'

cp "$tmp/grey.wdp" text-without-end.wdp
at=$(entry text-without-end.wdp 5 83bc)
patch text-without-end.wdp "$at" '\017\001\002\000\004\000\000\000abcd'
