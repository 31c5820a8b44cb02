#!/bin/sh
# Rebuilds the movies of the broken-file tests, one 64 x 48 frame of ffmpeg's test pattern each:
#   frame24.avi       uncompressed 24-bit; the tests cut it at run time
#   frame_mjpeg.avi   the same frame as motion JPEG; cut at run time too
#   width0.avi        frame24.avi with a width of 0 in both the main header and the frame format
# Needs ffmpeg; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
source="-f lavfi -i testsrc=size=64x48:rate=5 -frames:v 1"
# shellcheck disable=SC2086
{
  ffmpeg -v error -y $source -c:v rawvideo -pix_fmt bgr24 frame24.avi
  ffmpeg -v error -y $source -c:v mjpeg -q:v 3 frame_mjpeg.avi
}
# zero32 <file> <offset>: a little-endian 32-bit field becomes 0.
zero32() {
  printf '\000\000\000\000' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
# at <file> <four-character code>: the offset of the code's first occurrence.
at() {
  grep -obUa "$2" "$1" | head -n 1 | cut -d: -f1
}
cp frame24.avi width0.avi
# dwWidth is field 8 of the main header; biWidth field 1 of the frame format.
zero32 width0.avi $(($(at width0.avi avih) + 8 + 32))
zero32 width0.avi $(($(at width0.avi strf) + 8 + 4))
