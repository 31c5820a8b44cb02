#!/bin/sh
# Rebuilds the seeds of movies whose decoders hold pictures back, eight 64 x 48 frames each:
#   h264-bframes.avi    H.264 with libx264's default B-frames
#   mpeg4-bframes.avi   MPEG-4 part 2 with two B-frames
# Needs ffmpeg; the outputs are committed, so tests never run this.
set -eu
cd "$(dirname "$0")"
source="-f lavfi -i nullsrc=s=64x48:r=25,geq=r='X*4':g='Y*5':b='N*30' -frames:v 8 -pix_fmt yuv420p"
# shellcheck disable=SC2086
{
  ffmpeg -v error -y $source -c:v libx264 -bitexact h264-bframes.avi
  ffmpeg -v error -y $source -c:v mpeg4 -bf 2 -bitexact mpeg4-bframes.avi
}
