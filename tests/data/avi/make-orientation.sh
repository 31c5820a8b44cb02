#!/bin/sh
# Rebuilds the uncompressed movies whose rows run either way, three 16 x 8 frames of ffmpeg's
# test pattern each, and <movie>.bgr, the frames as ffmpeg decodes them (blue, green, red,
# rows top down, frame after frame):
#   topdown24.avi    BI_RGB 24 bits, negative height (rows top down, ffmpeg's own way)
#   bottomup24.avi   the same frames the classic way: positive height, rows bottom up
#   topdown16.avi    BI_RGB 16 bits (5-5-5), negative height
# The 24-bit decodes must equal the pattern itself. Needs ffmpeg; the outputs are committed,
# so tests never run this.
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source="-f lavfi -i testsrc=size=16x8:rate=5 -frames:v 3"
# shellcheck disable=SC2086
{
  ffmpeg -v error -y $source -f rawvideo -pix_fmt bgr24 "$tmp/pattern.bgr"
  ffmpeg -v error -y $source -c:v rawvideo -pix_fmt bgr24 topdown24.avi
  # flipped_raw_rgb only writes the height positive; the rows are turned by vflip.
  ffmpeg -v error -y $source -vf vflip -c:v rawvideo -pix_fmt bgr24 -flipped_raw_rgb 1 bottomup24.avi
  ffmpeg -v error -y $source -c:v rawvideo -pix_fmt rgb555le topdown16.avi
}
for movie in topdown24 bottomup24 topdown16; do
  ffmpeg -v error -y -i "$movie.avi" -f rawvideo -pix_fmt bgr24 "$movie.bgr"
done
cmp topdown24.bgr "$tmp/pattern.bgr"
cmp bottomup24.bgr "$tmp/pattern.bgr"
