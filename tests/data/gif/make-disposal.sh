#!/bin/sh
# Rebuilds disposal.gif, an 8 x 8 animation of nine frames that uses every disposal method
# (0 unspecified, 1 keep, 2 restore to background, 3 restore to previous, the last after each
# of the others) on sub-rectangles with transparent holes, and disposal.coalesced.rgba, the
# frames as ImageMagick composes them (-coalesce): nine 8 x 8 RGBA pictures, rows top down.
# Needs ImageMagick; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# pattern <width> <height> <seed> <file>: a different colour at every pixel.
pattern() {
  convert -size "$1x$2" xc:black -channel R -fx "(i*37+$3*53)%256/255" -channel G -fx "(j*71+$3*29)%256/255" \
    -channel B -fx "((i+j)*19+$3*97)%256/255" +channel "$4"
}
# hole <file> <condition>: the pixels where the condition holds become transparent.
hole() {
  convert "$1" -alpha set -channel A -fx "($2)?0:1" +channel "$1"
}

pattern 8 8 0 "$tmp/f0.png"
pattern 4 4 1 "$tmp/f1.png"
pattern 3 3 2 "$tmp/f2.png"
pattern 5 2 3 "$tmp/f3.png"
pattern 2 3 4 "$tmp/f4.png"
pattern 3 2 5 "$tmp/f5.png"
pattern 4 4 6 "$tmp/f6.png"
pattern 3 3 7 "$tmp/f7.png"
pattern 8 2 8 "$tmp/f8.png"
hole "$tmp/f1.png" 'i==1&&j==2'
hole "$tmp/f2.png" 'i==0&&j==0'
hole "$tmp/f3.png" 'i==2'
hole "$tmp/f6.png" 'i==j'
hole "$tmp/f8.png" 'i==3'

# Disposals in order: 0, 3, 2, 3 (after 2), 1, 3 (after 1), 3 (after 3), 2, 0.
convert -delay 10 -loop 0 \
  -dispose Undefined "$tmp/f0.png" \
  -dispose Previous -page +2+1 "$tmp/f1.png" \
  -dispose Background -page +4+4 "$tmp/f2.png" \
  -dispose Previous -page +1+5 "$tmp/f3.png" \
  -dispose None -page +0+0 "$tmp/f4.png" \
  -dispose Previous -page +5+5 "$tmp/f5.png" \
  -dispose Previous -page +3+2 "$tmp/f6.png" \
  -dispose Background -page +2+3 "$tmp/f7.png" \
  -dispose Undefined -page +0+6 "$tmp/f8.png" \
  disposal.gif
convert disposal.gif -coalesce -depth 8 rgba:disposal.coalesced.rgba
