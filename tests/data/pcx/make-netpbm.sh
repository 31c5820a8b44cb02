#!/bin/sh
# Rebuilds the pictures netpbm writes of few colours, 13 x 7 (the pattern the netpbm PCX tests draw):
# 4 colours as 2 planes of 1 bit, 8 colours as 3 planes of 1 bit (ppmtopcx's default), and 4 colours
# packed as 1 plane of 2 bits. Needs netpbm; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
few() {
  awk -v n="$1" 'BEGIN {
    print "P3 13 7 255"
    for (y = 0; y < 7; y++)
      for (x = 0; x < 13; x++) {
        i = (x * 5 + y * 3 + int(x / 4)) % n
        print (i * 37) % 256, 255 - i * 29, (i % 2) * 200 + i
      }
  }' >"$tmp/few$1.ppm"
}
few 4
few 8
ppmtopcx "$tmp/few4.ppm" >netpbm-4-colours.pcx 2>/dev/null
ppmtopcx "$tmp/few8.ppm" >netpbm-8-colours.pcx 2>/dev/null
ppmtopcx -packed "$tmp/few4.ppm" >netpbm-4-colours-packed.pcx 2>/dev/null
